// The small clips of the case screens: the countdown clock, an answer line's highlight
// and the stacking of a step's content.

#include "game/AnswerBox.h"
#include "game/CountdownClock.h"
#include "game/OfficeFixture.h"
#include "game/QuestionWrap.h"

namespace tribolan::test {
namespace {

// The clips are made straight from the layouts and tested without an office or a case. The clock
// is driven by the scheduler it is attached to, so attach comes before playClock. The answer box
// and the question are given their text first and laid out afterwards, and the checks then read
// the resulting bounds.
class CaseContentTest : public OfficeFixture {};

TEST_F(CaseContentTest, TheClockLightsSevenSegmentsOneAfterAnotherThenClears) {
    auto clock = layouts.createAs<CountdownClock>("CountdownClock");
    ASSERT_TRUE(clock);
    clock->attach(scheduler);
    clock->playClock(8000); // a segment a second
    std::vector<int> lit;
    // The time is split into eight parts for seven segments: the eighth part ends the countdown
    // and clears the clock.
    for (int second = 1; second <= 8; ++second) {
        advance(1000);
        lit.push_back(clock->litSegments());
    }
    EXPECT_EQ(lit, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0}));
    EXPECT_FALSE(clock->counting());
}

TEST_F(CaseContentTest, ASecondCountdownStartsFromNoSegmentLit) {
    auto clock = layouts.createAs<CountdownClock>("CountdownClock");
    clock->attach(scheduler);
    clock->playClock(800);
    advance(350);
    EXPECT_EQ(clock->litSegments(), 3);
    // Started again halfway to its fourth segment. Had the old countdown gone on, its tick 50 ms
    // later would make two segments lit at the check after 100 ms, not one.
    clock->playClock(800);
    EXPECT_EQ(clock->litSegments(), 0);
    advance(100);
    EXPECT_EQ(clock->litSegments(), 1);
    clock->resetTimer();
    // Longer than the whole countdown, so a timer that had survived the reset would have shown
    // itself.
    advance(1000);
    EXPECT_EQ(clock->litSegments(), 0);
}

TEST_F(CaseContentTest, OnlyAFilledAnswerHighlightsUnderThePointer) {
    auto box = layouts.createAs<AnswerBox>("answerBox");
    ASSERT_TRUE(box);
    stage->addChild(box);
    box->x = 100;
    box->y = 100;
    box->setText("Sim, cabe recurso.");
    box->fitBox();
    const Rect b = box->whiteBox()->bounds();
    // The bounds are in the box's own coordinates and the pointer is in the stage's, so the centre
    // is converted; the box stands at 100, 100.
    const Point inside = box->localToGlobal({b.x + b.width / 2, b.y + b.height / 2});
    stage->pointerMove(inside);
    EXPECT_EQ(box->whiteBox()->alpha, 1);
    stage->pointerMove({1200, 700});
    EXPECT_EQ(box->whiteBox()->alpha, 0);
    box->setText("");
    // The pointer comes back from outside, so this is a fresh entry into the box, and the missing
    // text alone keeps the highlight off.
    stage->pointerMove(inside);
    EXPECT_EQ(box->whiteBox()->alpha, 0);
}

TEST_F(CaseContentTest, TheQuestionStandsTenUnitsBelowEvenAnEmptyTitleLine) {
    auto wrap = layouts.createAs<QuestionWrap>("QuestionWrap");
    ASSERT_TRUE(wrap);
    wrap->questionProposition()->setText("");
    wrap->question()->setText("Qual o prazo?");
    for (int line = 1; line <= 5; ++line)
        wrap->answerLine(line)->setText("resposta");
    // The texts are set before init, which stacks the lines by their heights.
    wrap->init();
    const Rect title = wrap->questionProposition()->bounds();
    EXPECT_FLOAT_EQ(title.y, 0);
    EXPECT_FLOAT_EQ(wrap->question()->bounds().y, title.y + title.height + 10);
    float bottom = wrap->question()->bounds().y + wrap->question()->bounds().height;
    for (int line = 1; line <= 5; ++line) {
        const Rect answer = wrap->answerLine(line)->bounds();
        EXPECT_FLOAT_EQ(answer.y, bottom + 10) << line;
        // The next line is measured from the real bottom of this one. If the question ends at 50,
        // the first answer stands at 60, and with a height of 20 it puts the second at 90.
        bottom = answer.y + answer.height;
    }
}

} // namespace
} // namespace tribolan::test
