#pragma once
// SoundSystem: what the screens and the shell need of the game's sound controller.
// One controller lives for the whole run (kept in the session state as soundControl);
// it carries the music and effects buttons and hears, on the screen it is attached to,
// every tap (the click) and the trigger-sound events of a level (START_DOOR_SOUND ...
// STOP_ALL_SOUND). Each screen that shows the buttons attaches it to itself:
//
//   login, levels:                     SoundSystem::setupOn(screen, point, music)
//   category screen:                   SoundSystem::changeOrCreate(screen, point, music)
//   main menu, character choice:       if (auto* s = SoundSystem::current()) s->changeScreen(...)
//
// The controller itself lives in the office layer and is made through the factory the
// program installs, so the screens below that layer can make it without knowing it.

#include "platform/display/Container.h"
#include "platform/display/Geometry.h"

#include <functional>
#include <memory>
#include <string>

namespace tribolan {

struct Event;

class SoundSystem {
public:
    /// The music assets the screens pass in.
    static constexpr const char* kHomeMusic = "BgHome";
    static constexpr const char* kLevel1Music = "GameLvl1";
    static constexpr const char* kLevel2Music = "GameLvl2";

    virtual ~SoundSystem() = default;

    /// Restores music and effects as the player last set them (back from the background).
    virtual void resetAllSound() = 0;
    /// Silences everything (the program went to the background).
    virtual void shutDownAllSound() = 0;
    virtual bool isPlaying() const = 0;

    /// dispose, changeScreen(screen, point), then changeSound(music): the screens where the
    /// music changes (login, each level).
    virtual void setup(const std::shared_ptr<Container>& screen, Point point,
                       const std::string& music) = 0;
    /// Makes `screen` the one whose taps click and whose trigger-sound events play, and
    /// moves both buttons onto it (the music button at `point`, the effects button just
    /// below it). The music goes on unchanged.
    virtual void changeScreen(const std::shared_ptr<Container>& screen, Point point) = 0;
    /// Stops every sound, makes `music` the current music and starts it if music is on.
    virtual void changeSound(const std::string& music) = 0;
    /// Sets the four trigger sounds back to the effects volume (they keep running).
    virtual void stopAllTriggers() = 0;
    /// Mutes the four trigger sounds (they run on silently until they end).
    virtual void stopAllTriggers(const Event& event) = 0;
    /// Hides both buttons (a social login page or a pop-up is open).
    virtual void hideSounds() = 0;
    /// Shows both buttons again.
    virtual void showSounds() = 0;
    /// Takes the buttons off the current screen, stops every sound and drops every
    /// subscription on the screen and the buttons.
    virtual void dispose() = 0;

    // --- the run's controller ---

    using Factory = std::function<std::shared_ptr<SoundSystem>()>;
    /// Installs how the run's controller is made (the program does it at start-up).
    static void setFactory(Factory factory);
    /// The run's controller, or nullptr while none has been made.
    static SoundSystem* current();
    /// The run's controller, made by the factory when there is none yet (nullptr when no
    /// factory is installed, as in tests that play no sound).
    static SoundSystem* obtain();
    /// Makes the controller if needed, then setup(screen, point, music).
    static void setupOn(const std::shared_ptr<Container>& screen, Point point,
                        const std::string& music);
    /// With no controller yet: makes one and setup(screen, point, music); otherwise only
    /// changeScreen(screen, point), so the music goes on.
    static void changeOrCreate(const std::shared_ptr<Container>& screen, Point point,
                               const std::string& music);
};

} // namespace tribolan
