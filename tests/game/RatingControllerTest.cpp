// The like and dislike buttons of the accept screen: the stored rating shown when a case
// opens, rating, taking a rating back and rating again, each stored at once in LIKE.

#include "game/RatingController.h"
#include "game/AcceptQuestionScreen.h"
#include "game/OfficeFixture.h"
#include "sync/LocalQueries.h"

#include <string>
#include <vector>

namespace tribolan::test {
namespace {

// What the player sees of the rating after a tap (or on opening).
struct Look {
    int stored;      ///< LIKE of the case's row
    bool thanks;     ///< the thank-you text shows
    float likeAlpha; ///< btLike's opacity
    float dislikeAlpha;
};

constexpr float kDim = RatingController::DIMMED;

class RatingControllerTest : public OfficeFixture {
protected:
    void SetUp() override { addPlayer(); }

    /// Opens case 1 with the given stored rating.
    void openRated(int like) {
        addRoot(1, 0, 0);
        LocalQueries::setQuestionRating(1, like);
        build();
        openCase();
        ASSERT_TRUE(qc->accept().screen());
    }
    RatingController& rating() { return *qc->accept().ratingControl(); }
    ButtonPtr button(char which) { return which == 'L' ? rating().btLike() : rating().btDislike(); }
    DisplayObjectPtr thanks() { return qc->accept().screen()->findDescendant("thanksTextBox"); }

    void expectLook(const Look& look, const std::string& where) {
        SCOPED_TRACE(where);
        EXPECT_EQ(rootRow(1).getInt("LIKE"), look.stored);
        EXPECT_EQ(thanks()->visible, look.thanks);
        EXPECT_TRUE(button('L')->visible);
        EXPECT_TRUE(button('D')->visible);
        EXPECT_FLOAT_EQ(button('L')->alpha, look.likeAlpha);
        EXPECT_FLOAT_EQ(button('D')->alpha, look.dislikeAlpha);
        // The chosen button, and only that one, wears its highlight.
        EXPECT_EQ(button('L')->findDescendant("chosenFace")->visible, look.stored == 1);
        EXPECT_EQ(button('D')->findDescendant("chosenFace")->visible, look.stored == -1);
    }
};

const Look kNotRated{0, false, 1, 1};
const Look kLiked{1, true, 1, kDim};
const Look kDisliked{-1, true, kDim, 1};

struct TapSequence {
    const char* name;
    int storedBefore;
    std::string taps; ///< 'L' a tap on btLike, 'D' on btDislike
    std::vector<Look> after;
};

class RatingSequenceTest : public RatingControllerTest,
                           public ::testing::WithParamInterface<TapSequence> {};

TEST_P(RatingSequenceTest, EachTapMovesTheRatingAsTheTableSays) {
    const TapSequence& sequence = GetParam();
    openRated(sequence.storedBefore);
    for (size_t i = 0; i < sequence.taps.size(); ++i) {
        tapOn(button(sequence.taps[i]));
        expectLook(sequence.after[i], "after tap " + std::to_string(i + 1));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Taps, RatingSequenceTest,
    ::testing::Values(
        // Rate, undo, rate the other way: the thanks show after the first and last taps.
        TapSequence{"LikeUndoDislike", 0, "LLD", {kLiked, kNotRated, kDisliked}},
        TapSequence{"DislikeUndoLike", 0, "DDL", {kDisliked, kNotRated, kLiked}},
        // The dimmed button does nothing while a rating made on this screen stands.
        TapSequence{"LikeThenTheDimmedDislike", 0, "LD", {kLiked, kLiked}},
        TapSequence{"OpenedLikedLikeTakesItBack", 1, "L", {kNotRated}},
        TapSequence{"OpenedLikedDislikeThenTheDimmedLikeUndoes", 1, "DL", {kDisliked, kNotRated}},
        TapSequence{"OpenedDislikedLikeThenTheDimmedDislikeUndoes", -1, "LD", {kLiked, kNotRated}},
        TapSequence{"OpenedDislikedUndoRateAgain", -1, "DL", {kNotRated, kLiked}}),
    [](const ::testing::TestParamInfo<TapSequence>& info) { return info.param.name; });

struct Opening {
    const char* name;
    int stored;
    bool shown;
    Look look;
};

class RatingOpeningTest : public RatingControllerTest,
                          public ::testing::WithParamInterface<Opening> {};

TEST_P(RatingOpeningTest, TheScreenOpensOnTheStoredRating) {
    const Opening& opening = GetParam();
    openRated(opening.stored);
    if (!opening.shown) {
        EXPECT_FALSE(button('L')->visible);
        EXPECT_FALSE(button('D')->visible);
        EXPECT_FALSE(thanks()->visible);
        return;
    }
    expectLook(opening.look, "on opening");
}

INSTANTIATE_TEST_SUITE_P(
    Stored, RatingOpeningTest,
    ::testing::Values(Opening{"NotRated", 0, true, kNotRated}, Opening{"Liked", 1, true, kLiked},
                      Opening{"Disliked", -1, true, kDisliked},
                      // A value the game never writes leaves the rating out of sight.
                      Opening{"Unknown", 7, false, kNotRated}),
    [](const ::testing::TestParamInfo<Opening>& info) { return info.param.name; });

TEST_F(RatingControllerTest, TheThankYouTextIsTheGamesOwn) {
    openRated(0);
    tapOn(button('L'));
    auto field = std::dynamic_pointer_cast<TextField>(thanks());
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "Obrigado por ter avaliado esse caso!");
}

TEST_F(RatingControllerTest, ALikedCaseOpenedAgainShowsItsRatingAndTheLikeTakesItBack) {
    openRated(0);
    tapOn(button('L'));
    tapOn(qc->accept().screen()->btSkip()); // put off: the rating stays stored
    EXPECT_FALSE(qc->accept().screen());
    EXPECT_EQ(rootRow(1).getInt("LIKE"), 1);
    openCase();
    ASSERT_TRUE(qc->accept().screen());
    EXPECT_EQ(Singleton::getInstance().questionId, 1);
    expectLook(kLiked, "opened again");
    tapOn(button('L'));
    expectLook(kNotRated, "after the like is taken back");
}

TEST_F(RatingControllerTest, AfterDisposeTheButtonsNoLongerRate) {
    openRated(0);
    rating().dispose();
    tapOn(button('L'));
    tapOn(button('D'));
    EXPECT_EQ(rootRow(1).getInt("LIKE"), 0);
    EXPECT_FALSE(thanks()->visible);
}

TEST_F(RatingControllerTest, AfterDisposeAnUndoStillTakesTheRatingBack) {
    openRated(1);
    rating().dispose();
    tapOn(button('D'));
    EXPECT_EQ(rootRow(1).getInt("LIKE"), 1);
    tapOn(button('L'));
    EXPECT_EQ(rootRow(1).getInt("LIKE"), 0);
}

TEST_F(RatingControllerTest, ADecisionStopsTheRatingAndKeepsTheStoredValue) {
    openRated(0);
    tapOn(button('D'));
    tapOn(caseButton(true));
    EXPECT_FALSE(qc->accept().screen());
    EXPECT_EQ(qc->accept().ratingControl(), nullptr);
    EXPECT_EQ(rootRow(1).getInt("LIKE"), -1);
    EXPECT_EQ(rootRow(1).getInt("ALREADY_ANSWER"), 1);
}

} // namespace
} // namespace tribolan::test
