#pragma once
// QueueController: the case queue. While a case screen is open, a call on another
// channel shows that channel's add-to-queue button instead of a sound; a tap on it
// puts the case into the first free slot of the strip (the level screen's `queue`),
// where it waits with the channel's icon while the slot's animation runs. Once the
// case on screen has ended, a tap on a waiting slot opens its case as if the call had
// been answered: the intern's animation for that channel plays and the case opens on
// SHOW_QUESTION. A queued case is never a door case for the choice of its case, so a
// queued door call takes its case from the pool of the other channels. When a slot's
// animation runs out the case is gone and the slot is free again.
//
// A slot is free (idle, no icon, deaf to taps), waiting (taken, animating, its icon
// shown, tappable) or opened (taken, hidden, its animation running on to its end).
// With every slot taken a queued call is lost: it still ends and is still tracked.
//
// The add-to-queue buttons lie on top of the level screen only while a case screen is
// open (buildBtsAddQueue to removeBtsQueue). The question controller owns the queue.

#include "game/LevelScreen.h"
#include "game/QueueScreen.h"

#include <array>
#include <string>
#include <vector>

namespace tribolan {

class QuestionController;

class QueueController {
public:
    /// Door button's place; the others follow 10 units to the right of each other.
    static constexpr float kFirstButtonX = 815;
    static constexpr float kButtonsY = 108;
    static constexpr float kButtonGap = 10;

    /// The strip is the level screen's `queue`; `limit` slots are used (at most four).
    QueueController(QuestionController& questionController, int limit);
    ~QueueController();

    /// Puts the four add-to-queue buttons on top of the level screen.
    void buildBtsAddQueue();
    /// Takes those that are on it off the level screen.
    void removeBtsQueue();
    void showButton(int channel);
    void hideButton(int channel);

    /// Every slot's animation stands still (their clocks keep counting).
    void stopQueue();
    /// Every taken slot's animation plays on; waiting slots take taps again.
    void restartQueue();
    /// The level is over: the slots stop and go deaf, the strip is hidden.
    void dispose();

    DisplayObjectPtr button(int channel) const;
    int limit() const { return limit_; }
    /// The strip (nullptr when the level screen has none).
    const QueueScreenPtr& screen() const { return screen_; }
    bool taken(int slot) const { return !items_.at(static_cast<size_t>(slot)).empty(); }
    /// True while a tap on the slot would open its case.
    bool slotListening(int slot) const;

private:
    void createButtons();
    void addItem(int channel);
    void showAcceptQuestionByQueue(int slot);
    void removeItem(int slot);
    /// The first free slot, now taken; -1 when every slot is taken.
    int takeFreeSlot();
    void listenWaitingSlots();
    void stopListeningSlots();

    QuestionController& questionController_;
    LevelScreen& levelScreen_;
    QueueScreenPtr screen_;
    std::vector<QueueItemPtr> screenChildren_;
    std::vector<std::string> items_; ///< "" while free, "item<index>" while taken
    int limit_;
    std::array<DisplayObjectPtr, 4> buttons_{};
    std::vector<ListenerHandle> slotTaps_;
    Subscriptions buttonTaps_;
    Subscriptions slotEnds_;
};

} // namespace tribolan
