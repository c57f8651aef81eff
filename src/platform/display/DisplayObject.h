#pragma once
// DisplayObject: a node of the display list: a name, a transform, opacity,
// visibility, its parent and whether it takes pointer input. It draws nothing itself;
// the renderer looks at the concrete kind (Shape, Bitmap, TextField, Container).
//
// Raises: addedToStage, removedFromStage (on itself), and pointer events that the
// Stage dispatches along the bubble chain.

#include "platform/display/Geometry.h"
#include "platform/events/EventDispatcher.h"

#include <memory>
#include <string>

namespace tribolan {

class Container;
class Stage;

class DisplayObject : public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject() = default;
    ~DisplayObject() override = default;

    std::string name;
    float x = 0;
    float y = 0;
    float scaleX = 1;
    float scaleY = 1;
    float rotation = 0; ///< degrees, clockwise
    float alpha = 1;    ///< 0 still takes taps; only `visible` and `mouseEnabled` stop them
    bool visible = true;
    bool mouseEnabled = true;
    bool buttonMode = false; ///< hand cursor over it
    /// The class name of the layout symbol this object was made from ("" when made by code).
    std::string className;

    Container* parent() const { return parent_; }
    /// The stage this object is on, or nullptr when it is off the display.
    Stage* stage() const;
    bool onStage() const { return stage() != nullptr; }
    /// Takes this object out of its parent (no-op without one).
    void removeFromParent();

    /// Transform from this object's space to its parent's.
    Matrix localMatrix() const { return Matrix::fromTransform(x, y, scaleX, scaleY, rotation); }
    /// Transform from this object's space to the stage's.
    Matrix globalMatrix() const;
    Point localToGlobal(Point p) const { return globalMatrix().apply(p); }
    Point globalToLocal(Point p) const { return globalMatrix().inverted().apply(p); }

    /// Bounds of the content in local space (a container: the union of its visible children).
    virtual Rect localBounds() const { return {}; }
    /// Bounds in the parent's space.
    Rect bounds() const { return localMatrix().apply(localBounds()); }
    float width() const { return bounds().width; }
    float height() const { return bounds().height; }

    /// True when a local point lies on this object's own content (not its children).
    virtual bool hitTestLocal(Point local) const { return localBounds().contains(local); }

    /// Effective visibility: this object and all its ancestors are visible.
    bool visibleOnStage() const;

protected:
    friend class Container;
    /// Called by the container when the object joins or leaves a stage.
    virtual void setStageState(bool onStage);

private:
    Container* parent_ = nullptr;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

} // namespace tribolan
