// A day in the office, played end to end against the reference server from a fresh
// start: the university login, a new game, the category, level 1, a call taken on each
// of the four channels, one case won to its last step, one lost at the accept screen,
// the other two put off; then the rows the answers stored in the local database.

#include "E2eFlows.h"

#include "core/Engine.h"
#include "game/GameLvlController.h"
#include "game/QuestionController.h"
#include "screens/CategoryController.h"
#include "sync/LocalQueries.h"

#include <array>

namespace tribolan::testing {
namespace {

constexpr const char* kOffice = "GameLvl1Screen";

bool caseOpen() {
    auto* qc = levelCases();
    return qc && qc->caseScreenOpen();
}

/// Taps the right or a wrong choice of the open case.
bool answer(GameHarness& h, bool right) {
    auto* qc = levelCases();
    if (!qc) return failed("no level in play");
    std::string error;
    if (!h.driver().tapObject(qc->answerButton(right), right ? "right" : "wrong", error))
        return failed(error);
    return true;
}

/// Waits for a call on a channel not taken yet and takes it; the channel, or -1.
int takeNewCall(GameHarness& h, std::array<bool, 4>& taken) {
    static constexpr std::array<const char*, 4> sensors = {"doorQ", "emailQ", "phoneQ", "managerQ"};
    int channel = -1;
    if (!h.runUntil(
            [&] {
                channel = callShowing(h, kOffice);
                return channel >= 0 && !taken[static_cast<size_t>(channel)];
            },
            120000)) {
        ADD_FAILURE() << "no call on a new channel within two minutes";
        return -1;
    }
    if (!h.tap(std::string(kOffice) + "/" + sensors[static_cast<size_t>(channel)])) {
        ADD_FAILURE() << h.lastError();
        return -1;
    }
    taken[static_cast<size_t>(channel)] = true;
    return channel;
}

/// Steps the card to a category whose level-1 cases come through the door and through
/// the other channels alike, so that every channel calls; false when none has both.
/// The won and the lost case may both be drawn from the pool of the e-mail, the phone
/// and the manager, and a channel with an empty pool never rings: the third of those
/// channels still needs a case, so that pool needs three.
bool chooseCategoryForEveryChannel(GameHarness& h) {
    auto screen = std::dynamic_pointer_cast<CategoryController>(h.find("CategoryController"));
    if (!screen) return failed("no category screen");
    for (size_t i = 0; i < screen->categories().size(); ++i) {
        int door = 0, other = 0;
        LocalQueries::getAvailableQuestions(screen->categories()[i].id, 59, 1,
                                            [&](const DbResult& rows) {
                                                if (rows)
                                                    for (const auto& row : *rows)
                                                        ++(row.getInt("NPC") == 1 ? door : other);
                                            });
        if (door >= 2 && other >= 3) {
            while (screen->index() != i)
                if (!h.tap("CategoryScreen/btRight")) return failed(h.lastError());
            return true;
        }
    }
    return failed("no category has cases for every channel");
}

TEST(PlayTest, ADayInTheOfficeStoresEveryAnswerAsItIsGiven) {
    GameHarness h;
    ASSERT_TRUE(universityLogin(h));
    ASSERT_TRUE(waitMenuIdle(h));
    ASSERT_TRUE(playNewGame(h));
    ASSERT_TRUE(chooseCategoryForEveryChannel(h));
    ASSERT_TRUE(h.tap("CategoryScreen/categoryContainer")) << h.lastError();
    ASSERT_TRUE(h.runUntil([&] { return levelShown(h, 1); }));
    const int startPoints = h.state().userPoints;
    const Singleton& s = h.state();

    std::array<bool, 4> taken{};
    int rightAnswers = 0;
    for (int k = 0; k < 4; ++k) {
        ASSERT_GE(takeNewCall(h, taken), 0) << "case " << k;
        ASSERT_TRUE(h.runUntil([] { return caseOpen(); }, 8000)) << "case " << k << " did not open";
        if (k == 0) { // won: every answer right, to the last step
            for (int steps = 0; caseOpen() && steps < 12; ++steps) {
                ASSERT_TRUE(answer(h, true));
                ++rightAnswers;
                h.advance(500);
            }
            ASSERT_FALSE(caseOpen()) << "the case never ended";
        } else if (k == 1) { // lost: the wrong decision on the client's report
            ASSERT_TRUE(answer(h, false));
        } else { // put off for later
            ASSERT_TRUE(h.tap("btSkip")) << h.lastError();
        }
        ASSERT_TRUE(h.runUntil([] { return !caseOpen(); }, 3000));
    }
    EXPECT_EQ(s.corrAnsQuestions, 1);
    EXPECT_EQ(s.incorrAnsQuestions, 1);
    EXPECT_EQ(s.questionCount, 4) << "every opened case counts toward the day";
    EXPECT_EQ(s.userPoints, startPoints + rightAnswers * 100 - 30);

    auto player = h.query("SELECT * FROM PLAYER WHERE ID = ?", {s.playerId});
    ASSERT_TRUE(player && player->size() == 1);
    const DbRow& row = player->front();
    EXPECT_EQ(row.getInt("POINTS"), s.userPoints);
    EXPECT_EQ(row.getInt("CORR_ANSD_QUEST"), 1);
    EXPECT_EQ(row.getInt("INCORR_ANSD_QUEST"), 1);
    EXPECT_EQ(row.getInt("DAILY_QUESTIONS"), 2) << "the put-off cases come with the next answer";
    auto roots = h.query("SELECT IS_CORRECT FROM QUESTION_ROOT WHERE ALREADY_ANSWER = 1 "
                         "ORDER BY IS_CORRECT");
    ASSERT_TRUE(roots && roots->size() == 2) << "the won and the lost case are marked answered";
    EXPECT_EQ(roots->at(0).getInt("IS_CORRECT"), 0);
    EXPECT_EQ(roots->at(1).getInt("IS_CORRECT"), 1);
    auto steps = h.query("SELECT COUNT(*) AS N FROM QUESTION_STEP WHERE IS_CORRECT = 1");
    ASSERT_TRUE(steps && !steps->empty());
    EXPECT_EQ(steps->front().getInt("N"), rightAnswers - 1) << "each right step is marked";
}

} // namespace
} // namespace tribolan::testing
