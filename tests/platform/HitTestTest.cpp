/*
 * Checks which object a point on the stage hits, by comparing the name of the object found.
 * Objects are mostly plain rectangles added from back to front, so a later one covers an earlier
 * one. The tests change visibility, mouse flags or the transform on objects already in the tree
 * and ask again at once, since the hit test works from the current values.
 */
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

#include <gtest/gtest.h>

namespace tribolan {
namespace {

ShapePtr rect(const std::string& name, float x, float y, float w, float h) {
    auto s = std::make_shared<Shape>();
    s->name = name;
    s->x = x;
    s->y = y;
    s->shapeWidth = w;
    s->shapeHeight = h;
    return s;
}

ContainerPtr group(const std::string& name) {
    auto c = std::make_shared<Container>();
    c->name = name;
    return c;
}

class HitTestTest : public ::testing::Test {
protected:
    /// A name for the object hit at a point ("stage" when nothing is).
    std::string hitAt(float x, float y) {
        // A null result becomes "stage", so a miss can be compared like a hit; no test object may
        // carry that name.
        auto hit = stage->hitTest({x, y});
        return hit ? hit->name : "stage";
    }

    StagePtr stage = std::make_shared<Stage>();
};

TEST_F(HitTestTest, TopmostObjectWinsDepthFirst) {
    auto back = stage->addChild(rect("back", 0, 0, 100, 100));
    auto panel = std::static_pointer_cast<Container>(stage->addChild(group("panel")));
    panel->addChild(rect("low", 10, 10, 50, 50));
    panel->addChild(rect("high", 30, 30, 50, 50));

    // "low" covers 10 to 60 and "high" 30 to 80 both ways: (40, 40) lies in both and goes to the
    // later one, (15, 15) only in "low". At (90, 90) the panel has no child, so the hit falls
    // through to "back".
    EXPECT_EQ(hitAt(40, 40), "high");
    EXPECT_EQ(hitAt(15, 15), "low");
    EXPECT_EQ(hitAt(90, 90), "back");
    EXPECT_EQ(hitAt(500, 500), "stage");
    EXPECT_EQ(hitAt(100, 50), "stage"); // right edge is outside
}

TEST_F(HitTestTest, VisibilityMouseEnabledAndOpacityRules) {
    stage->addChild(rect("behind", 0, 0, 100, 100));
    auto front = stage->addChild(rect("front", 0, 0, 100, 100));

    front->alpha = 0;
    EXPECT_EQ(hitAt(50, 50), "front") << "opacity 0 still takes taps";
    front->visible = false;
    EXPECT_EQ(hitAt(50, 50), "behind");
    front->visible = true;
    front->mouseEnabled = false;
    EXPECT_EQ(hitAt(50, 50), "behind");
}

TEST_F(HitTestTest, InvisibleContainerHidesItsChildren) {
    stage->addChild(rect("behind", 0, 0, 100, 100));
    auto panel = std::static_pointer_cast<Container>(stage->addChild(group("panel")));
    panel->addChild(rect("child", 0, 0, 100, 100));
    // The container's own flag shuts out the whole branch, although the child is still marked
    // visible.
    panel->visible = false;

    EXPECT_EQ(hitAt(50, 50), "behind");
}

TEST_F(HitTestTest, ContainerWithMouseEnabledFalseStillLetsChildrenTakeHits) {
    auto panel = std::static_pointer_cast<Container>(stage->addChild(group("panel")));
    panel->addChild(rect("child", 0, 0, 100, 100));
    // This flag speaks for the container alone; mouseChildren is the one that governs what lies
    // inside it.
    panel->mouseEnabled = false;

    EXPECT_EQ(hitAt(50, 50), "child");
}

TEST_F(HitTestTest, ContainerWithMouseChildrenFalseTakesItsDescendantsHits) {
    stage->addChild(rect("behind", 0, 0, 300, 300));
    auto button = std::static_pointer_cast<Container>(stage->addChild(group("button")));
    auto inner = std::static_pointer_cast<Container>(button->addChild(group("inner")));
    auto caption = inner->addChild(rect("caption", 10, 10, 50, 20));
    caption->mouseEnabled = false; // does not matter: the container takes the hit
    auto hidden = inner->addChild(rect("hidden", 200, 200, 50, 50));
    hidden->visible = false;
    // From here on the button answers for the area its visible descendants cover, at any depth,
    // and they are no longer returned themselves.
    button->mouseChildren = false;

    EXPECT_EQ(hitAt(20, 20), "button");
    EXPECT_EQ(hitAt(210, 210), "behind") << "an invisible child gives the container no area";
    // With both flags off neither the button nor its contents can take the hit, so it passes to
    // the object behind.
    button->mouseEnabled = false;
    EXPECT_EQ(hitAt(20, 20), "behind");
}

TEST_F(HitTestTest, ScaledAndRotatedObjectsHitByTheirTransformedShape) {
    auto scaled = stage->addChild(rect("scaled", 100, 100, 10, 10));
    scaled->scaleX = 4; // covers x 100..140
    auto turned = stage->addChild(rect("turned", 300, 100, 100, 10));
    // The turn is about the object's own origin, so local (x, y) lands at (300 - y, 100 + x).
    turned->rotation = 90; // its long side now points down: x 290..300, y 100..200

    EXPECT_EQ(hitAt(135, 105), "scaled");
    EXPECT_EQ(hitAt(145, 105), "stage");
    // Taken back to local space this point is (80, 5), inside the 100 by 10 rectangle.
    EXPECT_EQ(hitAt(295, 180), "turned");
    EXPECT_EQ(hitAt(350, 105), "stage") << "the unrotated extent must not count";
}

TEST_F(HitTestTest, SquashedObjectTakesNoHit) {
    auto flat = stage->addChild(rect("flat", 0, 0, 100, 100));
    // A scale of zero has no inverse, so a stage point cannot be taken back to local space; even
    // the object's own origin must miss.
    flat->scaleY = 0;
    EXPECT_EQ(hitAt(0, 0), "stage");
}

TEST_F(HitTestTest, TextFieldHitsByItsBox) {
    auto field = std::make_shared<TextField>();
    field->name = "field";
    field->x = 50;
    // No text is set, so the hit can only come from the box, x 50 to 150 and y 0 to 30.
    field->setBoxSize(100, 30);
    stage->addChild(field);

    EXPECT_EQ(hitAt(60, 10), "field");
    EXPECT_EQ(hitAt(60, 40), "stage");
}

} // namespace
} // namespace tribolan
