/*
 * Checks how the screens' static SoundSystem calls create, reuse or do without a controller. The
 * fixture installs a factory that builds a recording double, and the tests compare the strings it
 * logged with the expected operations in order. Controller and factory outlive a single test, so
 * both are reset around each one.
 */
#include "core/SoundSystem.h"
#include "core/Singleton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tribolan {
namespace {

// Records which operation the screens reached for.
class CallLog : public SoundSystem {
public:
    std::vector<std::string> calls;
    void resetAllSound() override { calls.push_back("reset"); }
    void shutDownAllSound() override { calls.push_back("shutDown"); }
    bool isPlaying() const override { return true; }
    // Logs the music and x cut to an int, so {737, 80} with BgHome gives "setup BgHome 737"; y and
    // the container go unchecked.
    void setup(const std::shared_ptr<Container>&, Point p, const std::string& music) override {
        calls.push_back("setup " + music + " " + std::to_string(int(p.x)));
    }
    void changeScreen(const std::shared_ptr<Container>&, Point p) override {
        calls.push_back("changeScreen " + std::to_string(int(p.x)));
    }
    // These overrides log nothing, so a test cannot tell whether they were called.
    void changeSound(const std::string&) override {}
    void stopAllTriggers() override {}
    void stopAllTriggers(const Event&) override {}
    void hideSounds() override {}
    void showSounds() override {}
    void dispose() override {}
};

class SoundSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        Singleton::resetForTests();
        SoundSystem::setFactory([this] {
            ++made;
            auto log = std::make_shared<CallLog>();
            last = log.get();
            return log;
        });
    }
    void TearDown() override {
        // The factory captured this fixture, so it must be replaced before the fixture is
        // destroyed.
        SoundSystem::setFactory({});
        Singleton::resetForTests();
    }
    int made = 0;
    // Non-owning: valid only while something else holds the controller the factory returned.
    CallLog* last = nullptr;
    std::shared_ptr<Container> screen = std::make_shared<Container>();
};

TEST_F(SoundSystemTest, TheFirstScreenMakesTheControllerAndLaterOnesReuseIt) {
    EXPECT_EQ(SoundSystem::current(), nullptr);
    SoundSystem::setupOn(screen, {737, 80}, SoundSystem::kHomeMusic);
    SoundSystem::setupOn(screen, {1060, 510}, SoundSystem::kLevel1Music);
    EXPECT_EQ(made, 1);
    ASSERT_EQ(SoundSystem::current(), last);
    EXPECT_EQ(last->calls, (std::vector<std::string>{"setup BgHome 737", "setup GameLvl1 1060"}));
}

TEST_F(SoundSystemTest, TheCategoryScreenStartsTheHomeMusicOnlyWhenNoControllerExists) {
    SoundSystem::changeOrCreate(screen, {1140, 500}, SoundSystem::kHomeMusic);
    // Same arguments, but a controller now exists, so only the position is passed on and no music
    // name is logged.
    SoundSystem::changeOrCreate(screen, {1140, 500}, SoundSystem::kHomeMusic);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(last->calls, (std::vector<std::string>{"setup BgHome 1140", "changeScreen 1140"}));
}

TEST_F(SoundSystemTest, WithoutAFactoryTheScreensPlayNoSound) {
    // Replaces the factory from SetUp with an empty one; setupOn must then return without a
    // controller to call.
    SoundSystem::setFactory({});
    SoundSystem::setupOn(screen, {737, 80}, SoundSystem::kHomeMusic);
    EXPECT_EQ(SoundSystem::obtain(), nullptr);
}

} // namespace
} // namespace tribolan
