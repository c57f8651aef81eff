/*
 * Calls the stage's input methods directly, in stage coordinates and with no window, and compares
 * the order of the events that listeners report. A press picks the object under the point and its
 * event climbs through the parents to the stage. Clicks depend on a press followed by a release,
 * and typing depends on the focus left by an earlier tap, so the order of calls matters in these
 * tests. The fixture's log records which listener ran, while lastTarget records which object was
 * hit.
 */
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tribolan {
namespace {

/// A stage with a panel holding a card (0..100 square) holding a badge (10..30 square),
/// and a separate target beside them; every listener appends "<type>@<object>" to log.
class StageInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        panel->name = "panel";
        card->name = "card";
        card->shapeWidth = card->shapeHeight = 100;
        cardGroup->name = "cardGroup";
        badge->name = "badge";
        badge->x = badge->y = 10;
        badge->shapeWidth = badge->shapeHeight = 20;
        beside->name = "beside";
        beside->x = 200;
        beside->shapeWidth = beside->shapeHeight = 50;
        cardGroup->addChild(card);
        // Added after the card and so on top of it: (15, 15) lies within both, and the badge is
        // the one hit.
        cardGroup->addChild(badge);
        panel->addChild(cardGroup);
        stage->addChild(panel);
        stage->addChild(beside);
    }

    // The label and type are captured by value because the listener outlives this call. The label
    // names the object listened on, which differs from e.target once an event has bubbled.
    void listen(DisplayObject& object, const std::string& label, const std::string& type) {
        subs += object.addEventListener(type, [this, label, type](const Event& e) {
            log.push_back(type + "@" + label);
            lastTarget = e.target;
        });
    }
    // The card gets no listener, so a press on its bare area would show up in the log from
    // cardGroup upward.
    void listenAll(const std::string& type) {
        listen(*badge, "badge", type);
        listen(*cardGroup, "cardGroup", type);
        listen(*panel, "panel", type);
        listen(*stage, "stage", type);
        listen(*beside, "beside", type);
    }
    // Press and release at one point, which is enough for a click and for moving the focus.
    void tap(Point p) {
        stage->pointerDown(p);
        stage->pointerUp(p);
    }

    StagePtr stage = std::make_shared<Stage>();
    ContainerPtr panel = std::make_shared<Container>();
    ContainerPtr cardGroup = std::make_shared<Container>();
    ShapePtr card = std::make_shared<Shape>();
    ShapePtr badge = std::make_shared<Shape>();
    ShapePtr beside = std::make_shared<Shape>();
    Subscriptions subs;
    std::vector<std::string> log;
    const EventDispatcher* lastTarget = nullptr;
};

TEST_F(StageInputTest, PointerEventsBubbleFromTheTargetUpToTheStage) {
    listenAll(events::MOUSE_DOWN);
    stage->pointerDown({15, 15});
    EXPECT_EQ(log, (std::vector<std::string>{"mouseDown@badge", "mouseDown@cardGroup",
                                             "mouseDown@panel", "mouseDown@stage"}));
    EXPECT_EQ(lastTarget, badge.get()) << "target stays the object that was hit";

    log.clear();
    // Nothing lies at this point, so the stage itself becomes the target and the chain has one
    // entry.
    stage->pointerDown({600, 600});
    EXPECT_EQ(log, (std::vector<std::string>{"mouseDown@stage"}));
    EXPECT_EQ(lastTarget, stage.get());
}

TEST_F(StageInputTest, StopPropagationEndsTheChainAfterTheCurrentObject) {
    listenAll(events::MOUSE_DOWN);
    subs += cardGroup->addEventListener(events::MOUSE_DOWN,
                                        [](const Event& e) { e.stopPropagation(); });
    // Registered after the listener that stops the event, yet on the same object, so it still
    // runs. Only the panel and the stage are cut off.
    listen(*cardGroup, "cardGroup again", events::MOUSE_DOWN);

    stage->pointerDown({15, 15});

    EXPECT_EQ(log, (std::vector<std::string>{"mouseDown@badge", "mouseDown@cardGroup",
                                             "mouseDown@cardGroup again"}));
}

TEST_F(StageInputTest, BubbleChainIsFixedBeforeAnyListenerRuns) {
    listenAll(events::MOUSE_DOWN);
    // The badge's listener takes the whole card off the stage and drops it.
    subs += badge->addEventListener(events::MOUSE_DOWN, [this](const Event&) {
        // This gives up the panel's reference and the next line the fixture's. The dispatch must
        // hold its own, or cardGroup would be gone before its turn in the chain.
        cardGroup->removeFromParent();
        cardGroup.reset();
    });

    stage->pointerDown({15, 15});

    EXPECT_EQ(log, (std::vector<std::string>{"mouseDown@badge", "mouseDown@cardGroup",
                                             "mouseDown@panel", "mouseDown@stage"}));
}

TEST_F(StageInputTest, ClickNeedsTheReleaseOnThePressedObjectOrInsideIt) {
    struct Case {
        const char* what;
        Point press, release;
        std::vector<std::string> clicks;
    };
    // In the last case the press hits the stage itself. The badge lies inside the stage, so
    // releasing there still clicks, but only for the stage: the event goes to the pressed object,
    // not to the one under the release.
    const Case cases[] = {
        {"same object",
         {15, 15},
         {16, 16},
         {"click@badge", "click@cardGroup", "click@panel", "click@stage"}},
        {"released on another object", {15, 15}, {210, 10}, {}},
        {"released on the background", {15, 15}, {600, 600}, {}},
        {"press on the background, release anywhere", {600, 600}, {15, 15}, {"click@stage"}},
    };
    listenAll(events::CLICK);
    // The cases share one stage, so a press that came to nothing must not leave a click behind for
    // the next pair.
    for (const Case& c : cases) {
        log.clear();
        stage->pointerDown(c.press);
        stage->pointerUp(c.release);
        EXPECT_EQ(log, c.clicks) << c.what;
    }
}

/// A container that takes hits on its own area too (as a scroll pane does).
class Pad : public Container {
public:
    // Without this the press at (450, 50), which is (50, 50) inside the pad, would miss the
    // 20-wide child and fall through to the stage.
    bool hitTestLocal(Point local) const override { return Rect{0, 0, 100, 100}.contains(local); }
};

TEST_F(StageInputTest, ReleaseOnADescendantOfThePressedContainerClicksTheContainer) {
    auto pad = std::make_shared<Pad>();
    pad->x = 400;
    auto key = pad->addChild(std::make_shared<Shape>());
    // addChild hands back a display object, and the size fields belong to Shape, hence the cast.
    auto shape = std::static_pointer_cast<Shape>(key);
    shape->shapeWidth = shape->shapeHeight = 20;
    stage->addChild(pad);
    listen(*pad, "pad", events::CLICK);
    listen(*key, "key", events::CLICK);

    stage->pointerDown({450, 50}); // the pad itself
    // The release is at (5, 5) within the child, which is inside the pressed pad, so the pad is
    // clicked and the child's listener stays silent.
    stage->pointerUp({405, 5});    // its child

    EXPECT_EQ(log, (std::vector<std::string>{"click@pad"}));
    EXPECT_EQ(lastTarget, pad.get());

    log.clear();
    stage->pointerDown({405, 5}); // the child, released on its parent: no click
    stage->pointerUp({450, 50});
    EXPECT_TRUE(log.empty());
}

TEST_F(StageInputTest, CancelledPressMakesNoClick) {
    listenAll(events::CLICK);
    stage->pointerDown({15, 15});
    // Falls between press and release, so the release at the very same point finds no press to
    // complete.
    stage->cancelClick();
    stage->pointerUp({15, 15});
    EXPECT_TRUE(log.empty());
}

TEST_F(StageInputTest, OverAndOutFollowTheHoveredObject) {
    listen(*badge, "badge", events::MOUSE_OVER);
    listen(*badge, "badge", events::MOUSE_OUT);
    listen(*beside, "beside", events::MOUSE_OVER);
    listen(*beside, "beside", events::MOUSE_OUT);

    stage->pointerMove({15, 15});
    stage->pointerMove({16, 16}); // same object: nothing
    stage->pointerMove({210, 10});
    stage->pointerMove({600, 600});

    EXPECT_EQ(log, (std::vector<std::string>{"mouseOver@badge", "mouseOut@badge",
                                             "mouseOver@beside", "mouseOut@beside"}));
    // The background counts as hovering over nothing, whereas a press there has the stage as its
    // target.
    EXPECT_EQ(stage->hovered(), nullptr);
}

TEST_F(StageInputTest, WheelBubblesWithItsDelta) {
    int delta = 0;
    // Listens on the panel, two levels above the badge under the pointer, so the delta has to
    // survive the bubbling.
    subs += panel->addEventListener(events::MOUSE_WHEEL, [&](const Event& e) {
        delta = e.wheelDelta;
        EXPECT_TRUE(e.bubbles);
    });
    stage->wheel({15, 15}, -3);
    EXPECT_EQ(delta, -3);
}

TEST_F(StageInputTest, KeyDownReportsWhetherAListenerPreventedTheDefault) {
    Key seen = Key::Other;
    subs += stage->addEventListener(events::KEY_DOWN, [&](const Event& e) {
        seen = e.key;
        if (e.key == Key::Back) e.preventDefault();
    });
    // The result is true when a listener prevented the default, which tells the caller to leave
    // out its own action. Enter is not prevented and gives false.
    EXPECT_TRUE(stage->keyDown(Key::Back));
    EXPECT_EQ(seen, Key::Back);
    EXPECT_FALSE(stage->keyDown(Key::Enter));
}

TEST_F(StageInputTest, TypingGoesToTheInputFieldTappedLast) {
    auto field = std::make_shared<TextField>();
    field->type = TextFieldType::Input;
    field->x = 400;
    // Sets the box to x 400 to 600 and y 0 to 40, which contains the tap at (410, 10).
    field->setBoxSize(200, 40);
    stage->addChild(field);
    int changes = 0;
    subs += field->addEventListener(events::TEXT_CHANGE, [&](const Event&) { ++changes; });

    stage->textInput("lost"); // nothing has the focus yet
    tap({410, 10});
    EXPECT_EQ(stage->focus(), field);
    stage->textInput("olá");
    // Removes one whole letter, though the accented one takes two bytes in UTF-8: "olá" becomes
    // "ol", and the "e" makes "ole".
    stage->keyDown(Key::Backspace);
    stage->textInput("e");
    EXPECT_EQ(field->text(), "ole");
    // One change each for the text, the Backspace and the final letter; the text sent before there
    // was a focus does not count.
    EXPECT_EQ(changes, 3);

    tap({600, 600}); // a tap elsewhere takes the focus away
    stage->textInput("x");
    EXPECT_EQ(field->text(), "ole");
}

TEST_F(StageInputTest, DynamicFieldTakesNoFocus) {
    // The type keeps its default, so a tap at the point that focused the input field above leaves
    // the focus empty.
    auto label = std::make_shared<TextField>();
    label->x = 400;
    stage->addChild(label);
    tap({410, 10});
    EXPECT_EQ(stage->focus(), nullptr);
}

TEST_F(StageInputTest, EnterFrameAndActivationAreRaisedOnTheStage) {
    listen(*stage, "stage", events::ENTER_FRAME);
    listen(*stage, "stage", events::ACTIVATE);
    listen(*stage, "stage", events::DEACTIVATE);
    // No activate is needed before the first deactivate for its event to be raised.
    stage->deactivate();
    stage->activate();
    stage->enterFrame();
    EXPECT_EQ(log,
              (std::vector<std::string>{"deactivate@stage", "activate@stage", "enterFrame@stage"}));
}

} // namespace
} // namespace tribolan
