// The office levels' scenes as drawn: the idle picture after a case on each level, the
// boss's door, the name plate, the ranking box, and level 3's colleague who brings the
// manager's case (the draw, the move of the manager's call, and no move before it).

#include "game/GameLvl1Screen.h"
#include "game/GameLvl2Screen.h"
#include "game/GameLvl3Screen.h"
#include "game/LevelScreenClasses.h"
#include "game/RankingBox.h"
#include "office/Estagiaria.h"
#include "office/PlayerName.h"
#include "office/Porta147.h"
#include "platform/display/TextField.h"
#include "platform/layout/LayoutLibrary.h"
#include "platform/log/TraceLog.h"
#include "platform/time/Clock.h"
#include "platform/time/Scheduler.h"
#include "support/ScriptedRandom.h"

#include <gtest/gtest.h>

namespace tribolan::testing {
namespace {

// All tests of the suite share one layout library, loaded once before the first of them, and take
// their screens from it through make().
class LevelScreensTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // make() needs symbols to come out as their own C++ classes, so the classes are registered
        // before any layout is loaded or created.
        LevelScreenClasses::registerClasses();
        library_ = new LayoutLibrary();
        library_->loadFolder(std::string(TRIBOLAN_SOURCE_DIR) + "/assets/layouts");
    }
    static void TearDownTestSuite() {
        delete library_;
        library_ = nullptr;
    }
    // A missing symbol or a wrong type is only a non-fatal failure here, because ASSERT macros
    // cannot be used in a function that returns a value. Callers must therefore check the result
    // with ASSERT_TRUE before they use it.
    template <class T> std::shared_ptr<T> make(const std::string& symbol) {
        auto made = library_->createAs<T>(symbol);
        EXPECT_TRUE(made) << symbol << " is not a " << typeid(T).name();
        return made;
    }
    // Follows child names separated by slashes and returns null at the first name not found. For
    // "parede_chefe/porta" the slash is at 12, so the first round finds "parede_chefe" and the
    // second starts at 13 and takes the rest, "porta".
    static std::shared_ptr<Container> at(const Container& root, const std::string& path) {
        const Container* here = &root;
        std::shared_ptr<Container> found;
        size_t start = 0;
        while (start <= path.size()) {
            const size_t slash = path.find('/', start);
            const std::string name = path.substr(start, slash - start);
            found = here ? here->child<Container>(name) : nullptr;
            if (!found) return nullptr;
            here = found.get();
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        return found;
    }
    static LayoutLibrary* library_;
};

LayoutLibrary* LevelScreensTest::library_ = nullptr;

TEST_F(LevelScreensTest, TheLayoutsLoadWithoutErrors) {
    // Reports every loading error separately, so one run lists all the broken layouts.
    for (const auto& error : library_->errors())
        ADD_FAILURE() << error.toString();
}

TEST_F(LevelScreensTest, LevelOneResetShowsTheIdleInternTheShutDoorAndTheDeskPhone) {
    auto screen = make<GameLvl1Screen>("GameLvl1Screen");
    ASSERT_TRUE(screen);
    auto character = screen->child<Clip>("playerF");
    ASSERT_TRUE(character);
    auto idle = character->child<Clip>("playerD");
    // The character, the door and the phone are all disturbed first, so that reset() has something
    // to undo.
    idle->alpha = 0;
    auto door = at(*screen, "parede_chefe/porta");
    auto porta = std::dynamic_pointer_cast<Porta147>(door);
    ASSERT_TRUE(porta);
    porta->abrir();
    auto phone = at(*screen, "mesa_estagiario/phone");
    phone->visible = false;

    screen->reset(*character);
    EXPECT_EQ(idle->alpha, 1);
    EXPECT_TRUE(phone->visible);
    // A shut door is the opening clip held on its first frame; the closing clip stays hidden.
    auto opening = porta->child<Clip>("porta_abrindo");
    EXPECT_TRUE(opening->visible);
    EXPECT_FALSE(opening->isPlaying());
    EXPECT_EQ(opening->currentFrame(), 1);
    EXPECT_FALSE(porta->child<Clip>("porta_fechando")->visible);
}

TEST_F(LevelScreensTest, ClosingTheDoorShowsTheClosedPictureAtOnce) {
    auto porta = make<Porta147>("Porta_147");
    ASSERT_TRUE(porta);
    porta->abrir();
    // Starting in the middle of the opening makes the rewind visible: fechar() must return the
    // clip to frame 1 without any tick in between.
    porta->child<Clip>("porta_abrindo")->gotoAndPlay(5);
    porta->fechar();
    auto opening = porta->child<Clip>("porta_abrindo");
    EXPECT_TRUE(opening->visible);
    EXPECT_EQ(opening->currentFrame(), 1);
    EXPECT_FALSE(opening->isPlaying());
    EXPECT_FALSE(porta->child<Clip>("porta_fechando")->visible);
}

TEST_F(LevelScreensTest,
       LevelTwoResetSendsTheSecondInternBackToHerAnimationsAndHidesTheManagerPose) {
    auto screen = make<GameLvl2Screen>("GameLvl2Screen");
    ASSERT_TRUE(screen);
    auto character = screen->child<Clip>("playerM");
    auto intern = character->child<Estagiaria>("estagiaria");
    ASSERT_TRUE(intern);
    VirtualClock clock;
    Scheduler scheduler(clock);
    ScriptedRandom random({0.7, 0.2}); // answering the phone, after 2700 ms
    // The clock is not advanced in this test, so the wait begun by the reset cannot run out before
    // waiting() is checked.
    screen->startOfficeTime(scheduler, random);
    // Puts the intern and the manager's pose in the state that the reset must clear: animations
    // blocked, typing shown and the pose visible.
    intern->canRunAnimation = false;
    intern->child<Clip>("teclando")->visible = true;
    character->getChildByName("playerMan")->visible = true;

    screen->reset(*character);
    EXPECT_TRUE(intern->canRunAnimation);
    EXPECT_FALSE(intern->child<Clip>("teclando")->visible);
    EXPECT_TRUE(intern->child<Clip>("atendendo")->visible);
    EXPECT_EQ(intern->n, 1);
    EXPECT_TRUE(intern->waiting());
    EXPECT_FALSE(character->getChildByName("playerMan")->visible);
    EXPECT_EQ(character->getChildByName("playerD")->alpha, 1);
}

TEST_F(LevelScreensTest, LevelThreeResetSendsEveryColleagueBackToTyping) {
    auto screen = make<GameLvl3Screen>("GameLvl3Screen");
    ASSERT_TRUE(screen);
    auto character = screen->child<Clip>("playerM");
    // Every desk is set walking with its typing picture hidden, although no colleague has been
    // drawn, so the reset must restore all the desks and not just the last one drawn.
    for (const char* name : GameLvl3Screen::kDesks) {
        auto desk = screen->child<Container>(name);
        ASSERT_TRUE(desk) << name;
        auto walking = desk->child<Clip>("indo");
        walking->visible = true;
        walking->play();
        desk->getChildByName("digitando")->visible = false;
    }
    character->getChildByName("playerP")->alpha = 0;

    screen->reset(*character);
    EXPECT_EQ(character->getChildByName("playerP")->alpha, 1);
    for (const char* name : GameLvl3Screen::kDesks) {
        auto desk = screen->child<Container>(name);
        auto walking = desk->child<Clip>("indo");
        EXPECT_FALSE(walking->visible) << name;
        // Hiding the clip is not enough: it must also be stopped and rewound, or the next walk
        // would start part of the way through.
        EXPECT_FALSE(walking->isPlaying()) << name;
        EXPECT_EQ(walking->currentFrame(), 1) << name;
        EXPECT_TRUE(desk->getChildByName("digitando")->visible) << name;
    }
}

TEST_F(LevelScreensTest, TheColleagueDrawTakesTheDeskAtTheRandomNumberTimesFour) {
    auto screen = make<GameLvl3Screen>("GameLvl3Screen");
    ASSERT_TRUE(screen);
    // The desk index is the whole part of the number times four: 0.26 gives 1.04 and so index 1,
    // "mesa3", while 0.999 gives 3.996 and so index 3, "mesa5". The repeated 0.999 shows that the
    // same desk may come up twice running.
    ScriptedRandom random({0.0, 0.26, 0.5, 0.999, 0.999});
    screen->useRandom(&random);
    for (const char* expected : {"mesa2", "mesa3", "mesa4", "mesa5", "mesa5"}) {
        screen->randomizeAnimation();
        auto walking = screen->getLastAnimation();
        ASSERT_TRUE(walking);
        // The walking clip has the same name at every desk, so its parent tells which desk was
        // drawn.
        EXPECT_EQ(walking->parent()->name, expected);
        EXPECT_EQ(walking->name, "indo");
    }
}

TEST_F(LevelScreensTest, TheManagersCallMovesToTheDrawnDeskAndStaysPutBeforeAnyDraw) {
    auto screen = make<GameLvl3Screen>("GameLvl3Screen");
    ASSERT_TRUE(screen);
    auto call = screen->getChildByName("managerCall");
    ASSERT_TRUE(call);
    const float callX = call->x, callY = call->y;
    auto sensor = screen->getChildByName("managerQ");
    ASSERT_TRUE(sensor);
    const float sensorX = sensor->x, sensorY = sensor->y;

    // No desk has been drawn yet, so both objects must keep their exact positions; comparing
    // without a tolerance is intended.
    screen->changeTriggerPosition();
    EXPECT_EQ(sensor->x, sensorX);
    EXPECT_EQ(sensor->y, sensorY);
    EXPECT_EQ(call->x, callX);
    EXPECT_EQ(call->y, callY);

    // 0.6 times four is 2.4, which selects index 2, "mesa4".
    ScriptedRandom random({0.6});
    screen->useRandom(&random);
    screen->randomizeAnimation();
    screen->changeTriggerPosition();
    const Rect desk = screen->getChildByName("mesa4")->bounds();
    // The expected centre uses the desk's bounds cut to whole numbers. A desk at x 10.7 with width
    // 21.9 counts as 10 and 21, so its centre is 20.5 and not 21.65.
    const float deskX = static_cast<int>(desk.x), deskY = static_cast<int>(desk.y);
    const float deskW = static_cast<int>(desk.width), deskH = static_cast<int>(desk.height);
    EXPECT_FLOAT_EQ(sensor->x + sensor->width() / 2, deskX + deskW / 2);
    EXPECT_FLOAT_EQ(sensor->y + sensor->height() / 2, deskY + deskH / 2);
    EXPECT_FLOAT_EQ(call->x + call->width() / 2, deskX + deskW / 2);
    // y grows downwards, so subtracting the lift places the call above the desk's centre, while
    // the sensor sits exactly on it.
    EXPECT_FLOAT_EQ(call->y + call->height() / 2, deskY + deskH / 2 - GameLvl3Screen::kCallLift);
}

TEST_F(LevelScreensTest, TheNamePlateCutsNamesLongerThanSixteenCharacters) {
    struct Case {
        std::string name, shown;
    };
    // "Ana Beatriz Souz" has exactly 16 characters and stays whole; one more letter brings the cut
    // and the dots. "João Conceição Gê" has 17 characters but more bytes, so it proves that the
    // limit counts characters and never splits an accented letter.
    for (const Case& c : {Case{"Ana", "Estagiário(a): Ana"},
                          Case{"Ana Beatriz Souz", "Estagiário(a): Ana Beatriz Souz"},
                          Case{"Ana Beatriz Souza", "Estagiário(a): Ana Beatriz Souz..."},
                          Case{"João Conceição Gê", "Estagiário(a): João Conceição G..."},
                          Case{"", "Estagiário(a): "}})
        EXPECT_EQ(PlayerName::plateText(c.name), c.shown) << c.name;

    auto plate = make<PlayerName>("PlayerName_283");
    ASSERT_TRUE(plate);
    plate->setPlayerName("Maria");
    EXPECT_EQ(plate->child<TextField>("nameText")->text(), "Estagiário(a): Maria");
}

TEST_F(LevelScreensTest, TheRankingBoxShowsThePositionAndPlaysItsHighlightOnce) {
    auto box = make<RankingBox>("RankingBox");
    ASSERT_TRUE(box);
    box->tick(); // the first frame entered
    box->showPosition(12);
    EXPECT_EQ(box->positionText(), "12");
    EXPECT_TRUE(box->isPlaying());
    // Runs past the end of the timeline, so a highlight that looped would still be playing
    // afterwards. It must instead have stopped, back on frame 1.
    for (int i = 0; i < box->totalFrames() + 5; ++i)
        box->tick();
    EXPECT_FALSE(box->isPlaying());
    EXPECT_EQ(box->currentFrame(), 1);
}

} // namespace
} // namespace tribolan::testing
