/*
 * Exercises the display tree through its public calls: child order, parent links, name search,
 * stage notifications, bounds and coordinate conversion. Trees are built from small named objects,
 * so the order checks can compare lists of names instead of pointers. Shared pointers own the
 * objects while the parent is a plain pointer back, which is why several tests hold on to a child
 * after it has left its container. Stage tests put a Stage at the root and log or count the events
 * raised as branches enter and leave it.
 */
#include "platform/display/Container.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tribolan {
namespace {

DisplayObjectPtr named(const std::string& name) {
    auto o = std::make_shared<DisplayObject>();
    o->name = name;
    return o;
}

ContainerPtr box(const std::string& name) {
    auto c = std::make_shared<Container>();
    c->name = name;
    return c;
}

// Lists the names by rising index, so the first entry is the backmost child and the last one is on
// top.
std::vector<std::string> names(const Container& c) {
    std::vector<std::string> out;
    for (const auto& child : c.children())
        out.push_back(child->name);
    return out;
}

TEST(ContainerTest, KeepsDepthOrderAndReordersChildren) {
    Container c;
    auto a = c.addChild(named("a"));
    auto b = c.addChild(named("b"));
    c.addChildAt(named("front"), 99); // past the end: on top
    c.addChildAt(named("back"), 0);
    EXPECT_EQ(names(c), (std::vector<std::string>{"back", "a", "b", "front"}));

    // The index counts the list without the moved child: taking "a" out leaves three, and 3 then
    // puts it at the end.
    c.setChildIndex(a.get(), 3);
    EXPECT_EQ(names(c), (std::vector<std::string>{"back", "b", "front", "a"}));
    c.addChild(b); // already a child: moves to the front
    EXPECT_EQ(names(c), (std::vector<std::string>{"back", "front", "a", "b"}));
    EXPECT_EQ(c.getChildIndex(b.get()), 3);
    EXPECT_EQ(c.getChildByName("front"), c.getChildAt(1));
    // Four children fill the indices 0 to 3, so 4 is the first one out of range; it gives null and
    // does not throw.
    EXPECT_EQ(c.getChildAt(4), nullptr);
}

TEST(ContainerTest, AddingAChildOfAnotherParentMovesIt) {
    auto first = box("first");
    auto second = box("second");
    auto child = first->addChild(named("child"));

    // Nothing removes the child from its old parent beforehand, so addChild itself has to detach
    // it.
    second->addChild(child);

    EXPECT_EQ(first->numChildren(), 0u);
    EXPECT_EQ(child->parent(), second.get());
}

TEST(ContainerTest, RemovingReturnsTheChildOrNothing) {
    Container c, other;
    auto a = c.addChild(named("a"));
    auto stranger = other.addChild(named("s"));

    // A failed removal must leave the stranger linked to its real parent, not just return null.
    EXPECT_EQ(c.removeChild(stranger.get()), nullptr);
    EXPECT_EQ(stranger->parent(), &other);
    EXPECT_EQ(c.removeChild(a.get()), a);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(c.removeChildAt(0), nullptr);
}

TEST(ContainerTest, RefusesToPutAContainerInsideItself) {
    auto outer = box("outer");
    auto inner = box("inner");
    outer->addChild(inner);

    // Accepting this would close a ring, outer to inner to outer, where a walk up the parents
    // never ends and the shared pointers keep each other alive.
    EXPECT_EQ(inner->addChild(outer), nullptr);
    EXPECT_EQ(outer->addChild(outer), nullptr);
    EXPECT_EQ(outer->parent(), nullptr);
}

TEST(ContainerTest, ChildOutlivingItsContainerHasNoParent) {
    DisplayObjectPtr child;
    {
        auto c = box("c");
        child = c->addChild(named("kept"));
    }
    // Only the child's shared pointer survived the block, so the container must have cleared the
    // back pointer while it was being destroyed.
    EXPECT_EQ(child->parent(), nullptr);
}

TEST(ContainerTest, FindsDescendantsDepthFirst) {
    auto root = box("root");
    auto left = box("left");
    auto deep = box("target"); // deep inside the first branch
    left->addChild(box("x"));
    // getChildAt returns the base type, so the cast is needed to reach addChild; it holds because
    // "x" was made by box().
    std::static_pointer_cast<Container>(left->getChildAt(0))->addChild(deep);
    root->addChild(left);
    auto shallow = root->addChild(named("target"));

    // The deep match lies three levels down and the shallow one just one, yet the deep one comes
    // first because the left branch is searched to its end before the next sibling.
    EXPECT_EQ(root->findDescendant("target"), deep);
    EXPECT_EQ(root->findDescendant("missing"), nullptr);
    std::vector<DisplayObjectPtr> all;
    root->findAllDescendants("target", all);
    EXPECT_EQ(all, (std::vector<DisplayObjectPtr>{deep, shallow}));
    EXPECT_TRUE(root->contains(deep.get()));
    EXPECT_FALSE(left->contains(shallow.get()));
}

TEST(ContainerTest, StageEventsReachEveryObjectEnteringOrLeaving) {
    auto stage = std::make_shared<Stage>();
    auto branch = box("branch");
    auto leaf = branch->addChild(named("leaf"));
    std::vector<std::string> log;
    Subscriptions subs;
    // The cast gives both list entries one type, without which the loop's list could not be
    // deduced.
    for (auto* o : {static_cast<DisplayObject*>(branch.get()), leaf.get()}) {
        // The object pointer is captured by value because the loop variable changes on each pass,
        // while the log is shared by reference.
        subs += o->addEventListener(events::ADDED_TO_STAGE,
                                    [&log, o](const Event&) { log.push_back("+" + o->name); });
        subs += o->addEventListener(events::REMOVED_FROM_STAGE,
                                    [&log, o](const Event&) { log.push_back("-" + o->name); });
    }

    auto offStage = box("off");
    offStage->addChild(branch); // not on a stage: nothing
    EXPECT_TRUE(log.empty());

    stage->addChild(branch);
    EXPECT_TRUE(leaf->onStage());
    // The branch has already moved to the stage, so offStage arrives empty and adds nothing to the
    // log.
    stage->addChild(offStage);
    offStage->addChild(branch); // a move on the stage leaves and enters again
    branch->removeFromParent();
    // Four pairs: entering, then leaving and entering for the move, then leaving for good. In each
    // pair the parent is told before its child.
    EXPECT_EQ(log, (std::vector<std::string>{"+branch", "+leaf", "-branch", "-leaf", "+branch",
                                             "+leaf", "-branch", "-leaf"}));
    EXPECT_EQ(leaf->stage(), nullptr);
}

TEST(ContainerTest, ListenerThatRemovesASiblingDuringAddedToStageIsRespected) {
    auto stage = std::make_shared<Stage>();
    auto group = box("group");
    auto first = group->addChild(named("first"));
    auto second = group->addChild(named("second"));
    int secondAdded = 0;
    auto h1 = first->addEventListener(events::ADDED_TO_STAGE,
                                      [&](const Event&) { group->removeChild(second.get()); });
    auto h2 =
        second->addEventListener(events::ADDED_TO_STAGE, [&](const Event&) { ++secondAdded; });

    // The listener of "first" runs halfway through this notification and takes "second" away
    // before its turn, so the walk must check again who is still on the stage.
    stage->addChild(group);

    EXPECT_EQ(secondAdded, 0);
    EXPECT_FALSE(second->onStage());
}

TEST(ContainerTest, RemoveChildrenRaisesRemovedOnEach) {
    auto stage = std::make_shared<Stage>();
    auto a = stage->addChild(named("a"));
    auto b = stage->addChild(named("b"));
    int removed = 0;
    auto ha = a->addEventListener(events::REMOVED_FROM_STAGE, [&](const Event&) { ++removed; });
    auto hb = b->addEventListener(events::REMOVED_FROM_STAGE, [&](const Event&) { ++removed; });

    stage->removeChildren();

    EXPECT_EQ(removed, 2);
    EXPECT_EQ(stage->numChildren(), 0u);
    EXPECT_EQ(a->parent(), nullptr);
}

TEST(ContainerTest, BoundsUniteVisibleChildrenInTheParentsSpace) {
    Container c;
    auto r = std::make_shared<Shape>();
    r->shapeWidth = 10;
    r->shapeHeight = 20;
    r->x = 5;
    r->scaleX = 2;
    auto hidden = std::make_shared<Shape>();
    hidden->shapeWidth = hidden->shapeHeight = 500;
    hidden->visible = false;
    auto far = std::make_shared<Shape>();
    far->shapeWidth = far->shapeHeight = 1;
    far->x = 40;
    far->y = 40;
    c.addChild(r);
    c.addChild(hidden);
    c.addChild(far);

    // The first shape spans x 5 to 5 + 10 x 2 = 25 and y 0 to 20, the far one 40 to 41 both ways,
    // so the union runs from (5, 0) to (41, 41). Counting the hidden shape would stretch it to
    // 500.
    Rect b = c.localBounds();
    EXPECT_FLOAT_EQ(b.x, 5);
    EXPECT_FLOAT_EQ(b.y, 0);
    EXPECT_FLOAT_EQ(b.right(), 41);
    EXPECT_FLOAT_EQ(b.bottom(), 41);
}

TEST(ContainerTest, GlobalMatrixComposesScaleRotationAndOffsets) {
    auto outer = box("outer");
    outer->x = 100;
    outer->scaleX = outer->scaleY = 2;
    auto inner = box("inner");
    inner->x = 10;
    inner->rotation = 90; // clockwise: local +x points down on the stage
    outer->addChild(inner);

    // Applied from the inside out: (5, 0) turned by 90 degrees is (0, 5), the inner offset makes
    // it (10, 5), the outer scale (20, 10) and the outer offset (120, 10).
    Point p = inner->localToGlobal({5, 0});
    EXPECT_NEAR(p.x, 120, 1e-4);
    EXPECT_NEAR(p.y, 10, 1e-4);
    Point back = inner->globalToLocal(p);
    EXPECT_NEAR(back.x, 5, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
}

} // namespace
} // namespace tribolan
