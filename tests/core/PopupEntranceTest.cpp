// A pop-up's entrance: the card grows about its centre from 90 % to its full size with
// an ease-out over its time, takes taps from the start, and ends exactly at its rest.

#include "core/PopupEntrance.h"
#include "core/StageEntrance.h"
#include "platform/display/Container.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/time/Clock.h"
#include "platform/time/Scheduler.h"

#include <gtest/gtest.h>

namespace tribolan {
namespace {

// Puts a 600 x 300 card at (340, 210), so its centre rests at (340 + 300, 210 + 150) = (640, 360).
// Time moves only through frame(), which makes each step of the entrance exact.
class PopupEntranceTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto body = std::make_shared<Shape>();
        body->shapeWidth = 600;
        body->shapeHeight = 300;
        card->addChild(body);
        card->x = 340;
        card->y = 210;
        dimmer->alpha = 1;
        stage->addChild(dimmer);
        stage->addChild(card);
    }
    // The clock moves first, because the update has to see the new time.
    void frame(int64_t ms) {
        clock.advance(ms);
        scheduler.update();
    }
    // The card's centre on the stage.
    Point centre() const { return card->localToGlobal({300, 150}); }

    // Declaration order matters: the scheduler is built on the clock, so the clock comes first.
    // The entrance is last and is therefore destroyed before the objects it plays on.
    VirtualClock clock;
    Scheduler scheduler{clock};
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::shared_ptr<Container> card = std::make_shared<Container>();
    std::shared_ptr<Shape> dimmer = std::make_shared<Shape>();
    PopupEntrance entrance;
};

TEST_F(PopupEntranceTest, TheCardGrowsFromNinetyPercentToItsSizeEasingOut) {
    entrance.play(&scheduler, card, dimmer);
    // The scales follow 0.9 + 0.1 x (1 - (1 - t)^2) with t = atMs / 200. At 50 ms t is 0.25, which
    // gives 0.9 + 0.1 x 0.4375 = 0.94375.
    struct Case {
        int64_t atMs;
        float scale;
    };
    // An ease-out covers three quarters of the way in the first half of the time.
    const Case cases[] = {{0, 0.9f}, {50, 0.94375f}, {100, 0.975f}, {150, 0.99375f}, {200, 1}};
    int64_t now = 0;
    for (const Case& c : cases) {
        // The table holds times since the start, while frame() takes a step, so the previous time
        // is subtracted. The first step is 0 ms and checks the starting scale.
        frame(c.atMs - now);
        now = c.atMs;
        EXPECT_NEAR(card->scaleX, c.scale, 1e-4) << "at " << c.atMs << " ms";
        EXPECT_FLOAT_EQ(card->scaleY, card->scaleX);
        // Keeping the centre still means moving the card as it grows: at scale 0.9, x has to be
        // 340 + 300 x 0.1 = 370.
        EXPECT_NEAR(centre().x, 640, 1e-3) << "the centre moved, at " << c.atMs << " ms";
        EXPECT_NEAR(centre().y, 360, 1e-3) << "the centre moved, at " << c.atMs << " ms";
    }
    EXPECT_FALSE(entrance.running());
    EXPECT_FLOAT_EQ(card->x, 340);
    EXPECT_FLOAT_EQ(card->y, 210);
    EXPECT_FLOAT_EQ(card->alpha, 1);
    EXPECT_FLOAT_EQ(dimmer->alpha, 1);
    // A finished entrance leaves no task behind in the scheduler.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(PopupEntranceTest, TheCardTakesTapsFromItsFirstFrame) {
    entrance.play(&scheduler, card, dimmer);
    // No frame has run yet, so play() itself must set the starting look.
    EXPECT_GT(card->alpha, 0.4f) << "a card that takes taps is seen";
    EXPECT_LT(dimmer->alpha, 0.01f) << "the veil darkens with the card";
    // The hit lands on the shape inside the card, hence the check on its parent.
    EXPECT_EQ(stage->hitTest({640, 360})->parent(), card.get());
}

TEST_F(PopupEntranceTest, PlayingAgainStartsFromTheRestNotFromHalfWay) {
    // A rest scale other than 1 shows that the entrance returns to the card's own scale, not to a
    // fixed one.
    card->scaleX = card->scaleY = 1.5f;
    entrance.play(&scheduler, card);
    frame(60);
    // At 60 ms the card is still below 1.5. The second play() must keep the rest of the first one,
    // or the card would end too small and out of place.
    entrance.play(&scheduler, card);
    frame(PopupEntrance::kDurationMs);
    EXPECT_FLOAT_EQ(card->scaleX, 1.5f) << "the second entrance took a half-grown card as its rest";
    EXPECT_FLOAT_EQ(card->x, 340);
    EXPECT_FLOAT_EQ(card->y, 210);
}

TEST_F(PopupEntranceTest, WithoutASchedulerTheCardSimplyAppears) {
    // A null scheduler is allowed: nothing is animated and the rest values hold at once.
    entrance.play(nullptr, card, dimmer);
    EXPECT_FLOAT_EQ(card->scaleX, 1);
    EXPECT_FLOAT_EQ(card->alpha, 1);
    EXPECT_FLOAT_EQ(dimmer->alpha, 1);
}

// A dialog that grows in by itself each time it is shown.
class Dialog : public Container {
public:
    // The entrance gets a reference to its own dialog. As a member it is destroyed before the
    // Container base, so that reference does not outlive the base.
    explicit Dialog(Scheduler* scheduler) : entrance_(*this, scheduler) {}

private:
    StageEntrance entrance_;
};

TEST_F(PopupEntranceTest, ADialogGrowsInEachTimeItComesOntoTheStage) {
    auto dialog = std::make_shared<Dialog>(&scheduler);
    dialog->addChild(std::make_shared<Shape>());
    for (int showing = 1; showing <= 2; ++showing) {
        // Nothing calls play() here: being added to the stage starts the entrance, and taking the
        // dialog off lets the next showing start from the small scale again.
        stage->addChild(dialog);
        EXPECT_FLOAT_EQ(dialog->scaleX, PopupEntrance::kStartScale) << "showing " << showing;
        frame(PopupEntrance::kDurationMs);
        EXPECT_FLOAT_EQ(dialog->scaleX, 1) << "showing " << showing;
        dialog->removeFromParent();
    }
    auto plain = std::make_shared<Dialog>(nullptr);
    stage->addChild(plain);
    EXPECT_FLOAT_EQ(plain->scaleX, 1) << "without a scheduler a dialog simply appears";
}

} // namespace
} // namespace tribolan
