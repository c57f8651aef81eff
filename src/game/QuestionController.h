#pragma once
// QuestionController: one office level's cases, from a call to its end. It is a
// facade: the work lives in parts it owns, each a class of its own file:
//   CaseArrival    the channels' timers, sensors, call indicators and trigger sounds
//   QueueController the add-to-queue buttons and the four slots of queued cases
//   PlayerController the intern's reaction to an answered call (announces SHOW_QUESTION)
//   QuestionSelection which case a call gets; the root and step rows into the session
//   AcceptQuestion  the client's report and the decision on it
//   QuestionChain   the steps, the report review and the wrong answers' feedback
//   PointController points, the score displays and the level-up offer
//   LibraryController the case's reference material: its button, panel, lists and texts
//   CaseKeys        the keyboard: answers, decisions, calls and the back key
// A tapped call pauses the channels, plays the intern's reaction and then opens the
// case: the daily limit (CLOSING_TIME), the count of the day, and a root question drawn
// from the channel's pool (GAME_OVER when none is left).
//
// The level controller owns it, listens for its three outcomes and calls dispose().
//
// Raises (on itself): LEVEL_UP_SCREEN, GAME_OVER, CLOSING_TIME; QUESTION_ROOT_READY and
// QUESTION_STEP_READY for its own parts. On the level screen: the trigger-sound events,
// STOP_ALL_SOUND and END_QUESTION_SCREEN.

#include "core/GameServices.h"
#include "game/LevelScreen.h"
#include "platform/events/EventDispatcher.h"

#include <memory>

namespace tribolan {

class Singleton;
class CaseArrival;
class QueueController;
class PlayerController;
class QuestionSelection;
class AcceptQuestion;
class QuestionChain;
class PointController;
class LibraryController;
class CaseKeys;

class QuestionController : public EventDispatcher {
public:
    /// Where case screens, the feedback text and the level-up popup are placed.
    static constexpr int QUESTION_BOX_X = 0;
    static constexpr int QUESTION_BOX_Y = 0;
    /// Where the feedback button goes on a level screen that has none placed.
    static constexpr float kFeedbackButtonX = 16;
    static constexpr float kFeedbackButtonY = 584;

    /// True while a case screen or the level-up popup holds the player's attention.
    static bool questionHasFocus;

    /// Builds the level's cases on the level screen; the arrival timers start at once.
    /// `character` is the visible intern clip; `isLastLvl` is true on level 3.
    QuestionController(const GameServices& services, LevelScreenPtr screen, int queueSlots,
                       std::shared_ptr<Clip> character, bool isLastLvl);
    ~QuestionController() override;

    /// Stops every timer, sensor and listener; the level is over. Safe to call twice.
    void dispose();
    bool disposed() const { return disposed_; }

    /// Starts opening a case of the channel (a sensor tap, or a tap on a queue slot).
    void callAnimationCtrl(int channel);
    /// Resets the channel's call clock.
    void stopClockAnim(int channel);
    void pauseTimers();
    void unpauseTimers();
    void finishTimers();
    void removeAllSensors();
    void hideQueueBts();
    /// A call put into the queue ends: its channel starts a new interval.
    void endCallByQueue(int channel);

    /// The level's progress bar redrawn (the shell calls it once the level is stored).
    void refreshBar();
    /// A case ended: won for positive points, lost for negative ones, neither for 0.
    void updateScore(int points);
    /// The cases line shows the won and lost counts of the match.
    void refreshScoreCases();

    /// For the script runner: the button of the open case screen (the accept screen's
    /// decision or the step's answer line) that is right, or one that is wrong; nullptr
    /// when no case screen is open.
    DisplayObjectPtr answerButton(bool right) const;

    /// True while an accept screen or a step screen is open.
    bool caseScreenOpen() const;

    /// Sends the analytics event of a channel (category "Game Android", the channel's label).
    void track(const std::string& action, int channel) const;

    /// Channel of the case being opened or open; -1 when none.
    int questionSource = -1;
    /// The case being opened came through the door sensor (drawn from the door pool).
    bool isManagerQuestion = false;

    LevelScreen& screen() const { return *screen_; }
    const LevelScreenPtr& screenPtr() const { return screen_; }
    const GameServices& services() const { return services_; }
    Singleton& state() const;
    bool isLastLvl() const { return isLastLvl_; }

    CaseArrival& arrival() const { return *arrival_; }
    QueueController& queueController() const { return *queueController_; }
    PlayerController& playerCtrl() const { return *playerCtrl_; }
    QuestionSelection& selection() const { return *selection_; }
    AcceptQuestion& accept() const { return *accept_; }
    QuestionChain& chain() const { return *chain_; }
    PointController& pointControl() const { return *pointControl_; }
    LibraryController& libraryController() const { return *libraryController_; }

private:
    void placeFeedbackButton();
    void onSensorClick(int channel);
    void prepareQuestion();
    void showAcceptQuestion();
    void prepareToPopUp();
    void onLvlUp();
    friend class CaseArrival; // the sensors report their taps

    GameServices services_;
    LevelScreenPtr screen_;
    bool isLastLvl_;
    bool disposed_ = false;
    std::unique_ptr<QueueController> queueController_;
    std::unique_ptr<PlayerController> playerCtrl_;
    std::unique_ptr<CaseArrival> arrival_;
    std::unique_ptr<PointController> pointControl_;
    std::unique_ptr<QuestionSelection> selection_;
    std::unique_ptr<AcceptQuestion> accept_;
    std::unique_ptr<QuestionChain> chain_;
    std::unique_ptr<LibraryController> libraryController_;
    std::unique_ptr<CaseKeys> keys_;
    ListenerHandle showQuestion_;
    ListenerHandle rootReady_;
    Subscriptions points_;
};

using QuestionControllerPtr = std::shared_ptr<QuestionController>;

} // namespace tribolan
