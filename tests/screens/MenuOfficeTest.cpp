// The menu's living office: the wall clock shows the time it is given and moves once a
// minute, a colleague passes now and then, and between those motions the renderer has
// nothing to draw. With TRIBOLAN_PREVIEW_DIR set, frames of the menu, of a fade, of a
// pop-up growing in and of the splash's bar are written there to be looked at.

#include "core/PopupEntrance.h"
#include "core/Popups.h"
#include "core/ScreenFade.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/layout/LayoutLibrary.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlTextMeasurer.h"
#include "platform/text/TextMeasurer.h"
#include "platform/time/Clock.h"
#include "platform/time/Scheduler.h"
#include "screens/MenuOfficeClasses.h"
#include "screens/MenuWallClock.h"
#include "screens/PassingColleague.h"
#include "screens/PormelLogo.h"
#include "screens/SplashScreen.h"
#include "screens/WallClockHands.h"
#include "storage/DbController.h"
#include "support/ScriptedRandom.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace tribolan::testing {
namespace {

TEST(WallClockHandsTest, HandsPointAtTheTimeOfDay) {
    struct Case {
        int hour, minute;
        float hourHand, minuteHand;
    };
    // The hour hand turns 30 degrees an hour plus half a degree a minute, and the minute hand 6
    // degrees a minute. 15:45 counts as 3:45, so the hands stand at 90 + 22.5 = 112.5 and 45 * 6 =
    // 270.
    const Case cases[] = {{0, 0, 0, 0},          {12, 0, 0, 0},         {3, 30, 105, 180},
                          {15, 45, 112.5f, 270}, {23, 59, 359.5f, 354}, {9, 5, 272.5f, 30}};
    for (const Case& c : cases) {
        const WallClockHands hands = WallClockHands::at(c.hour, c.minute);
        EXPECT_FLOAT_EQ(hands.hour, c.hourHand) << c.hour << ":" << c.minute;
        EXPECT_FLOAT_EQ(hands.minute, c.minuteHand) << c.hour << ":" << c.minute;
    }
}

TEST(WallClockHandsTest, TheNextMinuteIsAWholeMinuteAway) {
    struct Case {
        int64_t now, wait;
    };
    // The wait is 60000 less the part of the minute already gone: 90500 is 30500 into its minute,
    // leaving 29500. Exactly on a minute the wait is a full 60000 and not 0, which would fire
    // again at once.
    const Case cases[] = {{0, 60000}, {1, 59999}, {59999, 1}, {60000, 60000}, {90500, 29500}};
    for (const Case& c : cases)
        EXPECT_EQ(WallClockHands::msToNextMinute(c.now), c.wait) << c.now;
}

// Runs the real layouts and renderer against a virtual clock, drawing into memory. Time moves only
// when a test calls frame(), so timers and motions are repeatable.
class MenuOfficeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration hands over this fixture's own clock, scheduler and random source, so it has
        // to be repeated for every test.
        MenuOfficeClasses::registerClasses(clock, scheduler, random);
        SplashScreen::registerClasses(&scheduler);
        fonts = std::make_shared<FontLibrary>();
        SdlTextMeasurer::installFor(fonts);
        layouts.loadFolder(std::string(TRIBOLAN_SOURCE_DIR) + "/assets/layouts");
        // 10:08:30 on the player's clock.
        clock.setLocalNow(DateTime{2026, 3, 9, 10, 8, 30});
        // The software renderer draws straight into this surface, so no window is needed and
        // look() can save the pixels.
        surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl = SDL_CreateSoftwareRenderer(surface);
        renderer = std::make_unique<SdlRenderer>(sdl, fonts);
        renderer->setColors(0xF3EDE4, 0);
    }
    // Frees any frames still kept when a test ends early. The stage is emptied while the scheduler
    // and the clock still exist; then the wrapper goes before the SDL renderer it uses, and that
    // renderer before the surface it draws on.
    void TearDown() override {
        contactSheet("leftover");
        stage->removeChildren();
        renderer.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
        TextMeasurer::install(nullptr);
    }
    std::shared_ptr<Container> showMenu() {
        auto menu = std::dynamic_pointer_cast<Container>(layouts.create("InitialScreen"));
        EXPECT_TRUE(menu);
        if (menu) stage->addChild(menu);
        return menu;
    }
    /// One frame as the game runs it; true when the renderer drew anything.
    bool frame(int64_t ms = 33) {
        // The order matters: timers due at the new time run first, then the stage enters its
        // frame, and drawing comes last, so changes made by a timer appear in the same frame. A
        // large ms is still one single stage frame.
        clock.advance(ms);
        scheduler.update();
        stage->enterFrame();
        const bool drawn = renderer->renderChanges(*stage);
        // SDL may queue drawing commands; flushing puts them on the surface before look() reads
        // it.
        SDL_RenderFlush(sdl);
        return drawn;
    }
    /// With TRIBOLAN_PREVIEW_DIR set, writes the last drawn frame there and keeps it,
    /// at half size, for the next contact sheet.
    void look(const std::string& name) {
        const char* dir = std::getenv("TRIBOLAN_PREVIEW_DIR");
        if (!dir) return;
        IMG_SavePNG(surface, (std::string(dir) + "/" + name + ".png").c_str());
        // A copy is needed because the next frame draws over the same surface. The fixture owns it
        // until contactSheet() frees it.
        SDL_Surface* half =
            SDL_CreateRGBSurfaceWithFormat(0, 640, 360, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_BlitScaled(surface, nullptr, half, nullptr);
        sheet_.push_back(half);
    }
    /// Writes the frames looked at since the last sheet side by side, as one picture.
    void contactSheet(const std::string& name) {
        const char* dir = std::getenv("TRIBOLAN_PREVIEW_DIR");
        if (dir && !sheet_.empty()) {
            const int gap = 8;
            const int count = static_cast<int>(sheet_.size());
            // There is a gap between neighbours but none after the last: three frames make 3 * 648
            // - 8 = 1936 pixels.
            SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, count * (640 + gap) - gap, 360,
                                                                32, SDL_PIXELFORMAT_ARGB8888);
            SDL_FillRect(sheet, nullptr, 0xFF22262B);
            for (int i = 0; i < count; ++i) {
                SDL_Rect at{i * (640 + gap), 0, 640, 360};
                SDL_BlitSurface(sheet_[i], nullptr, sheet, &at);
            }
            IMG_SavePNG(sheet, (std::string(dir) + "/" + name + ".png").c_str());
            SDL_FreeSurface(sheet);
        }
        // Runs whether or not a sheet was written, so the copies are released and the next sheet
        // starts empty.
        for (SDL_Surface* frame : sheet_)
            SDL_FreeSurface(frame);
        sheet_.clear();
    }
    /// Draws the whole stage afresh (for a picture of a frame in the middle of a motion).
    void drawWhole() {
        // renderChanges() draws only what has changed, so without this call a second pass over the
        // same frame could add nothing.
        renderer->invalidate();
        renderer->renderChanges(*stage);
        SDL_RenderFlush(sdl);
    }

    VirtualClock clock;
    // Declared after the clock it refers to, so it is built after the clock and destroyed before
    // it.
    Scheduler scheduler{clock};
    ScriptedRandom random;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    LayoutLibrary layouts;
    std::shared_ptr<FontLibrary> fonts;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    std::vector<SDL_Surface*> sheet_;
};

TEST_F(MenuOfficeTest, TheWallClockShowsTheGivenTimeAndMovesAtEachMinute) {
    auto menu = showMenu();
    auto wallClock = std::dynamic_pointer_cast<MenuWallClock>(menu->findDescendant("wallClock"));
    ASSERT_TRUE(wallClock);
    auto hour = wallClock->getChildByName("hourHand");
    auto minute = wallClock->getChildByName("minuteHand");
    // 10 * 30 + 8 / 2 = 304 for the hour hand and 8 * 6 = 48 for the minute hand.
    EXPECT_FLOAT_EQ(hour->rotation, 304); // 10:08
    EXPECT_FLOAT_EQ(minute->rotation, 48);
    // From 10:08:30 this reaches 10:08:59, one second short of the change; the next frame lands
    // exactly on 10:09:00.
    frame(29000);
    EXPECT_FLOAT_EQ(minute->rotation, 48) << "the hand moved before the minute";
    frame(1000);
    EXPECT_FLOAT_EQ(hour->rotation, 304.5f); // 10:09
    EXPECT_FLOAT_EQ(minute->rotation, 54);
    frame(60000);
    EXPECT_FLOAT_EQ(minute->rotation, 60);
    menu->removeFromParent();
    // Leaving the stage must cancel the wait for the next minute, or a timer would remain for a
    // clock no longer shown.
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "the clock off the stage still waits";
}

TEST_F(MenuOfficeTest, NothingIsDrawnBetweenTheMenusMotions) {
    // The first pass 6 s after the menu shows, walking rightwards; the next one later.
    random.script({0.0, 0.2, 0.9});
    auto menu = showMenu();
    auto colleague = std::dynamic_pointer_cast<PassingColleague>(menu->findDescendant("colleague"));
    ASSERT_TRUE(colleague);
    ASSERT_TRUE(frame(0)) << "the menu's first frame draws";
    look("menu-office");
    int passFrames = 0, minuteFrames = 0, idleFramesDrawn = 0;
    bool passed = false;
    // The loop makes 2728 frames of 33 ms, 90024 ms in all. From 10:08:30 it therefore crosses
    // 10:09 and, in its very last frame, 10:10, which are the two minute changes counted below.
    for (int64_t t = 0; t < 90000; t += 33) {
        // Both values are taken before the frame runs, so that the frame is judged by what changed
        // during it.
        const int64_t minuteBefore = clock.epochMillis() / 60000;
        const bool wasPassing = colleague->passing();
        const bool drawn = frame(33);
        // A frame of her stride, legs apart.
        if (colleague->passing() && !passed && colleague->x > 800 &&
            colleague->currentFrame() == 1) {
            passed = true;
            // The result of the frame is already stored in drawn, so this extra drawing does not
            // count in the totals.
            drawWhole();
            look("menu-colleague");
        }
        // wasPassing also covers the frame in which the pass ends: wiping the colleague off the
        // picture is a draw that belongs to the pass, not to the idle time.
        if (colleague->passing() || wasPassing) {
            passFrames += drawn;
        } else if (clock.epochMillis() / 60000 != minuteBefore) {
            minuteFrames += drawn;
        } else {
            idleFramesDrawn += drawn;
        }
    }
    EXPECT_TRUE(passed) << "no colleague passed in a minute and a half";
    // She walks on twos: a new pose every second frame of her pass.
    const int passLength = static_cast<int>(PassingColleague::kPassMs / 33);
    EXPECT_GE(passFrames, passLength / 2 - 2) << "the pass does not move with each pose";
    EXPECT_LE(passFrames, passLength / 2 + 3) << "the pass draws frames with no new pose";
    EXPECT_EQ(minuteFrames, 2) << "the clock did not move once at each of its two minutes";
    EXPECT_EQ(idleFramesDrawn, 0) << "the idle menu drew between its motions";
    EXPECT_FALSE(colleague->visible);
    contactSheet("sheet-menu");
}

TEST_F(MenuOfficeTest, LeavingTheMenuDuringAPassLeavesNothingBehind) {
    random.script({0.0, 0.2});
    auto menu = showMenu();
    auto colleague = std::dynamic_pointer_cast<PassingColleague>(menu->findDescendant("colleague"));
    ASSERT_TRUE(colleague);
    // The first pass is due after 6 s, and 200 frames of 33 ms cover 6.6 s, so the loop ends with
    // a pass under way.
    for (int i = 0; i < 200 && !colleague->passing(); ++i)
        frame();
    ASSERT_TRUE(colleague->passing());
    // Goes one second into the walk, so that the menu is removed in the middle of a motion.
    frame(1000);
    menu->removeFromParent();
    EXPECT_FALSE(colleague->passing());
    EXPECT_FALSE(colleague->visible);
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "a pass or a wait outlives the menu";
    // Ten more seconds show that nothing brings the colleague back after the menu has gone.
    frame(10000);
    EXPECT_FALSE(colleague->visible);
}

// Drawn always, so that the pictures are known to draw; kept only to be looked at.
TEST_F(MenuOfficeTest, LookAtAFadeAPopupGrowingInAndTheSplashBar) {
    auto host = std::make_shared<Container>();
    stage->addChild(host);
    host->addChild(layouts.create("InitialScreen"));
    ScreenFade fade(*host, &scheduler);
    fade.start();
    // t is the total time and names the picture; frame() takes the step since the previous one,
    // which is 0 at first and 66 after that.
    for (int64_t t : {0, 66, 132, 198, 264}) {
        frame(t == 0 ? 0 : 66);
        look("fade-" + std::to_string(t));
    }
    contactSheet("sheet-fade");
    auto box = std::dynamic_pointer_cast<Container>(layouts.create("PopUpScore"));
    Popups::centreOnStage(*box);
    auto dimmer = Popups::makeDimmer();
    host->addChild(dimmer);
    host->addChild(box);
    PopupEntrance entrance;
    entrance.play(&scheduler, box, dimmer);
    for (int64_t t : {0, 50, 100, 200}) {
        // The steps 0, 50, 50 and 100 add up to the total times 0, 50, 100 and 200.
        frame(t == 0 ? 0 : (t == 200 ? 100 : 50));
        look("popup-" + std::to_string(t));
    }
    contactSheet("sheet-popup");
    stage->removeChildren();
    auto splash = std::dynamic_pointer_cast<Clip>(layouts.create("SplashScreen"));
    stage->addChild(splash);
    splash->gotoAndStop(73);
    auto logo = std::dynamic_pointer_cast<Clip>(splash->findDescendant("pormelLogo"));
    logo->gotoAndStop(74);
    for (int percent : {2, 37, 99}) {
        // Progress is sent through a static call and not through the splash object, so the bar has
        // to pick it up by itself.
        DbController::sendProgress(percent);
        frame(300);
        look("splash-" + std::to_string(percent));
        auto fill = std::dynamic_pointer_cast<Shape>(logo->findDescendant("fill"));
        ASSERT_TRUE(fill);
        EXPECT_FLOAT_EQ(fill->shapeWidth, PormelLogo::barFillWidth(percent, 440, 20));
    }
    contactSheet("sheet-splash");
    // The progress state belongs to the class and would otherwise carry over into later tests.
    DbController::resetClassStateForTests();
}

} // namespace
} // namespace tribolan::testing
