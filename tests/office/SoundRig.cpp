/*
 * Builds a SoundController on recording services and a real stage, and turns test steps into
 * pointer events on it. The switch layouts are loaded once and shared by all rigs, while the
 * stage, the recordings and the stored choices belong to each rig.
 */
#include "office/SoundRig.h"

#include "office/BtSoundScreen.h"
#include "platform/display/Shape.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tribolan::test {

namespace fs = std::filesystem;

LayoutLibrary& SoundRig::layouts() {
    // Only the style sheet and the switches: quick to load, and the real art.
    static LayoutLibrary library;
    // Runs once per process. The classes are registered before loading, and the folder object is
    // static so it lasts beyond this block. Later calls reuse the result, so a failed load is
    // reported in each test that asks.
    static const bool loaded = [] {
        BtSoundScreen::registerClasses();
        static TempDataDir dir;
        const fs::path from = fs::path(TRIBOLAN_SOURCE_DIR) / "assets" / "layouts";
        for (const char* file : {"style.json", "sound.json"})
            fs::copy_file(from / file, dir.root() / file, fs::copy_options::overwrite_existing);
        return library.loadFolder(dir.root().string());
    }();
    EXPECT_TRUE(loaded) << "the switch layouts do not load";
    return library;
}

SoundRig::SoundRig() {
    services_.audio = &audio;
    services_.analytics = &tracker;
    services_.layouts = &layouts();
    services_.installDir = TRIBOLAN_SOURCE_DIR;
    restart();
}

SoundRig::~SoundRig() {
    if (sound) sound->dispose();
    stage->removeChildren();
}

void SoundRig::restart() {
    if (sound) sound->dispose();
    // The store points at the rig's own stored choices, which is how they survive the replaced
    // controller.
    sound =
        std::make_shared<SoundController>(services_, std::make_unique<MemoryChoiceStore>(&stored));
}

std::shared_ptr<Container> SoundRig::makeScreen(const std::string& name) {
    auto screen = std::make_shared<Container>();
    screen->name = name;
    // Covers the whole 1280 x 720 stage, so a tap beside the switches still hits the screen.
    auto background = std::make_shared<Shape>();
    background->shapeWidth = 1280;
    background->shapeHeight = 720;
    screen->addChild(background);
    stage->addChild(screen);
    return screen;
}

void SoundRig::tapAt(Point p) {
    stage->pointerDown(p);
    stage->pointerUp(p);
}

void SoundRig::tapPiece(const BtSoundScreenPtr& button) {
    // A failed assertion leaves only this function; the calling test goes on without the tap.
    ASSERT_TRUE(button->onStage()) << "the switch is not on the stage";
    Rect r = button->bounds();
    ASSERT_FALSE(r.empty()) << "the switch has no art";
    // bounds() is in the parent's coordinates, so the parent converts the centre to stage
    // coordinates.
    Point centre = button->parent()->localToGlobal({r.x + r.width / 2, r.y + r.height / 2});
    tapAt(centre);
}

void SoundRig::tapMusicButton() {
    tapPiece(sound->btSound());
}

void SoundRig::tapEffectsButton() {
    tapPiece(sound->btSoundEffect());
}

int SoundRig::lastChannelOf(const std::string& name) const {
    auto plays = audio.playsOf(name);
    // -1 stands for a sound that was never played.
    return plays.empty() ? -1 : plays.back().channel;
}

std::vector<std::string> SoundRig::playingSounds() const {
    std::vector<std::string> names;
    for (int channel : audio.playingChannels())
        names.push_back(audio.soundOn(channel));
    return names;
}

} // namespace tribolan::test
