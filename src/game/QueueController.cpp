#include "game/QueueController.h"

#include "game/ChannelTable.h"
#include "game/QuestionController.h"

namespace tribolan {

QueueController::QueueController(const LayoutLibrary* layouts, LevelScreen& screen,
                                 QuestionController& questionController, int limit)
    : screen_(screen), questionController_(questionController), limit_(limit) {
    float x = kFirstButtonX;
    for (int channel = 0; channel < ChannelTable::count; ++channel) {
        auto button = layouts ? layouts->create(ChannelTable::of(channel).queueButton) : nullptr;
        if (!button) button = std::make_shared<Container>();
        button->name = ChannelTable::of(channel).queueButton;
        button->x = x;
        button->y = kButtonsY;
        button->alpha = 0;
        button->buttonMode = true;
        x += button->width() + kButtonGap;
        taps_ += button->addEventListener(events::CLICK,
                                          [this, channel](const Event&) { addItem(channel); });
        buttons_[static_cast<size_t>(channel)] = button;
    }
}

QueueController::~QueueController() {
    removeBtsQueue();
}

void QueueController::buildBtsAddQueue() {
    for (auto& button : buttons_)
        screen_.addChild(button);
}

void QueueController::removeBtsQueue() {
    for (auto& button : buttons_)
        if (button && button->parent() == &screen_) screen_.removeChild(button.get());
}

void QueueController::showButton(int channel) {
    if (auto b = button(channel)) b->alpha = 1;
}

void QueueController::hideButton(int channel) {
    if (auto b = button(channel)) b->alpha = 0;
}

void QueueController::hideStrip() {
    if (auto strip = screen_.getChildByName("queue")) strip->alpha = 0;
}

void QueueController::addItem(int channel) {
    auto tapped = button(channel);
    if (!tapped || tapped->alpha <= 0) return;
    hideButton(channel);
    questionController_.endCallByQueue(channel);
}

} // namespace tribolan
