#pragma once
// Stage: the root of the display list, 1280 x 720 units. It turns raw pointer and key
// input into display events: it hit-tests the topmost visible, mouse-enabled object
// under the pointer (opacity 0 still counts), computes the bubble chain from that
// object up to the stage before any listener runs, and dispatches along it. Each frame
// it raises enterFrame on itself and ticks every clip on the stage.
//
// Hit testing goes front to back, depth first. An object with mouseEnabled false takes
// no hit itself but its children still do; a container with mouseChildren false takes
// the hit for anything below it. A click is raised on the pressed object when the
// release lands on that object or inside it (a press on the stage's background and a
// release anywhere is a click on the stage); a scroll pane that turns a press into a
// drag cancels the click. A press on an input text field gives it the focus, a press
// anywhere else takes the focus away.
//
// A key press goes first to the keyboard shortcuts (shortcuts()); a key none of them
// uses is raised as keyDown.
//
// Raises on itself: enterFrame, keyDown (with the key; a listener may preventDefault),
// activate, deactivate. On objects: mouseDown, mouseMove, mouseUp, click, mouseOver,
// mouseOut, mouseWheel (all bubbling, so the stage hears each one last).

#include "platform/display/Container.h"
#include "platform/display/TextField.h"
#include "platform/events/KeyShortcuts.h"

namespace tribolan {

class Stage : public Container {
public:
    static constexpr float kWidth = 1280;
    static constexpr float kHeight = 720;

    Stage();

    /// The object a tap at this stage point reaches (nullptr: the stage itself).
    DisplayObjectPtr hitTest(Point stagePoint) const;

    /// Pointer input in stage units.
    void pointerMove(Point p);
    void pointerDown(Point p);
    void pointerUp(Point p);
    void wheel(Point p, int delta);

    /// The current press makes no click at its release (a drag took it over).
    void cancelClick() { clickPending_ = false; }
    /// True between pointerDown and pointerUp.
    bool pointerIsDown() const { return pointerDown_; }

    /// A key press; returns true when a shortcut used it or a listener asked to keep the
    /// system from handling it. Backspace then edits the focused input field unless a
    /// listener prevented it. `character`: a Key::Character's letter or digit.
    bool keyDown(Key key, char character = 0);
    /// The keyboard shortcuts, asked before the keyDown listeners.
    KeyShortcuts& shortcuts() { return shortcuts_; }
    /// A click made without the pointer (a key pressed a button): raised on the object
    /// and its ancestors, as a tap on the object's middle would be. Nothing happens when
    /// the object is not on this stage or not shown.
    void click(const DisplayObjectPtr& object);
    /// Typed text for the focused input field.
    void textInput(const std::string& utf8);
    void setFocus(const TextFieldPtr& field);
    TextFieldPtr focus() const { return focus_.lock(); }

    /// One display frame: enterFrame listeners, then every clip on the stage ticks.
    void enterFrame();

    /// Raises activate / deactivate on the stage.
    void activate();
    void deactivate();

    /// The object under the pointer (for the hand cursor).
    DisplayObjectPtr hovered() const { return hovered_.lock(); }

    Rect localBounds() const override { return {0, 0, kWidth, kHeight}; }

private:
    /// Raises a bubbling pointer event on target (nullptr: the stage) and its ancestors.
    void dispatchPointer(const std::string& type, const DisplayObjectPtr& target, Point p,
                         int wheelDelta = 0);
    void updateHover(const DisplayObjectPtr& target, Point p);
    /// The focused field when it is still on this stage.
    TextFieldPtr focusOnStage() const;

    KeyShortcuts shortcuts_;
    std::weak_ptr<DisplayObject> hovered_;
    std::weak_ptr<DisplayObject> pressed_;
    std::weak_ptr<TextField> focus_;
    bool pointerDown_ = false;
    bool clickPending_ = false; ///< the release may still make a click
    bool pressedStage_ = false; ///< the press hit no object: the stage itself
};

using StagePtr = std::shared_ptr<Stage>;

} // namespace tribolan
