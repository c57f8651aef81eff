/*
 * Checks that a callback wrapped by whileLive() runs only for a screen that still exists and has
 * not been disposed. The tests end a screen's life by a view change, by dropping its owner, and by
 * dropping the owner from inside the callback.
 */
#include "core/ScreenController.h"
#include "core/Constants.h"
#include "core/Engine.h"
#include "core/Singleton.h"

#include <gtest/gtest.h>

namespace tribolan {
namespace {

class Probe : public ScreenController {
public:
    using ScreenController::ScreenController;
    // Counts calls, so a test can tell that the view change disposed the screen exactly once.
    void dispose() override { ++disposals; }
    int disposals = 0;
};

class ScreenControllerTest : public ::testing::Test {
protected:
    void SetUp() override { Singleton::resetForTests(); }
    std::shared_ptr<Engine> engine = Engine::create({}, {}, {});
};

TEST_F(ScreenControllerTest, AReplyRunsOnlyWhileTheScreenIsThereAndNotDisposed) {
    auto screen = std::make_shared<Probe>(*engine);
    int replies = 0;
    auto reply = screen->whileLive([&](int value) { replies += value; });
    reply(1);
    EXPECT_EQ(replies, 1);

    engine->dispatchEvent(Constants::CHANGE_VIEW);
    EXPECT_EQ(screen->disposals, 1);
    // If this ran, the sum would be 11.
    reply(10);
    EXPECT_EQ(replies, 1) << "a disposed screen heard a reply";

    auto other = std::make_shared<Probe>(*engine);
    auto late = other->whileLive([&] { ++replies; });
    other.reset();
    late();
    EXPECT_EQ(replies, 1) << "a screen that has gone heard a reply";
}

TEST_F(ScreenControllerTest, TheScreenOutlivesAReplyThatDropsItsLastOwner) {
    auto screen = std::make_shared<Probe>(*engine);
    std::weak_ptr<Probe> weak = screen;
    bool aliveAfterDrop = false;
    auto reply = screen->whileLive([&] {
        // The wrapper must hold the screen for the length of the call, or it would be destroyed
        // here, in the middle of its own reply.
        screen.reset();
        aliveAfterDrop = !weak.expired();
    });
    reply();
    EXPECT_TRUE(aliveAfterDrop);
    // The wrapped reply still exists at this point, so it must not own the screen between calls.
    EXPECT_TRUE(weak.expired());
}

} // namespace
} // namespace tribolan
