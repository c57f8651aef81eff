#pragma once
// CaseArrival: the four case channels of a level. Each channel has an arrival timer
// (repeating, a random interval per start) and a close timer (once, the channel's
// close delay). An arrival lights the call indicator and its clock, lets the sensor
// listen and plays the trigger sound, or shows the add-to-queue button while a case
// screen holds the focus; the close tick takes the call away and starts a new interval.
// While the master list has ids, a channel whose pool is empty raises no call (the
// pool guard; levels 1 and 2 only). Level 3 has no door channel: its timer never runs.
//
// The question controller owns it and decides what a tapped sensor does.

#include "game/CountdownClock.h"
#include "game/LevelScreen.h"
#include "game/PausableTimer.h"
#include "platform/events/KeyStroke.h"

#include <array>
#include <functional>

namespace tribolan {

class QuestionController;

class CaseArrival {
public:
    CaseArrival(Scheduler& scheduler, LevelScreen& screen, QuestionController& owner,
                bool isLastLvl);
    ~CaseArrival();

    /// Starts the arrival timers of the channels that run on this level.
    void start();
    /// Whether the channel runs on this level (level 3 has no door channel).
    bool channelRuns(int channel) const;

    /// The tick handler of all eight timers (channel, close: a close timer's tick).
    void callQuestion(int channel, bool close);
    /// The four sensors stop listening and go transparent; the indicators are hidden.
    void removeAllSensors();
    void pauseTimers();
    /// Resumes every running channel except `source` with no call showing.
    void unpauseTimers(int source);
    void finishTimers();
    void stopClockAnim(int channel);
    /// The key that answers the channel's call (shown on its call indicator).
    static KeyStroke callKey(int channel);
    /// A key answers the channel's call as a tap on its sensor would: only while the call
    /// rings and no case screen holds the focus. True when it answered.
    bool answerCall(int channel);
    /// A call put into the queue: it goes away and the channel starts a new interval.
    void endCallByQueue(int channel);
    /// Stops listening to timers and sensors for good.
    void dispose();

    PausableTimer& arrivalTimer(int channel) { return *channels_[idx(channel)].arrival; }
    PausableTimer& closeTimer(int channel) { return *channels_[idx(channel)].close; }
    bool sensorListening(int channel) const { return channels_[idx(channel)].sensorTap.active(); }
    DisplayObjectPtr sensor(int channel) const { return channels_[idx(channel)].sensor; }
    DisplayObjectPtr callIndicator(int channel) const { return channels_[idx(channel)].call; }
    CountdownClockPtr clock(int channel) const { return channels_[idx(channel)].clock; }

private:
    struct Channel {
        std::unique_ptr<PausableTimer> arrival;
        std::unique_ptr<PausableTimer> close;
        ListenerHandle arrivalTick;
        ListenerHandle closeTick;
        DisplayObjectPtr sensor;
        DisplayObjectPtr call;
        CountdownClockPtr clock;
        ListenerHandle sensorTap;
    };
    static size_t idx(int channel) { return static_cast<size_t>(channel); }

    bool passesGuard(int channel, bool close) const;
    void arrive(int channel);
    void callClosed(int channel);
    void listenSensor(int channel);
    void setBossPlaying(bool playing);

    Scheduler& scheduler_;
    LevelScreen& screen_;
    QuestionController& owner_;
    bool isLastLvl_;
    std::array<Channel, 4> channels_;
};

} // namespace tribolan
