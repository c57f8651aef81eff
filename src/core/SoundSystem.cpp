/*
 * Gives the screens access to the run's one sound controller. The factory sits in a static slot
 * here, the controller in the session state; obtain() creates it when needed, current() just looks
 * it up, and the attach helpers build on these two.
 */
#include "core/SoundSystem.h"

#include "core/Singleton.h"

namespace tribolan {

namespace {

SoundSystem::Factory& factorySlot() {
    static SoundSystem::Factory factory;
    return factory;
}

} // namespace

void SoundSystem::setFactory(Factory factory) {
    factorySlot() = std::move(factory);
}

SoundSystem* SoundSystem::current() {
    return Singleton::getInstance().soundControl.get();
}

SoundSystem* SoundSystem::obtain() {
    Singleton& state = Singleton::getInstance();
    // Once made, the controller stays: a factory installed later has no effect on it.
    if (!state.soundControl && factorySlot()) state.soundControl = factorySlot()();
    return state.soundControl.get();
}

void SoundSystem::setupOn(const std::shared_ptr<Container>& screen, Point point,
                          const std::string& music) {
    if (SoundSystem* sound = obtain()) sound->setup(screen, point, music);
}

void SoundSystem::changeOrCreate(const std::shared_ptr<Container>& screen, Point point,
                                 const std::string& music) {
    if (SoundSystem* sound = current()) {
        sound->changeScreen(screen, point);
        return;
    }
    setupOn(screen, point, music);
}

} // namespace tribolan
