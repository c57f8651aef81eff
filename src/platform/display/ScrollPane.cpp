/*
 * Scrolls by writing a negative offset into the content's y, which setScrollY does for wheel, drag
 * and refresh alike after clamping. A press subscribes to the stage's move and release events, and
 * endDrag drops those subscriptions again. Content height is measured on demand, so after the
 * content changes size, refresh must be called to bring the offset back into range.
 */
#include "platform/display/ScrollPane.h"

#include "platform/display/Stage.h"

#include <algorithm>
#include <cmath>

namespace tribolan {

ScrollPane::ScrollPane() {
    input_ += addEventListener(events::MOUSE_DOWN, [this](const Event& e) { beginDrag(e); });
    input_ += addEventListener(events::MOUSE_WHEEL, [this](const Event& e) {
        // Swallowed even when nothing scrolls, so the wheel never reaches what is behind.
        e.stopPropagation();
        if (maxScroll() > 0) setScrollY(scrollY_ - static_cast<float>(e.wheelDelta) * wheelStep);
    });
    input_ += addEventListener(events::REMOVED_FROM_STAGE, [this](const Event&) { endDrag(); });
}

void ScrollPane::setSize(float width, float height) {
    width_ = std::max(0.0f, width);
    height_ = std::max(0.0f, height);
    refresh();
}

void ScrollPane::setContent(DisplayObjectPtr content) {
    // A drag begun on the old content would go on from its starting offset and move the new
    // content off the top.
    endDrag();
    removeChildren();
    content_ = std::move(content);
    scrollY_ = 0;
    if (content_) addChild(content_);
    placeContent();
}

void ScrollPane::setScrollY(float y) {
    // maxScroll is never below 0, which std::clamp needs for its upper bound. If content shrinks
    // from 900 to 500 in a pane of 200, an offset of 600 becomes 300.
    scrollY_ = std::clamp(y, 0.0f, maxScroll());
    placeContent();
}

float ScrollPane::maxScroll() const {
    return std::max(0.0f, contentHeight() - height_);
}

void ScrollPane::refresh() {
    setScrollY(scrollY_);
}

ScrollBarState ScrollPane::barState() const {
    ScrollBarState bar;
    float max = maxScroll();
    if (max <= 0 || height_ <= 0) return bar;
    float total = contentHeight();
    bar.visible = true;
    // A positive max means total exceeds height_, so neither division is by zero. Pane 200,
    // content 800, offset 300: the thumb is 50 high and sits at 150 * 300 / 600 = 75.
    bar.thumbHeight = std::min(height_, std::max(kMinThumb, height_ * height_ / total));
    bar.thumbY = (height_ - bar.thumbHeight) * scrollY_ / max;
    return bar;
}

float ScrollPane::contentHeight() const {
    if (!content_) return 0;
    // Measured as if unscrolled: the content's own transform without the scroll offset.
    Matrix m = Matrix::fromTransform(content_->x, 0, content_->scaleX, content_->scaleY,
                                     content_->rotation);
    return std::max(0.0f, m.apply(content_->localBounds()).bottom());
}

void ScrollPane::placeContent() {
    if (content_) content_->y = -scrollY_;
}

void ScrollPane::beginDrag(const Event& press) {
    // Clears listeners left by a press whose release never arrived, so that moves are not followed
    // twice.
    endDrag();
    Stage* stage = this->stage();
    if (!stage) return;
    dragging_ = true;
    dragMoved_ = false;
    // The threshold is judged in stage units, the scrolling in the pane's own units, so the
    // content keeps up with the pointer when the pane is scaled.
    dragStartStageY_ = press.stageY;
    dragStartPointerY_ = globalToLocal({press.stageX, press.stageY}).y;
    dragStartScroll_ = scrollY_;
    // The pointer may leave the pane while dragging: follow it on the stage.
    drag_ += stage->addEventListener(events::MOUSE_MOVE, [this](const Event& e) { followDrag(e); });
    drag_ += stage->addEventListener(events::MOUSE_UP, [this](const Event&) { endDrag(); });
}

void ScrollPane::followDrag(const Event& move) {
    Stage* stage = this->stage();
    // Off the stage, or the release never reached the stage (a listener stopped it).
    if (!dragging_ || !stage || !stage->pointerIsDown()) {
        endDrag();
        return;
    }
    if (!dragMoved_ && std::fabs(move.stageY - dragStartStageY_) > kDragThreshold) {
        dragMoved_ = true;
        stage->cancelClick();
    }
    if (!dragMoved_) return;
    float pointerY = globalToLocal({move.stageX, move.stageY}).y;
    // Counted from the press, not from the last move, so rounding does not add up. In a pane
    // scaled by 2, moving up 20 stage units from offset 50 gives 50 + 10 = 60.
    setScrollY(dragStartScroll_ - (pointerY - dragStartPointerY_));
}

void ScrollPane::endDrag() {
    dragging_ = false;
    dragMoved_ = false;
    drag_.clear();
}

} // namespace tribolan
