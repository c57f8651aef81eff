#pragma once
// SoundController: the game's music, the click of every tap, the trigger sounds that
// announce a waiting case, and the two switches (music, effects) the player turns off
// apart. One instance lives for the whole run (the session state's soundControl);
// every screen that shows the switches moves it onto itself, so the choices survive
// every change of screen. They are also kept in the local database, so a restart
// begins as the player left it (on, the first time).
//
// Music plays at 0.6 and repeats without end; the effects volume is 1 with effects on
// and 0 with them off. The click always plays at full volume, and only with effects
// on. Turning music off stops every sound, trigger sounds included.
//
// Hears, on the current screen: CLICK (bubbling taps), START_/STOP_DOOR_SOUND,
// START_/STOP_EMAIL_SOUND, START_/STOP_PHONE_SOUND, START_/STOP_MANAGER_SOUND and
// STOP_ALL_SOUND. Sends the analytics events "Botão Música" and "Botão Efeitos".

#include "core/SoundSystem.h"
#include "office/BtSoundScreen.h"
#include "office/SoundChoiceStore.h"
#include "office/TriggerSounds.h"
#include "platform/events/ListenerHandle.h"

#include <memory>
#include <string>

namespace tribolan {

class AudioBackend;
class AnalyticsTracker;
class LayoutLibrary;
struct GameServices;

class SoundController : public SoundSystem {
public:
    static constexpr float kMusicVolume = 0.6f;
    static constexpr const char* kClickSound = "ClickSound";
    /// Space between the music switch's bottom edge and the effects switch.
    static constexpr float kButtonGap = 3;

    /// Registers every sound asset of assets/sounds and makes both switches; the
    /// choices are read from the store.
    SoundController(const GameServices& services, std::unique_ptr<SoundChoiceStore> store);
    ~SoundController() override;

    void setup(const std::shared_ptr<Container>& screen, Point point,
               const std::string& music) override;
    void changeScreen(const std::shared_ptr<Container>& screen, Point point) override;
    void changeSound(const std::string& music) override;
    void stopAllTriggers() override;
    void stopAllTriggers(const Event& event) override;
    void hideSounds() override;
    void showSounds() override;
    void dispose() override;
    void shutDownAllSound() override;
    void resetAllSound() override;
    bool isPlaying() const override { return isPlaying_; }

    bool canPlay() const { return canPlay_; }
    bool canPlayEffect() const { return canPlayEffect_; }
    const std::string& sound() const { return sound_; }
    BtSoundScreenPtr btSound() const { return btSound_; }
    BtSoundScreenPtr btSoundEffect() const { return btSoundEffect_; }

private:
    float effectsVolume() const { return canPlayEffect_ ? 1.0f : 0.0f; }
    void applyMusic();
    void onMusicButton();
    void onEffectsButton();
    void onTap();
    void listenToScreen(Container& screen);
    void sendButtonEvent(const char* action, bool on);
    void saveChoices();
    static BtSoundScreenPtr makeButton(LayoutLibrary* layouts, const char* symbol);

    AudioBackend& audio_;
    AnalyticsTracker* analytics_;
    std::unique_ptr<SoundChoiceStore> store_;
    TriggerSounds triggers_;

    bool canPlay_ = true;
    bool canPlayEffect_ = true;
    bool canPlayCopy_ = false;
    bool canPlayEffectCopy_ = false;
    bool inBackground_ = false;
    const bool isPlaying_ = true;
    std::string sound_;
    int musicChannel_ = -1;

    std::weak_ptr<Container> screen_;
    BtSoundScreenPtr btSound_, btSoundEffect_;
    Subscriptions screenListeners_;
    Subscriptions buttonListeners_;
};

} // namespace tribolan
