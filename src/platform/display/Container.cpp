/*
 * Keeps the child list and each child's parent pointer in step, and passes stage changes down the
 * tree. Adding and removing update the list and the pointer first and call setStageState() last,
 * because listeners may change the tree again. Depth is simply the position in the list, so moving
 * a child is an erase and an insert.
 */
#include "platform/display/Container.h"

#include "platform/log/TraceLog.h"

#include <algorithm>

namespace tribolan {

Container::~Container() {
    for (auto& child : children_)
        child->parent_ = nullptr;
}

DisplayObjectPtr Container::addChild(DisplayObjectPtr child) {
    return addChildAt(std::move(child), children_.size());
}

DisplayObjectPtr Container::addChildAt(DisplayObjectPtr child, size_t index) {
    if (!child) return nullptr;
    // True when the child is this container or one of its ancestors. Adding it would close a loop
    // of parents, and walks up the tree such as contains() would never end.
    if (auto* self = dynamic_cast<Container*>(child.get()); self && self->contains(this)) {
        TraceLog::write("addChild: '" + child->name + "' cannot go inside itself");
        return nullptr;
    }
    // Already a child here: only its depth changes, and no stage state is passed on.
    if (child->parent_ == this) {
        setChildIndex(child.get(), index);
        return child;
    }
    // Leaving the old parent raises removedFromStage when that parent was on a stage.
    if (child->parent_) child->parent_->removeChild(child.get());
    // Clamped only now, since listeners run by the removal above may have shortened this list.
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), child);
    child->parent_ = this;
    if (onStage()) child->setStageState(true);
    return child;
}

DisplayObjectPtr Container::removeChild(DisplayObject* child) {
    int index = getChildIndex(child);
    return index < 0 ? nullptr : removeChildAt(static_cast<size_t>(index));
}

DisplayObjectPtr Container::removeChildAt(size_t index) {
    if (index >= children_.size()) return nullptr;
    DisplayObjectPtr child = children_[index];
    bool wasOnStage = onStage();
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    child->parent_ = nullptr;
    // Raised after the child is out, so a listener sees the tree as it now is.
    if (wasOnStage) child->setStageState(false);
    return child;
}

void Container::removeChildren() {
    // The list is emptied and every parent pointer cleared before the first listener runs, so none
    // sees a half-emptied container. The local vector keeps the children alive until the end.
    std::vector<DisplayObjectPtr> old = std::move(children_);
    children_.clear();
    bool wasOnStage = onStage();
    for (auto& child : old)
        child->parent_ = nullptr;
    if (!wasOnStage) return;
    for (auto& child : old) {
        // A listener may already have put a child back on a stage.
        if (!child->onStage()) child->setStageState(false);
    }
}

bool Container::contains(const DisplayObject* descendant) const {
    for (const DisplayObject* o = descendant; o; o = o->parent()) {
        if (o == this) return true;
    }
    return false;
}

DisplayObjectPtr Container::getChildAt(size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

DisplayObjectPtr Container::getChildByName(const std::string& name) const {
    for (const auto& child : children_) {
        if (child->name == name) return child;
    }
    return nullptr;
}

// An earlier child's whole subtree is searched before the next sibling, so a deep match can win
// over a direct child further on.
DisplayObjectPtr Container::findDescendant(const std::string& name) const {
    for (const auto& child : children_) {
        if (child->name == name) return child;
        if (auto* c = dynamic_cast<const Container*>(child.get())) {
            if (auto found = c->findDescendant(name)) return found;
        }
    }
    return nullptr;
}

void Container::findAllDescendants(const std::string& name,
                                   std::vector<DisplayObjectPtr>& out) const {
    for (const auto& child : children_) {
        if (child->name == name) out.push_back(child);
        if (auto* c = dynamic_cast<const Container*>(child.get())) c->findAllDescendants(name, out);
    }
}

int Container::getChildIndex(const DisplayObject* child) const {
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) return static_cast<int>(i);
    }
    return -1;
}

void Container::setChildIndex(const DisplayObject* child, size_t index) {
    int from = getChildIndex(child);
    if (from < 0) return;
    DisplayObjectPtr keep = children_[static_cast<size_t>(from)];
    children_.erase(children_.begin() + from);
    // The index counts positions with the child already taken out: in a list of three, moving
    // child 0 to index 2 puts it last, and index 5 is clamped to 2.
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(keep));
}

Rect Container::localBounds() const {
    Rect all;
    for (const auto& child : children_) {
        // Hidden children add nothing; with no visible child the result is a default Rect.
        if (child->visible) all = all.united(child->bounds());
    }
    return all;
}

void Container::setStageState(bool onStage) {
    // The container itself comes before its children, so the change travels from parent to child.
    DisplayObject::setStageState(onStage);
    // Listeners may change the tree; go on only with children still here and whose
    // state has not been settled by such a change.
    std::vector<DisplayObjectPtr> snapshot = children_;
    for (auto& child : snapshot) {
        if (child->parent_ == this && child->onStage() == onStage) child->setStageState(onStage);
    }
}

} // namespace tribolan
