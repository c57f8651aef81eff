// The intern's sequences on the three levels, for both sexes, as the level layouts
// play them on the virtual clock: SHOW_QUESTION once, on the frame the clips' tables
// give, after every announcement; the props and the drawing order where the sequence
// leaves them and where reset puts them back; the level-2 manager sequence waiting for
// the second intern; the level-3 one following the colleague drawn; stopAll mid-way.

#include "core/Constants.h"
#include "game/GameLvl3Screen.h"
#include "game/OfficeSequenceRig.h"
#include "game/PlayerSequences.h"
#include "office/Estagiaria.h"
#include "office/OfficeClipScripts.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tribolan::test {
namespace {

using C = Constants;

struct Case {
    int level, channel;
    bool man;
    int questionFrame; ///< display frames from the tap to SHOW_QUESTION
};

std::string describe(const Case& c) {
    return "level " + std::to_string(c.level) + " channel " + std::to_string(c.channel) +
           (c.man ? " man" : " woman");
}

// The pose's last frame less the frame it starts on; level 2's door adds its phone part
// (47 frames) before the walk, which starts on the frame the phone part ends.
const Case kCases[] = {
    {1, C::DOOR, false, 160},    {1, C::DOOR, true, 177},     {2, C::DOOR, false, 46 + 69},
    {2, C::DOOR, true, 46 + 70}, {1, C::EMAIL, false, 17},    {1, C::EMAIL, true, 17},
    {2, C::EMAIL, false, 18},    {2, C::EMAIL, true, 18},     {3, C::EMAIL, false, 19},
    {3, C::EMAIL, true, 19},     {1, C::PHONE, false, 22},    {1, C::PHONE, true, 43},
    {2, C::PHONE, false, 32},    {2, C::PHONE, true, 32},     {3, C::PHONE, false, 30},
    {3, C::PHONE, true, 30},     {1, C::MANAGER, false, 112}, {1, C::MANAGER, true, 112},
};

TEST(PlayerControllerTest, EverySequenceAnnouncesShowQuestionOnceAfterItsLastAnnouncement) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(describe(c));
        OfficeSequenceRig rig(c.level, c.man);
        ASSERT_TRUE(rig.screen && rig.character);
        rig.start(c.channel);
        ASSERT_TRUE(rig.runToQuestion());
        rig.frames(90); // nothing more comes
        EXPECT_EQ(rig.questionFrames, std::vector<int>{c.questionFrame});
        for (const auto& heard : rig.heard)
            EXPECT_LE(heard.frame, c.questionFrame) << heard.clip << " " << heard.event;
        // Every row of the listening table was heard.
        for (const ListenRow& row : PlayerSequences::find(c.level, c.channel)->listen) {
            // Level 1's phone pose announces HIDE_PHONE on the frame where it waits: the
            // start hides the phone itself.
            if (c.level == 1 && c.channel == C::PHONE && row.event == C::HIDE_PHONE) continue;
            const bool heard = std::any_of(rig.heard.begin(), rig.heard.end(), [&](const auto& h) {
                return h.clip == row.clip && h.event == row.event;
            });
            EXPECT_TRUE(heard) << row.clip << " " << row.event;
        }
        EXPECT_FALSE(rig.controller->animating());
        EXPECT_EQ(rig.controller->listening(), 0u);
    }
}

TEST(PlayerControllerTest, TheDoorSequencesCloseTheDoorTurnTheBossAndPutThePhoneBack) {
    for (const Case& c : kCases) {
        if (c.channel != C::DOOR) continue;
        SCOPED_TRACE(describe(c));
        OfficeSequenceRig rig(c.level, c.man);
        const auto idleOrder = rig.depthOrder();
        rig.start(c.channel);
        bool behindTheWall = false, openedOnce = false;
        for (int i = 0; i < c.questionFrame + 1; ++i) {
            rig.frame();
            const auto order = rig.depthOrder();
            const auto at = [&](const char* name) {
                return std::find(order.begin(), order.end(), name) - order.begin();
            };
            const char* player = c.man ? "playerM" : "playerF";
            behindTheWall = behindTheWall || at("parede_chefe") > at(player);
            openedOnce = openedOnce || rig.clip("parede_chefe/porta/porta_abrindo")->isPlaying();
            // The HUD stays above the office whatever moves.
            EXPECT_LT(at("cadeira"), at("doorQ"));
            EXPECT_LT(at(player), at("doorQ"));
        }
        EXPECT_TRUE(behindTheWall);
        EXPECT_TRUE(openedOnce);
        auto opening = rig.clip("parede_chefe/porta/porta_abrindo");
        EXPECT_TRUE(opening->visible);
        EXPECT_EQ(opening->currentFrame(), 1);
        EXPECT_FALSE(opening->isPlaying());
        EXPECT_FALSE(rig.find("parede_chefe/porta/porta_fechando")->visible);
        const char* phone = c.level == 1 ? "mesa_estagiario/phone" : "mesa_gerente/phone";
        EXPECT_TRUE(rig.find(phone)->visible);
        auto boss = rig.clip("bg/mesa_chefe/chefe");
        EXPECT_EQ(boss->currentFrame(), PlayerController::kBossTurnedFrame);
        EXPECT_FALSE(boss->isPlaying());

        rig.controller->reset();
        EXPECT_EQ(rig.depthOrder(), idleOrder);
        // A second door case starts from the same picture and ends the same way.
        rig.start(c.channel);
        ASSERT_TRUE(rig.runToQuestion());
        EXPECT_EQ(rig.questionFrames, std::vector<int>{c.questionFrame});
        EXPECT_EQ(boss->currentFrame(), PlayerController::kBossTurnedFrame);
    }
}

TEST(PlayerControllerTest, ThePhoneSequencesTakeTheDeskPhoneUntilTheReset) {
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        OfficeSequenceRig rig(level, false);
        const char* phone = level == 1 ? "mesa_estagiario/phone" : "mesa_gerente/phone";
        rig.start(C::PHONE);
        if (level == 1) {
            EXPECT_FALSE(rig.find(phone)->visible); // at once on level 1
        }
        ASSERT_TRUE(rig.runToQuestion());
        EXPECT_FALSE(rig.find(phone)->visible);
        EXPECT_TRUE(rig.find("playerF/playerP")->visible);
        rig.controller->reset();
        EXPECT_TRUE(rig.find(phone)->visible);
        EXPECT_TRUE(rig.find("playerF/playerD")->visible);
        EXPECT_FALSE(rig.find("playerF/playerP")->visible);
    }
}

// While the intern holds the receiver her own desk phone is out of sight (on level 1 from
// the tap, on the others from the frame she picks it up); it comes back when she hangs up
// (level 3's manager case) or at the reset. The other desk's phone never moves.
struct DeskPhoneCase {
    int level, channel;
    bool man;
    int taken;         ///< frames since the tap until her phone goes
    int back;          ///< frames since the tap until it is back, or -1: only at reset
    const char* phone; ///< her desk's phone
    const char* other; ///< the other desk's phone, or nullptr
};

TEST(PlayerControllerTest, TheDeskPhoneIsOutOfSightWhileTheInternHoldsTheReceiver) {
    const DeskPhoneCase cases[] = {
        {1, C::PHONE, false, 0, -1, "mesa_estagiario/phone", "mesa_gerente/phone"},
        {1, C::PHONE, true, 0, -1, "mesa_estagiario/phone", "mesa_gerente/phone"},
        {2, C::PHONE, false, 15, -1, "mesa_gerente/phone", "mesa_estagiario/phone"},
        {2, C::PHONE, true, 15, -1, "mesa_gerente/phone", "mesa_estagiario/phone"},
        {3, C::PHONE, false, 5, -1, "mesa_gerente/phone", nullptr},
        {3, C::PHONE, true, 5, -1, "mesa_gerente/phone", nullptr},
        // The call (30 frames), the colleague's walk to his BOSS_CALL (its frame 34), the
        // hang-up, started on that frame, to its frame 13.
        {3, C::MANAGER, false, 5, 30 + 33 + 11, "mesa_gerente/phone", nullptr},
        {3, C::MANAGER, true, 5, 30 + 33 + 11, "mesa_gerente/phone", nullptr},
    };
    for (const DeskPhoneCase& c : cases) {
        SCOPED_TRACE(describe({c.level, c.channel, c.man, 0}));
        OfficeSequenceRig rig(c.level, c.man, {0.1});
        if (c.level == 3) dynamic_cast<GameLvl3Screen&>(*rig.screen).randomizeAnimation();
        auto phone = rig.find(c.phone);
        ASSERT_TRUE(phone);
        EXPECT_TRUE(phone->visible);
        rig.start(c.channel);
        for (int f = 0; rig.questionFrames.empty() && f < 600; ++f) {
            const bool held = f >= c.taken && (c.back < 0 || f < c.back);
            EXPECT_EQ(phone->visible, !held) << "frame " << f;
            if (c.other) {
                EXPECT_TRUE(rig.find(c.other)->visible) << "frame " << f;
            }
            rig.frame();
        }
        ASSERT_EQ(rig.questionFrames.size(), 1u);
        rig.frames(30); // the case is open: she still holds it, or it is back on the desk
        EXPECT_EQ(phone->visible, c.back >= 0);
        rig.controller->reset();
        EXPECT_TRUE(phone->visible);
        if (c.other) {
            EXPECT_TRUE(rig.find(c.other)->visible);
        }
    }
}

TEST(PlayerControllerTest, LevelOnesManagerSequenceBringsTheDeskInFrontAndResetRestoresTheOrder) {
    OfficeSequenceRig rig(1, true);
    const auto idleOrder = rig.depthOrder();
    rig.start(C::MANAGER);
    ASSERT_TRUE(rig.runToQuestion());
    auto order = rig.depthOrder();
    const auto at = [&](const char* name) {
        return std::find(order.begin(), order.end(), name) - order.begin();
    };
    EXPECT_GT(at("mesa_gerente"), at("playerM"));
    EXPECT_GT(at("cadeira"), at("mesa_gerente"));
    EXPECT_LT(at("cadeira"), at("doorQ"));
    EXPECT_EQ(rig.controller->childrenIndexesMap().size(), 6u);
    rig.controller->reset();
    EXPECT_EQ(rig.depthOrder(), idleOrder);
}

TEST(PlayerControllerTest, LevelTwosManagerSequenceWaitsForTheSecondIntern) {
    // r = 0: she types, after a pause of 2500 ms. The case opens while she waits (at
    // once) and while she types (after 80 frames, 2640 ms).
    for (int wait : {0, 80}) {
        SCOPED_TRACE(wait);
        OfficeSequenceRig rig(2, false, {0.0});
        auto intern = rig.character->child<Estagiaria>("estagiaria");
        ASSERT_TRUE(intern);
        rig.frames(wait);
        EXPECT_EQ(intern->waiting(), wait == 0);
        rig.start(C::MANAGER);
        int internDone = -1;
        for (int i = 0; i < 400 && rig.questionFrames.empty(); ++i) {
            rig.frame();
            for (const auto& heard : rig.heard)
                if (heard.clip == "estagiaria" && internDone < 0) internDone = heard.frame;
            if (internDone < 0) {
                EXPECT_FALSE(rig.find("playerF/playerMan")->visible);
            }
        }
        ASSERT_GE(internDone, 0);
        EXPECT_GT(internDone, 0);
        EXPECT_EQ(rig.questionFrames, std::vector<int>{internDone + 112});
        EXPECT_FALSE(intern->child<Clip>("teclando")->visible);
        EXPECT_TRUE(rig.find("playerF/playerMan")->visible);
        rig.controller->reset();
        EXPECT_TRUE(intern->canRunAnimation);
        EXPECT_FALSE(rig.find("playerF/playerMan")->visible);
    }
}

TEST(PlayerControllerTest, OtherLevelTwoSequencesLetTheInternFinishAndHoldVisible) {
    OfficeSequenceRig rig(2, true, {0.0});
    auto intern = rig.character->child<Estagiaria>("estagiaria");
    rig.start(C::EMAIL);
    EXPECT_FALSE(intern->canRunAnimation);
    rig.frames(76 + 19 + 5); // her pause, her typing, and a little more
    EXPECT_TRUE(intern->child<Clip>("teclando")->visible);
    EXPECT_EQ(intern->child<Clip>("teclando")->currentFrame(), 1);
    EXPECT_FALSE(intern->waiting());
}

struct Desk {
    double draw;
    const char* name;
    const char* walker;
};

TEST(PlayerControllerTest, LevelThreesManagerSequenceFollowsTheColleagueDrawnEvenTwice) {
    for (const Desk& desk :
         {Desk{0.1, "mesa2", "npc_indo_643"}, Desk{0.3, "mesa3", "npc_indo_687"},
          Desk{0.6, "mesa4", "npc_indo_712"}, Desk{0.9, "mesa5", "npc_indo_750"}}) {
        SCOPED_TRACE(desk.name);
        OfficeSequenceRig rig(3, desk.draw < 0.5, {desk.draw});
        const auto idleOrder = rig.depthOrder();
        auto& level3 = dynamic_cast<GameLvl3Screen&>(*rig.screen);
        const int end =
            OfficeClipScripts::byClass().at(desk.walker).frameOf(C::END_ACTION_ANIMATION);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            level3.randomizeAnimation();
            auto walking = level3.getLastAnimation();
            ASSERT_EQ(walking, rig.clip(std::string(desk.name) + "/indo"));
            rig.start(C::MANAGER);
            ASSERT_TRUE(rig.runToQuestion(600));
            rig.frames(30);
            // The call (30 frames), then the walk, which starts on the next frame.
            EXPECT_EQ(rig.questionFrames, std::vector<int>{30 + end - 1});
            EXPECT_TRUE(walking->visible);
            EXPECT_FALSE(rig.find(std::string(desk.name) + "/digitando")->visible);
            for (const char* other : GameLvl3Screen::kDesks) {
                if (std::string(other) == desk.name) continue;
                EXPECT_TRUE(rig.find(std::string(other) + "/digitando")->visible) << other;
            }
            EXPECT_TRUE(rig.find(rig.character->name + "/desligando")->visible);
            const auto order = rig.depthOrder();
            const auto at = [&](const std::string& name) {
                return std::find(order.begin(), order.end(), name) - order.begin();
            };
            EXPECT_EQ(std::abs(at(desk.name) - at("mesa_inferior")), 1);
            EXPECT_EQ(rig.controller->childrenIndexesMap().size(), 2u);

            rig.controller->reset();
            EXPECT_EQ(rig.depthOrder(), idleOrder);
            EXPECT_TRUE(rig.controller->childrenIndexesMap().empty());
            EXPECT_FALSE(walking->visible);
            EXPECT_TRUE(rig.find(std::string(desk.name) + "/digitando")->visible);
            for (const char* event : {C::BOSS_CALL, C::FORWARD_INTERN_TABLE, C::OPEN_DOOR_ANIM,
                                      C::FORWARD_INTERN_BOSS, C::CLOSE_DOOR_ANIM})
                EXPECT_EQ(walking->listenerCount(event), 1u) << event; // the rig's own only
        }
    }
}

TEST(PlayerControllerTest, AfterAManagerCaseLevelThreesPhoneCaseMovesNoColleague) {
    OfficeSequenceRig rig(3, false, {0.3});
    auto& level3 = dynamic_cast<GameLvl3Screen&>(*rig.screen);
    level3.randomizeAnimation();
    rig.start(C::MANAGER);
    ASSERT_TRUE(rig.runToQuestion(600));
    rig.controller->reset();
    const auto idleOrder = rig.depthOrder();
    rig.start(C::PHONE);
    ASSERT_TRUE(rig.runToQuestion());
    rig.frames(60);
    EXPECT_EQ(rig.questionFrames, std::vector<int>{30});
    for (const char* desk : GameLvl3Screen::kDesks) {
        EXPECT_TRUE(rig.find(std::string(desk) + "/digitando")->visible) << desk;
        EXPECT_FALSE(rig.find(std::string(desk) + "/indo")->visible) << desk;
    }
    EXPECT_EQ(rig.depthOrder(), idleOrder);
}

TEST(PlayerControllerTest, ResetOnLevelThreeBeforeAnyManagerCaseLeavesTheOrder) {
    OfficeSequenceRig rig(3, true);
    const auto idleOrder = rig.depthOrder();
    rig.controller->reset();
    EXPECT_EQ(rig.depthOrder(), idleOrder);
    EXPECT_TRUE(rig.controller->childrenIndexesMap().empty());
}

TEST(PlayerControllerTest, LevelThreeHasNoDoorSequence) {
    OfficeSequenceRig rig(3, false);
    rig.start(C::DOOR);
    EXPECT_FALSE(rig.controller->animating());
    rig.frames(300);
    EXPECT_TRUE(rig.questionFrames.empty());
}

TEST(PlayerControllerTest, StopAllMidSequenceLeavesNoSubscriptionAndNoQuestion) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(describe(c));
        OfficeSequenceRig rig(c.level, c.man);
        rig.start(c.channel);
        rig.frames(c.questionFrame / 2);
        EXPECT_GT(rig.controller->listening(), 0u);
        rig.controller->stopAll();
        EXPECT_EQ(rig.controller->listening(), 0u);
        EXPECT_FALSE(rig.controller->animating());
        rig.frames(300);
        EXPECT_TRUE(rig.questionFrames.empty());
    }
}

TEST(PlayerControllerTest, ASequenceWhoseClipsAreMissingOpensTheCaseOnTheNextFrame) {
    OfficeSequenceRig rig(2, false);
    rig.character->removeChild(rig.character->getChildByName("estagiaria").get());
    rig.start(C::MANAGER);
    rig.frame();
    EXPECT_EQ(rig.questionFrames, std::vector<int>{1});
}

} // namespace
} // namespace tribolan::test
