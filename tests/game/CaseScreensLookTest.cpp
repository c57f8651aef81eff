// The case screens over a real office, with long texts of real cases: the client's
// report of 600 characters scrolls to its end, answers of 200 characters wrap inside
// their lines without overlapping, the queue's buttons and slots stand where the player
// can reach them, and every screen renders. With TRIBOLAN_PREVIEW_DIR
// set, the pictures are written there to be looked at.

#include "core/Singleton.h"
#include "game/AnswerBox.h"
#include "game/GameClasses.h"
#include "game/KeyCap.h"
#include "game/KeyboardHint.h"
#include "game/LevelScreenClasses.h"
#include "game/LookPreview.h"
#include "game/OfficeFixture.h"
#include "game/QuestionScreen.h"
#include "game/QuestionWrap.h"
#include "game/QueueController.h"
#include "platform/display/ScrollPane.h"
#include "platform/layout/InstancePath.h"

namespace tribolan::test {
namespace {

// Repeats the seed until the text is long enough, then cuts it to exactly the length asked for.
// The length counts bytes, so an accented letter in UTF-8 uses up two of it. For kAnswer, two
// rounds of the seed pass 200 and the second is cut short. The seed must not be empty, or the loop
// would never end.
std::string words(size_t length, const std::string& seed) {
    std::string text;
    while (text.size() < length)
        text += seed;
    return text.substr(0, length);
}

const std::string kReport = words(
    600, "Sou dono de uma pequena padaria e fui autuado pela prefeitura porque a calçada em "
         "frente à loja estaria obstruída por mesas. O fiscal não me deu prazo para defesa "
         "e a multa chegou com juros. Quero saber se posso recorrer e se é preciso advogado. ");
const std::string kAnswer = words(
    200, "Cabe recurso administrativo no prazo legal, com pedido de efeito suspensivo, porque "
         "a autuação sem oportunidade de defesa fere o contraditório e a ampla defesa. ");

// The fixture puts a level screen and a controller of its own on the stage instead of calling
// build(), so these tests go through office_ and officeScreen_ rather than qc and screen. Several
// of them fill the Singleton by hand and call the controller's parts directly, which brings up a
// screen without playing up to it.
class CaseScreensLookTest : public OfficeFixture {
protected:
    void SetUp() override {
        // The classes are registered first so that the layout below can be created as a
        // LevelScreen. If that fails, the assert leaves SetUp before the null screen is used.
        LevelScreenClasses::registerClasses();
        officeScreen_ = layouts.createAs<LevelScreen>("GameLvl1Screen");
        ASSERT_TRUE(officeScreen_);
        stage->addChild(officeScreen_);
        auto intern = officeScreen_->child<Clip>("playerM");
        office_ = std::make_shared<QuestionController>(services, officeScreen_, 4, intern, false);
    }
    void TearDown() override { office_->dispose(); }
    void look(const std::string& name) { preview_.save(*stage, name); }
    // Writes a step straight into the Singleton, where showQuestion() finds it, so no step row is
    // needed in the database. The old answers are cleared first because the Singleton is shared:
    // without that, a second call for five answers after one for three would leave eight.
    void setStep(size_t answers) {
        Singleton& s = Singleton::getInstance();
        s.proposition = "Fundamento do recurso";
        s.ask =
            "Qual o caminho adequado para o cliente contestar a multa antes de ir ao Judiciário?";
        s.answers.clear();
        // The number, the bracket and the space take 3 characters, so 197 of kAnswer bring the
        // answer to 200.
        for (size_t i = 0; i < answers; ++i)
            s.answers.push_back(std::to_string(i + 1) + ") " + kAnswer.substr(0, 197));
        s.rightAnswer = 0;
        s.nextStepQIds = Singleton::kNoNextStep;
    }
    LookPreview preview_;
    LevelScreenPtr officeScreen_;
    std::shared_ptr<QuestionController> office_;
};

TEST_F(CaseScreensLookTest, ALongReportScrollsToItsLastLine) {
    Singleton& s = Singleton::getInstance();
    s.titleAcceptQ = "Multa da calçada";
    s.askInAcceptQ = kReport;
    s.yesBtText = "Aceitar o caso";
    s.noBtText = "Recusar o caso";
    // Stands in for the end of loading a case: the texts set above are shown at once, with no call
    // answered and no root read.
    office_->accept().onQuestionReady();
    auto accept = office_->accept().screen();
    ASSERT_TRUE(accept);
    auto pane = accept->pane();
    auto ask = std::dynamic_pointer_cast<TextField>(
        std::dynamic_pointer_cast<Container>(pane->content())->findDescendant("ask"));
    ASSERT_TRUE(ask);
    // One unit of slack allows for rounding in the measured width; anything beyond it would be a
    // line that failed to wrap.
    EXPECT_LE(ask->textWidth(), ask->boxWidth() + 1);
    EXPECT_GE(ask->boxHeight(), ask->textHeight());
    // The pane's height plus its largest scroll is the lowest point of the content that can be
    // brought into view. A pane 400 high that scrolls by 250 shows down to 650, so the report's
    // last line has to end at 650 or higher up.
    EXPECT_GE(pane->maxScroll() + pane->paneHeight(), ask->y + ask->textHeight());
    look("accept_screen");
}

TEST_F(CaseScreensLookTest, TheRatingSitsInTheTitleBarRatedAndNotRated) {
    addRoot(1);
    Singleton& s = Singleton::getInstance();
    s.questionId = 1;
    s.titleAcceptQ = "Multa da calçada cobrada sem prazo de defesa";
    s.askInAcceptQ = kReport;
    office_->accept().onQuestionReady();
    auto accept = office_->accept().screen();
    ASSERT_TRUE(accept);
    auto* rating = office_->accept().ratingControl();
    ASSERT_TRUE(rating);
    look("accept_not_rated");
    tapOn(rating->btLike());
    look("accept_liked");
    // The thanks text is looked up and measured after the tap, since the tap is what has to make
    // it visible.
    auto thanks = std::dynamic_pointer_cast<TextField>(accept->findDescendant("thanksTextBox"));
    ASSERT_TRUE(thanks && thanks->visible);
    EXPECT_GE(thanks->boxHeight(), thanks->textHeight());
    EXPECT_LE(thanks->textWidth(), thanks->boxWidth() + 1);
    // The thanks line lies under the title, and both end before the buttons.
    auto title = accept->title();
    // The texts and the buttons may have different parents, so their edges are compared in stage
    // coordinates.
    EXPECT_LE(title->localToGlobal({0, title->boxHeight()}).y, thanks->localToGlobal({0, 0}).y);
    for (const TextFieldPtr& text : {title, thanks})
        EXPECT_LE(text->localToGlobal({text->boxWidth(), 0}).x,
                  rating->btLike()->localToGlobal({0, 0}).x);
    tapOn(rating->btLike());
    tapOn(rating->btDislike());
    look("accept_disliked");
}

TEST_F(CaseScreensLookTest, StepsWithThreeAndFiveLongAnswersKeepEveryLineWhole) {
    // Both counts run in one test: disposeQuestion() at the end of a round takes the first step
    // away before the second is shown.
    for (size_t count : {3u, 5u}) {
        setStep(count);
        office_->chain().showQuestion();
        auto step = office_->chain().screen();
        ASSERT_TRUE(step);
        auto content = std::dynamic_pointer_cast<QuestionWrap>(step->pane()->content());
        float previousBottom =
            content->question()->bounds().y + content->question()->bounds().height;
        for (int line = 1; line <= static_cast<int>(count); ++line) {
            auto box = content->answerLine(line);
            const Rect text = box->answer()->bounds();
            EXPECT_GE(box->answer()->boxHeight(), box->answer()->textHeight()) << line;
            EXPECT_LE(box->answer()->textWidth(), box->answer()->boxWidth() + 1) << line;
            EXPECT_GE(box->bounds().y, previousBottom) << line;
            EXPECT_GE(box->whiteBox()->bounds().height, text.height) << line;
            previousBottom = box->bounds().y + box->bounds().height;
        }
        // After the loop previousBottom is the end of the last answer, which full scrolling has to
        // reach, give or take one unit.
        EXPECT_GE(step->pane()->maxScroll() + step->pane()->paneHeight(), previousBottom - 1);
        look("step_" + std::to_string(count) + "_answers");
        office_->chain().disposeQuestion();
    }
}

TEST_F(CaseScreensLookTest, CallsShowTheirClocksOverTheOffice) {
    advance(5100 + 1900); // three segments of the five-second calls, five of the phone's
    // Both clocks are read at the same moment, so the phone's higher count shows that its segments
    // light faster than the door's.
    EXPECT_EQ(office_->arrival().clock(Constants::DOOR)->litSegments(), 3);
    EXPECT_EQ(office_->arrival().clock(Constants::PHONE)->litSegments(), 5);
    look("office_calls");
}

// The keys a keyboard player uses, on the pieces they stand for: the report's decisions
// and each call indicator (the answer lines are checked with their keys).
TEST_F(CaseScreensLookTest, KeyCapsShowTheKeysOnTheReportsButtonsAndTheCalls) {
    office_->accept().onQuestionReady();
    auto accept = office_->accept().screen();
    ASSERT_TRUE(accept);
    const std::pair<const char*, DynamicButtonPtr> decisions[] = {
        {"keyAccept", accept->btAccept()}, {"keyReject", accept->btReject()},
        {"keySkip", accept->btSkip()}};
    std::vector<std::string> keys;
    for (const auto& [capName, button] : decisions) {
        auto cap = std::dynamic_pointer_cast<KeyCap>(accept->findDescendant(capName));
        ASSERT_TRUE(cap) << capName;
        keys.push_back(cap->key());
        // The cap sits on its button's top right corner, clear of the label.
        const Point capAt = cap->localToGlobal({0, 0});
        const Point buttonAt = button->localToGlobal({0, 0});
        const Rect box = button->localBounds();
        // The cap's origin must lie in the right half of the button and less than 6 units below
        // its top. On a button 200 wide at x 100, that means between 200 and 300. The width is
        // local while the positions are global, so the comparison counts on a button drawn at its
        // natural size.
        EXPECT_GT(capAt.x, buttonAt.x + box.width / 2) << capName;
        EXPECT_LT(capAt.x, buttonAt.x + box.width) << capName;
        EXPECT_LT(capAt.y, buttonAt.y + 6) << capName;
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"A", "R", "V"}));
    office_->accept().disposeAcceptQ(true);
    keys.clear();
    // No time has been advanced in this test, so nothing rings: the caps have to be part of the
    // indicators even while these are silent. The order of the names fixes the order of the keys
    // expected below.
    for (const char* call : {"doorCall", "emailCall", "phoneCall", "managerCall"}) {
        auto indicator = std::dynamic_pointer_cast<Container>(officeScreen_->findDescendant(call));
        ASSERT_TRUE(indicator) << call;
        auto cap = std::dynamic_pointer_cast<KeyCap>(indicator->findDescendant("keyCap"));
        ASSERT_TRUE(cap) << call;
        keys.push_back(cap->key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"P", "E", "T", "G"}));
}

TEST_F(CaseScreensLookTest, TheKeyboardLineSitsAtTheFootOfTheOfficeBesideTheBackButton) {
    KeyboardHint hint(services, *officeScreen_);
    ASSERT_TRUE(hint.shown());
    auto words = std::dynamic_pointer_cast<TextField>(hint.line()->findDescendant("hintText"));
    ASSERT_TRUE(words);
    EXPECT_LE(words->textWidth(), words->boxWidth() + 1) << "the whole line fits its box";
    const Rect line = hint.line()->bounds();
    const Rect back = officeScreen_->getChildByName("btBack")->bounds();
    EXPECT_GT(line.x, back.x + back.width) << "clear of the back button";
    EXPECT_LE(line.x + line.width, Stage::kWidth);
    EXPECT_LE(line.y + line.height, Stage::kHeight);
    look("keyboard_hint");
}

TEST_F(CaseScreensLookTest, TheOfficesScorePanelAndBarFollowThePoints) {
    addPlayer();
    PointController& points = office_->pointControl();
    ASSERT_TRUE(points.scorePanel() && points.progressBar());
    EXPECT_EQ(points.scorePanel()->parent(), officeScreen_.get());
    // The width before any points serves as the mark to compare with, so the test does not depend
    // on how the bar turns points into units.
    const float empty = points.progressBar()->middleWidth();
    points.increasePoint(350, false);
    EXPECT_EQ(points.scorePanel()->scoreText(), "350");
    EXPECT_EQ(points.scorePanel()->changeText(), "+350");
    EXPECT_GT(points.progressBar()->middleWidth(), empty);
    // The panel's change text shows the latest change with its sign, not a sum: after +350 and -70
    // it reads -70, while the points stand at 280.
    points.increasePoint(-70, false);
    EXPECT_EQ(points.scorePanel()->changeText(), "-70");
    look("office_score");
}

TEST_F(CaseScreensLookTest, TheFeedbackTextAndTheLevelUpPopupRender) {
    // Offers the feedback directly, without a wrong answer having been given. The button must be
    // tapped before the text exists, and the text is closed with its own button before the popup
    // is opened over the office.
    office_->chain().showFeedBackButton(
        words(300, "O prazo de defesa é garantia do contribuinte. "));
    look("feedback_button");
    auto button = officeScreen_->findDescendant("feedBackButton");
    ASSERT_TRUE(button);
    tapOn(button);
    ASSERT_TRUE(office_->chain().feedbackScreen());
    look("feedback_text");
    tapOn(office_->chain().feedbackScreen()->btOk());
    Singleton& s = Singleton::getInstance();
    s.nextLvlCost = -100;
    office_->pointControl().showPopUpLvlUp();
    ASSERT_TRUE(office_->pointControl().popupOpen());
    EXPECT_EQ(office_->pointControl().lvlUpScreen()->costText(), "-100");
    look("level_up_popup");
}

TEST_F(CaseScreensLookTest, TheQueueButtonsStandBesideTheCaseAndFourCasesWaitInTheStrip) {
    addRoot(1, 1);
    for (int id : {2, 3, 4})
        addRoot(id, 0);
    Singleton& s = Singleton::getInstance();
    // The pools are filled by hand because SetUp made the controller before these roots were
    // added. Root 1 goes to the door's pool, the others to the pool of the remaining channels.
    s.availableQuestionIds = {1, 2, 3, 4};
    s.avaibleManagerIds = {1};
    s.avaibleNotManagerIds = {2, 3, 4};
    advance(5200);
    tapOn(InstancePath::find(officeScreen_, "emailQ"));
    // Waits in steps of 100 ms, for 5 seconds at the most, and stops as soon as the report is
    // open, so the calls that follow are timed from there.
    for (int wait = 0; wait < 50 && !office_->accept().screen(); ++wait)
        advance(100);
    ASSERT_TRUE(office_->accept().screen());
    advance(5200); // the door, the phone and the manager call over the case
    QueueController& queue = office_->queueController();
    // In a row from (815, 108), 10 units apart, right of the case screen and on the stage.
    float x = QueueController::kFirstButtonX;
    const Rect card = office_->accept().screen()->findDescendant("btAccept")->bounds();
    for (int c = 0; c < 4; ++c) {
        auto button = queue.button(c);
        EXPECT_EQ(button->x, x) << c;
        EXPECT_EQ(button->y, QueueController::kButtonsY) << c;
        // The e-mail's button stays hidden because its call is the case now open; the other three
        // are calling.
        EXPECT_EQ(button->alpha, c == Constants::EMAIL ? 0 : 1) << c;
        // Each button starts where the one before it ends plus the gap. With widths of 60 they
        // would stand at 815, 885, 955 and 1025, and x would finish at 1095. That is one gap too
        // far, which is why the check of the right edge takes the gap off again: 1085.
        x += button->width() + QueueController::kButtonGap;
    }
    EXPECT_GT(QueueController::kFirstButtonX, card.x + card.width);
    EXPECT_LE(x - QueueController::kButtonGap, 1280);
    look("queue_buttons");
    // These three taps put three calls in the queue. After another 5200 ms the phone calls again
    // and takes the fourth slot; only then is the open case decided, which leaves the strip with
    // four waiting cases.
    for (int c : {Constants::DOOR, Constants::PHONE, Constants::MANAGER})
        tapOn(queue.button(c));
    advance(5200);
    tapOn(queue.button(Constants::PHONE));
    tapOn(office_->answerButton(true));
    ASSERT_FALSE(office_->accept().screen());
    advance(1000);
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_TRUE(queue.taken(slot)) << slot;
        EXPECT_TRUE(queue.slotListening(slot)) << slot;
    }
    look("queue_four_waiting");
}

} // namespace
} // namespace tribolan::test
