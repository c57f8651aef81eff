/*
 * Joins the current screen, the two switches and the audio backend. setup or changeScreen attaches
 * the listeners and buttons to a screen; events from it then start or stop trigger sounds, play
 * the click or flip a switch. The two switch flags decide what is heard: applyMusic reads one,
 * effectsVolume the other. Going to the background silences both flags and keeps copies, which the
 * return restores.
 */
#include "office/SoundController.h"

#include "core/Constants.h"
#include "core/GameServices.h"
#include "office/SoundAssets.h"
#include "platform/analytics/AnalyticsTracker.h"
#include "platform/audio/AudioBackend.h"
#include "platform/layout/LayoutLibrary.h"

namespace tribolan {

namespace {

// The event names that start and stop one trigger sound.
struct TriggerEvent {
    const char* start;
    const char* stop;
};
// Indexed by channel, as the triggers are.
constexpr std::array<TriggerEvent, 4> kTriggerEvents = {{
    {Constants::START_DOOR_SOUND, Constants::STOP_DOOR_SOUND},
    {Constants::START_EMAIL_SOUND, Constants::STOP_EMAIL_SOUND},
    {Constants::START_PHONE_SOUND, Constants::STOP_PHONE_SOUND},
    {Constants::START_MANAGER_SOUND, Constants::STOP_MANAGER_SOUND},
}};

} // namespace

SoundController::SoundController(const GameServices& services,
                                 std::unique_ptr<SoundChoiceStore> store)
    : audio_(*services.audio), analytics_(services.analytics), store_(std::move(store)),
      triggers_(*services.audio) {
    SoundAssets::registerAll(audio_, services.installDir);
    if (store_) {
        // The stored choices are read before the buttons are made, so their first setState already
        // shows them.
        SoundChoices choices = store_->load();
        canPlay_ = choices.music;
        canPlayEffect_ = choices.effects;
    }
    btSound_ = makeButton(services.layouts, BtSoundScreen::kMusicSymbol);
    btSoundEffect_ = makeButton(services.layouts, BtSoundScreen::kEffectsSymbol);
    btSound_->setState(canPlay_);
    btSoundEffect_->setState(canPlayEffect_);
}

SoundController::~SoundController() = default;

// Never returns null, which is why the other methods use both buttons unchecked.
BtSoundScreenPtr SoundController::makeButton(LayoutLibrary* layouts, const char* symbol) {
    BtSoundScreenPtr button = layouts ? layouts->createAs<BtSoundScreen>(symbol) : nullptr;
    // Without its layout the switch still works, with nothing to show.
    if (!button) button = std::make_shared<BtSoundScreen>();
    button->name = symbol;
    return button;
}

void SoundController::setup(const std::shared_ptr<Container>& screen, Point point,
                            const std::string& music) {
    // dispose detaches from the old screen and silences everything before the new screen and music
    // are set. changeScreen alone leaves the current music running.
    dispose();
    changeScreen(screen, point);
    changeSound(music);
}

void SoundController::changeScreen(const std::shared_ptr<Container>& screen, Point point) {
    // The old listeners go first; otherwise the previous screen could still trigger sounds, and
    // attaching to the same screen twice would double each click.
    screenListeners_.clear();
    buttonListeners_.clear();
    // Held weakly, so the controller doesn't keep a closed screen alive.
    screen_ = screen;
    if (!screen) return;
    listenToScreen(*screen);
    btSound_->x = point.x;
    btSound_->y = point.y;
    btSoundEffect_->x = point.x;
    // The effects switch sits below the music switch: with y 10 and a height of 40, it lands at 10
    // + 40 + 3 = 53.
    btSoundEffect_->y = btSound_->y + btSound_->height() + kButtonGap;
    screen->addChild(btSound_);
    screen->addChild(btSoundEffect_);
    buttonListeners_ +=
        btSound_->addEventListener(events::CLICK, [this](const Event&) { onMusicButton(); });
    buttonListeners_ += btSoundEffect_->addEventListener(
        events::CLICK, [this](const Event&) { onEffectsButton(); });
}

void SoundController::listenToScreen(Container& screen) {
    screenListeners_ += screen.addEventListener(events::CLICK, [this](const Event&) { onTap(); });
    for (size_t channel = 0; channel < kTriggerEvents.size(); ++channel) {
        // Captured by value because the handlers outlive the loop. The index must mean the same
        // channel in kTriggerEvents and TriggerSounds::kTriggers: row 2 is the phone in both.
        const int c = static_cast<int>(channel);
        screenListeners_ +=
            screen.addEventListener(kTriggerEvents[channel].start, [this, c](const Event&) {
                // The volume is read when the event arrives. With effects off the sound starts at
                // volume 0, so switching effects on before it ends makes it audible.
                triggers_.start(c, effectsVolume());
            });
        screenListeners_ += screen.addEventListener(kTriggerEvents[channel].stop,
                                                    [this, c](const Event&) { triggers_.stop(c); });
    }
    screenListeners_ += screen.addEventListener(Constants::STOP_ALL_SOUND,
                                                [this](const Event& e) { stopAllTriggers(e); });
}

void SoundController::changeSound(const std::string& music) {
    // Silences trigger sounds as well as the old piece. The new name is recorded even with music
    // off, so switching music on later plays the right piece.
    audio_.stopAll();
    sound_ = music;
    applyMusic();
}

void SoundController::applyMusic() {
    if (!canPlay_) {
        audio_.stopAll();
        return;
    }
    if (sound_.empty()) return;
    // Without this stop, a second call would layer two endless loops. The id may be -1 or already
    // stopped, which the backend ignores.
    audio_.stop(musicChannel_);
    // The backend repeats the piece itself, so the loop has no gap at its seam.
    musicChannel_ = audio_.play(sound_, kMusicVolume, AudioBackend::kForever);
}

void SoundController::stopAllTriggers() {
    // Brings running triggers to the volume the effects switch asks for; they keep playing and
    // keep their ids.
    triggers_.setVolume(effectsVolume());
}

void SoundController::stopAllTriggers(const Event&) {
    // Mutes the running triggers without ending them, whatever the effects switch says. A trigger
    // started afterwards takes its volume from the switch again.
    triggers_.setVolume(0);
}

void SoundController::hideSounds() {
    btSound_->visible = false;
    btSoundEffect_->visible = false;
}

void SoundController::showSounds() {
    btSound_->visible = true;
    btSoundEffect_->visible = true;
}

void SoundController::dispose() {
    btSound_->removeFromParent();
    btSoundEffect_->removeFromParent();
    // sound_ keeps its name here; only the playback ends.
    audio_.stopAll();
    screenListeners_.clear();
    buttonListeners_.clear();
    screen_.reset();
}

void SoundController::onMusicButton() {
    canPlay_ = !canPlay_;
    sendButtonEvent("Botão Música", canPlay_);
    // Must follow the flip, as applyMusic reads canPlay_: off stops all sound, on starts the piece
    // from its beginning.
    applyMusic();
    btSound_->setState(canPlay_);
    saveChoices();
}

void SoundController::onEffectsButton() {
    canPlayEffect_ = !canPlayEffect_;
    sendButtonEvent("Botão Efeitos", canPlayEffect_);
    // Adjusts triggers already playing, so the switch takes effect at once and not just for the
    // next one.
    triggers_.setVolume(effectsVolume());
    btSoundEffect_->setState(canPlayEffect_);
    saveChoices();
}

void SoundController::onTap() {
    if (canPlayEffect_) audio_.play(kClickSound, 1.0f);
}

void SoundController::sendButtonEvent(const char* action, bool on) {
    if (analytics_)
        analytics_->trackEvent(Constants::analyticsCategory(), action, on ? "Ligado" : "Desligado");
}

void SoundController::saveChoices() {
    if (store_) store_->save({canPlay_, canPlayEffect_});
}

void SoundController::shutDownAllSound() {
    // A second notice while away would save the silenced switches over the real ones.
    if (inBackground_) return;
    inBackground_ = true;
    // The copies must be taken before the flags are cleared. While both flags are false,
    // changeSound only records its piece, taps are silent and triggers start at volume 0.
    canPlayCopy_ = canPlay_;
    canPlayEffectCopy_ = canPlayEffect_;
    canPlay_ = false;
    canPlayEffect_ = false;
    audio_.stopAll();
    triggers_.setVolume(0);
}

void SoundController::resetAllSound() {
    // Only a return from the background restores: an activation notice that comes with
    // no deactivation before it (at start) must not replace the switches with the copies.
    if (!inBackground_) return;
    inBackground_ = false;
    canPlay_ = canPlayCopy_;
    canPlayEffect_ = canPlayEffectCopy_;
    // The flags are restored first because effectsVolume reads them. This makes audible a trigger
    // that began muted during the absence.
    if (canPlayEffect_) triggers_.setVolume(effectsVolume());
    // Playback was stopped, not paused, so the music restarts from its beginning, with the piece
    // last set.
    if (canPlay_ && !sound_.empty()) applyMusic();
}

} // namespace tribolan
