// The accept decision as a case author writes it reaches the player the right way round:
// the sample content names the right choice of the client's report as answer 1 (take the
// case) or answer 2 (refuse it), the server serves it in the game's own form, and in play
// the button of the author's right answer earns the decision's points while the other
// costs them. Cases of both kinds are opened in level 1 until each kind has been met.

#include "E2eFlows.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>

namespace tribolan::testing {
namespace {

namespace fs = std::filesystem;

/// The right answer of each sample case's report, as its author wrote it (1 or 2).
std::map<int, int> authorsDecisions() {
    std::map<int, int> decisions;
    const fs::path folder = fs::path(TRIBOLAN_SOURCE_DIR) / "server" / "content" / "cases";
    for (const auto& file : fs::directory_iterator(folder)) {
        std::ifstream in(file.path());
        auto json = nlohmann::json::parse(in, nullptr, false);
        if (json.is_object() && json.contains("ID") && json.contains("CORRECT_ANSWER"))
            decisions[json["ID"].get<int>()] = json["CORRECT_ANSWER"].get<int>();
    }
    return decisions;
}

TEST(AcceptDecisionTest, TheAuthorsRightAnswerEarnsAndTheOtherCosts) {
    const std::map<int, int> decisions = authorsDecisions();
    GameHarness h;
    ASSERT_TRUE(universityLogin(h));
    ASSERT_TRUE(newGameToLevelOne(h));

    // For each kind (1: take, 2: refuse) once the author's right answer, once the other.
    std::map<int, int> rightTaps, wrongTaps;
    for (int opened = 0; opened < 40; ++opened) {
        if (rightTaps[1] && rightTaps[2] && wrongTaps[1] && wrongTaps[2]) break;
        ASSERT_TRUE(answerNextCall(h, "GameLvl1Screen", 120000)) << "case " << opened;
        ASSERT_TRUE(
            h.runUntil([] { return levelCases() && levelCases()->caseScreenOpen(); }, 8000));
        const auto found = decisions.find(h.state().questionId);
        ASSERT_NE(found, decisions.end())
            << "case " << h.state().questionId << " is no sample case";
        const int kind = found->second;
        const bool tapRight = rightTaps[kind] <= wrongTaps[kind];
        const char* button = (kind == 1) == tapRight ? "btAccept" : "btReject";
        const double before = h.state().userPoints;
        ASSERT_TRUE(h.tap(std::string("AcceptQuestionScreen/") + button)) << h.lastError();
        h.frames(2);
        const double change = h.state().userPoints - before;
        if (tapRight) {
            EXPECT_EQ(change, h.state().questionAccpetPoint)
                << button << " on case " << found->first << " (author's answer " << kind << ")";
            ++rightTaps[kind];
        } else {
            EXPECT_EQ(change, h.state().questionAccpetWrongPoint)
                << button << " on case " << found->first << " (author's answer " << kind << ")";
            ++wrongTaps[kind];
        }
        // Leave the rest of the case: a wrong answer on each step that follows.
        for (int steps = 0; levelCases()->caseScreenOpen() && steps < 8; ++steps) {
            std::string error;
            ASSERT_TRUE(h.driver().tapObject(levelCases()->answerButton(false), "wrong", error))
                << error;
            h.advance(500);
        }
        ASSERT_TRUE(h.runUntil([] { return !levelCases()->caseScreenOpen(); }, 3000));
    }
    EXPECT_TRUE(rightTaps[1] && rightTaps[2] && wrongTaps[1] && wrongTaps[2])
        << "the category's cases did not give both kinds of decision";
}

} // namespace
} // namespace tribolan::testing
