#pragma once
// QueueController: the case queue as far as the arrival of calls needs it today: the
// four add-to-queue buttons that a call shows, instead of a sound, while a case screen
// is open. They lie on top of the level screen only while a case screen is open
// (buildBtsAddQueue to removeBtsQueue). The strip of queue slots is the level screen's
// `queue`; keeping cases in it, and opening them from it, comes with the queue itself.
// Until then a tapped add-to-queue button ends the call as a full queue would: the call
// goes away and its channel starts a new interval.

#include "game/LevelScreen.h"
#include "platform/layout/LayoutLibrary.h"

#include <array>

namespace tribolan {

class QuestionController;

class QueueController {
public:
    /// Door button's place; the others follow 10 units to the right of each other.
    static constexpr float kFirstButtonX = 815;
    static constexpr float kButtonsY = 108;
    static constexpr float kButtonGap = 10;

    QueueController(const LayoutLibrary* layouts, LevelScreen& screen,
                    QuestionController& questionController, int limit);
    ~QueueController();

    /// Puts the four add-to-queue buttons on top of the level screen.
    void buildBtsAddQueue();
    /// Takes those that are on it off the level screen.
    void removeBtsQueue();
    void showButton(int channel);
    void hideButton(int channel);
    /// Hides the strip of slots (the level ends).
    void hideStrip();
    /// Slots run again when a case opens (nothing waits in them yet).
    void restartQueue() {}
    void stopQueue() {}

    DisplayObjectPtr button(int channel) const { return buttons_[static_cast<size_t>(channel)]; }
    int limit() const { return limit_; }

private:
    void addItem(int channel);

    LevelScreen& screen_;
    QuestionController& questionController_;
    int limit_;
    std::array<DisplayObjectPtr, 4> buttons_{};
    Subscriptions taps_;
};

} // namespace tribolan
