#pragma once
// ScrollPane: a window of a fixed size onto a taller content object. The player
// scrolls by dragging the content or with the wheel; the vertical bar shows where the
// window is. When the content fits the window nothing scrolls, and the wheel is
// swallowed (it does not reach the objects behind the pane). Content outside the
// window is clipped: not drawn and not hit.
//
// A press anywhere on the pane starts following the pointer on the stage; once the
// pointer has moved more than kDragThreshold units vertically the content follows it
// and the release makes no click. The drag ends at the release, or when the pane
// leaves the stage.

#include "platform/display/Container.h"

namespace tribolan {

struct ScrollBarState {
    bool visible = false; ///< false when the content fits
    float thumbY = 0;     ///< top of the thumb, within the pane's height
    float thumbHeight = 0;
};

class ScrollPane : public Container {
public:
    /// Vertical movement (stage units) after which a press becomes a drag.
    static constexpr float kDragThreshold = 8;
    /// Smallest thumb of the bar.
    static constexpr float kMinThumb = 24;

    ScrollPane();

    void setSize(float width, float height);
    float paneWidth() const { return width_; }
    float paneHeight() const { return height_; }

    /// Replaces the content (nullptr clears it). The content is placed at the top.
    void setContent(DisplayObjectPtr content);
    DisplayObjectPtr content() const { return content_; }

    /// Scroll position: 0 at the top, maxScroll() at the bottom.
    float scrollY() const { return scrollY_; }
    void setScrollY(float y);
    float maxScroll() const;
    /// Recomputes after the content changed size.
    void refresh();
    ScrollBarState barState() const;

    /// Wheel step in stage units per notch.
    float wheelStep = 40;

    /// The window in local space: the renderer clips the content to it, hit tests too.
    Rect clipRect() const { return {0, 0, width_, height_}; }
    /// True while a press on the pane is being followed.
    bool dragging() const { return dragging_; }

    Rect localBounds() const override { return {0, 0, width_, height_}; }
    bool hitTestLocal(Point local) const override { return localBounds().contains(local); }

private:
    float contentHeight() const;
    void placeContent();
    void beginDrag(const Event& press);
    void followDrag(const Event& move);
    void endDrag();

    float width_ = 300;
    float height_ = 200;
    float scrollY_ = 0;
    DisplayObjectPtr content_;
    bool dragging_ = false;
    bool dragMoved_ = false;      ///< past the threshold: the press scrolls and makes no click
    float dragStartPointerY_ = 0; ///< in the pane's space
    float dragStartStageY_ = 0;
    float dragStartScroll_ = 0;
    Subscriptions input_;
    Subscriptions drag_; ///< on the stage, while dragging
};

using ScrollPanePtr = std::shared_ptr<ScrollPane>;

} // namespace tribolan
