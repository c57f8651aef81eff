#pragma once
// Container: an ordered list of children drawn back to front (index 0 at the back).
// It owns its children; each child points back to it without owning it.

#include "platform/display/DisplayObject.h"

#include <vector>

namespace tribolan {

class Container : public DisplayObject {
public:
    Container() = default;
    /// Children that outlive their container (someone else holds them) lose their parent.
    ~Container() override;

    /// false: a tap on a child is reported with this container as its target.
    bool mouseChildren = true;

    /// Adds (or moves) a child to the front; returns it.
    DisplayObjectPtr addChild(DisplayObjectPtr child);
    DisplayObjectPtr addChildAt(DisplayObjectPtr child, size_t index);
    /// Removes a child of this container; returns it (nullptr when it is not a child).
    DisplayObjectPtr removeChild(DisplayObject* child);
    DisplayObjectPtr removeChildAt(size_t index);
    void removeChildren();
    /// True for this container itself and for any object below it.
    bool contains(const DisplayObject* descendant) const;

    size_t numChildren() const { return children_.size(); }
    DisplayObjectPtr getChildAt(size_t index) const;
    /// First direct child of that name, or nullptr.
    DisplayObjectPtr getChildByName(const std::string& name) const;
    /// Typed shortcut: the direct child of that name as T, or nullptr.
    template <class T> std::shared_ptr<T> child(const std::string& name) const {
        return std::dynamic_pointer_cast<T>(getChildByName(name));
    }
    /// First descendant of that name, depth first, or nullptr.
    DisplayObjectPtr findDescendant(const std::string& name) const;
    /// Every descendant of that name (for the automation's ambiguity check).
    void findAllDescendants(const std::string& name, std::vector<DisplayObjectPtr>& out) const;
    int getChildIndex(const DisplayObject* child) const; ///< -1 when not a child
    /// Moves a child to that depth (clamped to the last index); ignores non-children.
    void setChildIndex(const DisplayObject* child, size_t index);
    const std::vector<DisplayObjectPtr>& children() const { return children_; }

    Rect localBounds() const override;
    bool hitTestLocal(Point) const override { return false; }

protected:
    void setStageState(bool onStage) override;

private:
    std::vector<DisplayObjectPtr> children_;
};

using ContainerPtr = std::shared_ptr<Container>;

} // namespace tribolan
