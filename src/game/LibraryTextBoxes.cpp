/*
 * Builds a box and its text content from the layouts, puts the box on the screen and keeps it in
 * boxes_, oldest first. Closing, by button or by closeNewest(), goes through close(), which undoes
 * both.
 */
#include "game/LibraryTextBoxes.h"

#include "game/LevelScreen.h"
#include "game/LibraryTextWrapper.h"
#include "game/QuestionController.h"
#include "platform/layout/LayoutLibrary.h"

namespace tribolan {

LibraryTextBoxes::LibraryTextBoxes(const LayoutLibrary* layouts, LevelScreen& screen)
    : layouts_(layouts), screen_(screen) {}

LibraryTextBoxes::~LibraryTextBoxes() {
    dispose();
}

TXTBoxPtr LibraryTextBoxes::open(const std::string& text) {
    if (!layouts_) return nullptr;
    auto box = layouts_->createAs<TXTBox>("TXTBox");
    auto content = layouts_->createAs<LibraryTextWrapper>("LibraryTextWrapper");
    // Both parts are needed before anything reaches the screen, so a failure leaves no half-built
    // box behind.
    if (!box || !content) return nullptr;
    if (box->title()) box->title()->setText("");
    content->setText(text);
    if (box->pane()) {
        box->pane()->setContent(content);
        box->pane()->refresh();
    }
    // A plain pointer, because a shared one inside the box's own callback would keep the box alive
    // through itself.
    TXTBox* raw = box.get();
    box->closeRequested = [this, raw] { close(raw); };
    box->x = QuestionController::QUESTION_BOX_X;
    box->y = QuestionController::QUESTION_BOX_Y;
    screen_.addChild(box);
    boxes_.push_back(box);
    return box;
}

bool LibraryTextBoxes::closeNewest() {
    if (boxes_.empty()) return false;
    close(boxes_.back().get());
    return true;
}

void LibraryTextBoxes::close(TXTBox* box) {
    // A box that is no longer in the vector matches nothing, and the call has no effect.
    for (size_t i = 0; i < boxes_.size(); ++i) {
        if (boxes_[i].get() != box) continue;
        auto keep = boxes_[i]; // the box outlives the dispatch of its own close button
        keep->closeRequested = nullptr;
        boxes_.erase(boxes_.begin() + static_cast<std::ptrdiff_t>(i));
        keep->removeFromParent();
        return;
    }
}

void LibraryTextBoxes::dispose() {
    for (const auto& box : boxes_) {
        box->closeRequested = nullptr;
        box->removeFromParent();
    }
    boxes_.clear();
}

} // namespace tribolan
