/*
 * Runs a cycle of two alternating timers for each channel: an arrival tick raises the call and
 * starts the close timer, and the close tick clears the call and starts the arrival timer again.
 * Both ticks enter through callQuestion, which asks the pool guard first. A tap or a key hands the
 * ringing channel to the question controller, which shares the id pools, the queue buttons and the
 * focus flag with this code. Pausing, queueing and disposal step into the same cycle from outside.
 */
#include "game/CaseArrival.h"

#include "core/Singleton.h"
#include "game/ChannelTable.h"
#include "game/KeyCap.h"
#include "game/QuestionController.h"
#include "game/QueueController.h"
#include "platform/layout/InstancePath.h"

namespace tribolan {

// Only builds and wires the channels; no timer runs until start. A repeat count of 0 makes the
// arrival timer repeat, 1 makes the close timer tick once. The tick handlers capture this, so
// their handles are kept in the channel for dispose to drop.
CaseArrival::CaseArrival(Scheduler& scheduler, LevelScreen& screen, QuestionController& owner,
                         bool isLastLvl)
    : scheduler_(scheduler), screen_(screen), owner_(owner), isLastLvl_(isLastLvl) {
    auto root = screen_.shared_from_this();
    // In the order door arrival, door close, e-mail arrival, e-mail close, ...
    for (int c = 0; c < ChannelTable::count; ++c) {
        const ChannelInfo& info = ChannelTable::of(c);
        Channel& ch = channels_[idx(c)];
        ch.arrival = std::make_unique<PausableTimer>(scheduler_, Constants::getDelayClosure(c), 0);
        ch.arrivalTick = ch.arrival->onTick([this, c] { callQuestion(c, false); });
        ch.close = std::make_unique<PausableTimer>(scheduler_, info.closeDelay, 1);
        ch.closeTick = ch.close->onTick([this, c] { callQuestion(c, true); });
        ch.sensor = InstancePath::find(root, info.sensor);
        ch.call = InstancePath::find(root, info.call);
        ch.clock = std::dynamic_pointer_cast<CountdownClock>(InstancePath::find(ch.call, "clock"));
        if (ch.clock) ch.clock->attach(scheduler_);
        if (auto call = std::dynamic_pointer_cast<Container>(ch.call))
            KeyCap::label(*call, "keyCap", callKey(c));
    }
}

KeyStroke CaseArrival::callKey(int channel) {
    return KeyStroke::of(ChannelTable::of(channel).key);
}

// The range test comes first because sensorListening indexes the channel array unchecked.
bool CaseArrival::answerCall(int channel) {
    if (channel < 0 || channel >= ChannelTable::count) return false;
    if (QuestionController::questionHasFocus || !sensorListening(channel)) return false;
    owner_.onSensorClick(channel);
    return true;
}

CaseArrival::~CaseArrival() = default;

bool CaseArrival::channelRuns(int channel) const {
    return !(isLastLvl_ && channel == Constants::DOOR);
}

void CaseArrival::start() {
    for (int c = 0; c < ChannelTable::count; ++c)
        if (channelRuns(c)) channels_[idx(c)].arrival->start();
}

// An empty master list lets every tick through. Otherwise the door depends on avaibleManagerIds,
// and only for arrivals, so its close tick can take a call away even after that pool has run dry.
// The other channels need avaibleNotManagerIds for both ticks.
bool CaseArrival::passesGuard(int channel, bool close) const {
    const Singleton& state = owner_.state();
    if (isLastLvl_ || state.availableQuestionIds.empty()) return true;
    if (channel == Constants::DOOR) return close || !state.avaibleManagerIds.empty();
    return !state.avaibleNotManagerIds.empty();
}

void CaseArrival::callQuestion(int channel, bool close) {
    if (!passesGuard(channel, close)) return;
    if (close)
        callClosed(channel);
    else
        arrive(channel);
}

// Over an open case a door arrival shows no indicator and takes no taps, and a manager arrival
// shows its indicator but takes no taps; their timers go through the cycle all the same.
void CaseArrival::arrive(int channel) {
    Channel& ch = channels_[idx(channel)];
    const bool caseOpen = owner_.caseScreenOpen();
    // The door and the manager do not call for attention over an open case.
    const bool listens =
        !(caseOpen && (channel == Constants::DOOR || channel == Constants::MANAGER));
    if (listens) listenSensor(channel);
    if (ch.call && (channel != Constants::DOOR || !caseOpen)) ch.call->alpha = 1;
    // The clock is given the close timer's own delay, so its countdown spans the time the call has
    // left.
    if (ch.clock) ch.clock->playClock(static_cast<int>(ch.close->delay()));
    if (channel == Constants::DOOR && !isLastLvl_) setBossPlaying(true);
    if (channel == Constants::MANAGER) {
        if (isLastLvl_) {
            screen_.randomizeAnimation();
            screen_.changeTriggerPosition();
        }
        screen_.playManagerAnimation();
    }
    // The arrival timer repeats, so it must stop while the call is up or it would raise the same
    // call again; callClosed restarts it.
    ch.arrival->stop();
    ch.close->start();
    if (QuestionController::questionHasFocus)
        owner_.queueController().showButton(channel);
    else
        screen_.dispatchEvent(ChannelTable::of(channel).startSound);
}

// Runs on the close tick and also from unpauseTimers, so it must cope with a channel that has no
// call showing.
void CaseArrival::callClosed(int channel) {
    Channel& ch = channels_[idx(channel)];
    if (channel == Constants::DOOR && !isLastLvl_) setBossPlaying(false);
    ch.sensorTap.reset();
    if (ch.call) ch.call->alpha = 0;
    ch.arrival->start();
    owner_.queueController().hideButton(channel);
    screen_.dispatchEvent(ChannelTable::of(channel).stopSound);
}

// The handle stored here is what sensorListening reports, so a channel without a sensor object
// cannot be answered by its key either.
void CaseArrival::listenSensor(int channel) {
    Channel& ch = channels_[idx(channel)];
    if (!ch.sensor) return;
    ch.sensorTap = ch.sensor->addEventListener(
        events::CLICK, [this, channel](const Event&) { owner_.onSensorClick(channel); });
}

void CaseArrival::setBossPlaying(bool playing) {
    auto boss = std::dynamic_pointer_cast<Clip>(
        InstancePath::find(screen_.shared_from_this(), "bg/mesa_chefe/chefe"));
    if (!boss) return;
    if (playing)
        boss->play();
    else
        boss->gotoAndStop(1);
}

// Touches only listeners and visibility; the timers keep their state and can raise new calls
// unless they are paused as well.
void CaseArrival::removeAllSensors() {
    for (Channel& ch : channels_) {
        ch.sensorTap.reset();
        if (ch.sensor) ch.sensor->alpha = 0;
        if (ch.call) ch.call->alpha = 0;
    }
}

void CaseArrival::pauseTimers() {
    for (Channel& ch : channels_)
        ch.arrival->pauseTimer();
    for (Channel& ch : channels_)
        ch.close->stop();
}

// The source channel and one that does not run on this level are skipped entirely, so their timers
// stay as pauseTimers left them.
void CaseArrival::unpauseTimers(int source) {
    for (int c = 0; c < ChannelTable::count; ++c) {
        if (c == source || !channelRuns(c)) continue;
        Channel& ch = channels_[idx(c)];
        ch.arrival->unpauseTimer();
        // Clears a call that was ringing when the timers were paused. Asked as a close tick, the
        // guard lets the door through whatever its pool holds; another channel it refuses just has
        // its arrival timer resumed.
        if (passesGuard(c, true)) callClosed(c);
        ch.close->stop();
    }
}

void CaseArrival::finishTimers() {
    for (Channel& ch : channels_) {
        ch.arrival->reset();
        ch.close->reset();
    }
}

void CaseArrival::stopClockAnim(int channel) {
    if (auto clock = channels_[idx(channel)].clock) clock->resetTimer();
}

// The close timer has not ticked yet when a call is queued, so it is reset here; otherwise it
// would later close a call that is already gone. Unlike callClosed, this asks no guard and sends
// no stop sound.
void CaseArrival::endCallByQueue(int channel) {
    Channel& ch = channels_[idx(channel)];
    ch.sensorTap.reset();
    if (ch.sensor) ch.sensor->alpha = 0;
    if (ch.call) ch.call->alpha = 0;
    ch.close->reset();
    ch.arrival->start();
    stopClockAnim(channel);
}

// The handles go before the timers are reset, so no tick or tap can reach the question controller
// during the teardown.
void CaseArrival::dispose() {
    for (Channel& ch : channels_) {
        ch.arrivalTick.reset();
        ch.closeTick.reset();
        ch.sensorTap.reset();
    }
    finishTimers();
    for (int c = 0; c < ChannelTable::count; ++c)
        stopClockAnim(c);
}

} // namespace tribolan
