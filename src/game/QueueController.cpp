/*
 * Keeps waiting calls in the slots of the strip and opens them on a tap. Three things describe a
 * slot: its text in `items_` says whether it is taken, its item's alpha whether its case is still
 * waiting, and its handle in `slotTaps_` whether it hears taps. A tap on an add button fills a
 * slot through addItem, a tap on the slot opens the case through showAcceptQuestionByQueue, and
 * the item's end event frees it through removeItem.
 */
#include "game/QueueController.h"

#include "game/ChannelTable.h"
#include "game/QuestionController.h"
#include "platform/layout/LayoutLibrary.h"
#include "platform/log/TraceLog.h"

#include <algorithm>

namespace tribolan {
namespace {

// Instance names of the add-to-queue buttons on the level screen, by channel.
constexpr std::array<const char*, 4> kButtonNames = {"btAddQueueD", "btAddQueueE", "btAddQueueP",
                                                     "btAddQueueM"};

} // namespace

// The initialisers follow the member order, since `screen_` is looked up through `levelScreen_`.
// The limit is clamped to the strip, so 6 becomes 4 and -1 becomes 0.
QueueController::QueueController(QuestionController& questionController, int limit)
    : questionController_(questionController), levelScreen_(questionController.screen()),
      screen_(std::dynamic_pointer_cast<QueueScreen>(levelScreen_.getChildByName("queue"))),
      limit_(std::clamp(limit, 0, QueueScreen::kSlots)) {
    if (!screen_) TraceLog::write("QueueController: the level screen has no queue strip");
    if (screen_ && questionController_.services().scheduler)
        screen_->attach(*questionController_.services().scheduler);
    items_.assign(static_cast<size_t>(limit_), "");
    slotTaps_.resize(static_cast<size_t>(limit_));
    for (int slot = 0; slot < limit_; ++slot) {
        auto item = screen_ ? screen_->item(slot) : nullptr;
        // Stored even when null, so that slot numbers keep matching the indexes of
        // `screenChildren_`.
        screenChildren_.push_back(item);
        if (item)
            slotEnds_ += item->addEventListener(Constants::END_ANIMATION_ITEM_QUEUE,
                                                [this, slot](const Event&) { removeItem(slot); });
    }
    createButtons();
}

QueueController::~QueueController() {
    removeBtsQueue();
}

// Buttons are made once and start transparent. `x` grows by each button's own width plus the gap,
// so a first button 40 wide at 815 puts the second at 865.
void QueueController::createButtons() {
    const LayoutLibrary* layouts = questionController_.services().layouts;
    float x = kFirstButtonX;
    for (int channel = 0; channel < ChannelTable::count; ++channel) {
        auto button = layouts ? layouts->create(ChannelTable::of(channel).queueButton) : nullptr;
        // An empty container stands in when no layout is available, so every channel has a button
        // to add, show and hide.
        if (!button) button = std::make_shared<Container>();
        button->name = kButtonNames[static_cast<size_t>(channel)];
        button->x = x;
        button->y = kButtonsY;
        button->alpha = 0;
        button->buttonMode = true;
        x += button->width() + kButtonGap;
        buttonTaps_ += button->addEventListener(
            events::CLICK, [this, channel](const Event&) { addItem(channel); });
        buttons_[static_cast<size_t>(channel)] = button;
    }
}

DisplayObjectPtr QueueController::button(int channel) const {
    if (channel < 0 || channel >= ChannelTable::count) return nullptr;
    return buttons_[static_cast<size_t>(channel)];
}

void QueueController::buildBtsAddQueue() {
    for (auto& button : buttons_)
        levelScreen_.addChild(button);
}

// Checks the parent first, so it can run repeatedly, as it does when dispose is followed by the
// destructor.
void QueueController::removeBtsQueue() {
    for (auto& button : buttons_)
        if (button && button->parent() == &levelScreen_) levelScreen_.removeChild(button.get());
}

void QueueController::showButton(int channel) {
    if (auto b = button(channel)) b->alpha = 1;
}

void QueueController::hideButton(int channel) {
    if (auto b = button(channel)) b->alpha = 0;
}

int QueueController::takeFreeSlot() {
    for (int slot = 0; slot < limit_; ++slot) {
        std::string& item = items_[static_cast<size_t>(slot)];
        if (!item.empty()) continue;
        item = "item" + std::to_string(slot);
        return slot;
    }
    return -1;
}

void QueueController::addItem(int channel) {
    auto tapped = button(channel);
    // Alpha 0 marks a hidden button, which may still be on the level screen, so taps on it are
    // ignored.
    if (!tapped || tapped->alpha <= 0) return;
    // With every slot taken the case is lost, but the call still ends as a queued one.
    const int slot = takeFreeSlot();
    // A full queue gives slot -1, which the strip ignores.
    if (screen_) screen_->chooseTypeItem(slot, channel);
    hideButton(channel);
    questionController_.endCallByQueue(channel);
    listenWaitingSlots();
}

void QueueController::showAcceptQuestionByQueue(int slot) {
    // Not over an open case or the level-up offer, nor while another case is opening.
    if (QuestionController::questionHasFocus || questionController_.questionSource >= 0 ||
        questionController_.disposed())
        return;
    const QueueItemPtr& item = screenChildren_[static_cast<size_t>(slot)];
    if (!item || !taken(slot)) return;
    stopQueue();
    // Hiding the item marks its case as opened. The slot stays taken until its animation ends, and
    // the zero alpha keeps listenWaitingSlots from making it tappable again.
    item->alpha = 0;
    const int channel = item->currentObj();
    questionController_.questionSource = channel;
    questionController_.track("Recebeu Caso da Fila", channel);
    questionController_.callAnimationCtrl(channel);
    // Comes last because it also drops the tap listener that led here.
    stopListeningSlots();
}

// Alpha goes back to 1 because an opened case had hidden the item; otherwise the next case in this
// slot would be invisible and deaf to taps.
void QueueController::removeItem(int slot) {
    items_[static_cast<size_t>(slot)].clear();
    slotTaps_[static_cast<size_t>(slot)].reset();
    const QueueItemPtr& item = screenChildren_[static_cast<size_t>(slot)];
    if (!item) return;
    item->buttonMode = false;
    item->alpha = 1;
    item->clearOthers();
    if (item->clock()) item->clock()->resetTimer();
}

void QueueController::stopQueue() {
    for (const QueueItemPtr& item : screenChildren_)
        if (item) item->stop();
}

// Opened slots play on too, although hidden, since only reaching the end of the animation frees
// them.
void QueueController::restartQueue() {
    for (int slot = 0; slot < limit_; ++slot)
        if (taken(slot) && screen_) screen_->playX(slot);
    listenWaitingSlots();
}

void QueueController::listenWaitingSlots() {
    for (int slot = 0; slot < limit_; ++slot) {
        const QueueItemPtr& item = screenChildren_[static_cast<size_t>(slot)];
        ListenerHandle& tap = slotTaps_[static_cast<size_t>(slot)];
        // The check for an active handle lets this run after every change without listening twice
        // on one slot.
        if (!item || !taken(slot) || item->alpha <= 0 || tap.active()) continue;
        item->buttonMode = true;
        tap = item->addEventListener(
            events::CLICK, [this, slot](const Event&) { showAcceptQuestionByQueue(slot); });
    }
}

void QueueController::stopListeningSlots() {
    for (int slot = 0; slot < limit_; ++slot) {
        slotTaps_[static_cast<size_t>(slot)].reset();
        if (const QueueItemPtr& item = screenChildren_[static_cast<size_t>(slot)])
            item->buttonMode = false;
    }
}

bool QueueController::slotListening(int slot) const {
    return slot >= 0 && slot < limit_ && slotTaps_[static_cast<size_t>(slot)].active();
}

void QueueController::dispose() {
    stopListeningSlots();
    // Dropped before the rest of the shutdown, so that no end event can free a slot afterwards.
    slotEnds_.clear();
    stopQueue();
    // Stopping an item leaves its clock counting, so the clocks are reset separately.
    for (const QueueItemPtr& item : screenChildren_)
        if (item && item->clock()) item->clock()->resetTimer();
    if (auto strip = levelScreen_.getChildByName("queue")) strip->alpha = 0;
    removeBtsQueue();
}

} // namespace tribolan
