/*
 * Answers questions about an object's place in the tree by walking the parent_ links; nothing is
 * cached, so results follow a later move at once.
 */
#include "platform/display/DisplayObject.h"

#include "platform/display/Container.h"
#include "platform/display/Stage.h"

namespace tribolan {

Stage* DisplayObject::stage() const {
    for (const DisplayObject* o = this; o; o = o->parent_) {
        if (auto* s = dynamic_cast<const Stage*>(o)) return const_cast<Stage*>(s);
    }
    return nullptr;
}

void DisplayObject::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

Matrix DisplayObject::globalMatrix() const {
    Matrix m = localMatrix();
    // Each ancestor goes on the left, so a point passes through the object's own transform first
    // and the root's last.
    for (const DisplayObject* p = parent_; p; p = p->parent_)
        m = p->localMatrix() * m;
    return m;
}

bool DisplayObject::visibleOnStage() const {
    for (const DisplayObject* o = this; o; o = o->parent_) {
        if (!o->visible) return false;
    }
    return true;
}

void DisplayObject::setStageState(bool onStage) {
    dispatchEvent(onStage ? events::ADDED_TO_STAGE : events::REMOVED_FROM_STAGE);
}

} // namespace tribolan
