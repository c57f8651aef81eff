// The reference library of a case: the blinking button, the panel with its kinds (dimmed
// when the case has none of them), the lists of titles, and each kind of entry opened:
// documents at the server's address with the time, videos at their stored address
// (both through the recording browser), texts in a text box inside the game.

#include "game/LibraryController.h"
#include "game/LibraryAddress.h"
#include "game/LibraryKinds.h"
#include "game/LibraryTextWrapper.h"
#include "game/OfficeFixture.h"
#include "platform/display/ClosableOverlay.h"
#include "platform/web/RecordingBrowser.h"
#include "sync/LocalQueries.h"
#include "sync/WebServiceTransport.h"

#include <nlohmann/json.hpp>

#include <functional>

#include <string>
#include <vector>

namespace tribolan::test {
namespace {

// Has no slash at its end, so the expected addresses are this text followed by a path that brings
// its own slash.
const std::string kBase = "http://127.0.0.1:8080/tribolan";

struct Reference {
    int id;
    const char* type;
    std::string title;
    std::string url;
};

class LibraryControllerTest : public OfficeFixture {
protected:
    void SetUp() override {
        addPlayer();
        services.browser = &browser;
        // The base is given with a slash at its end on purpose: the addresses expected later have
        // a single slash before docs, so a doubled one would fail the tests.
        WebServiceTransport::configure(nullptr, &scheduler, kBase + "/");
    }
    // The transport is configured through static calls and was given this fixture's scheduler, so
    // the setting is cleared before the fixture goes.
    void TearDown() override { WebServiceTransport::resetForTests(); }

    /// Opens case 1 (with a step when `steps`) carrying these references.
    void openCaseWith(const std::vector<Reference>& references, bool steps = false) {
        // The last argument names the root's first step, and 0 means it has none. The rows are
        // written before build() and openCase() because the references are read from the database
        // when the case is opened.
        addRoot(1, 0, 0, steps ? 150 : 0);
        if (steps) addStep(150, 1, 0);
        for (const Reference& r : references)
            LocalQueries::insertReference({{"ID", r.id},
                                           {"ID_ROOT", 1},
                                           {"URL", r.url},
                                           {"TYPE", r.type},
                                           {"DESCRIPTION", r.title}});
        build();
        openCase();
        ASSERT_TRUE(qc->accept().screen());
    }
    LibraryController& library() { return qc->libraryController(); }
    // Needs an open panel, as it goes through panel(), which is null while the library is closed.
    ButtonPtr kind(const char* name) { return library().panel()->kindButton(name); }
    bool borderShown(const char* name) { return library().panel()->border(name)->visible; }
    // A failed assert leaves this helper but not the test that called it, so the first failure
    // reported is the one to look at.
    void openPanel() {
        ASSERT_TRUE(library().isOffered());
        tapOn(library().button());
        ASSERT_TRUE(library().isOpen());
    }
    /// Opens the panel and the list of a kind.
    void openList(const char* name) {
        // An open panel is kept, so a test can go from one kind to the next with repeated calls;
        // tapping the library's button again is not part of that.
        if (!library().isOpen()) openPanel();
        tapOn(kind(name));
        ASSERT_TRUE(library().listOpen());
    }
    std::vector<std::string> rowTitles() {
        std::vector<std::string> titles;
        for (const auto& row : library().rows())
            titles.push_back(row->titleText());
        return titles;
    }
    // The test clock moves when a test advances it, so a time read just after a tap is the same
    // one the tap put in the address.
    int64_t now() { return db.clock().epochMillis(); }
    void expectClosingOrder(const std::function<bool()>& closeTopmost);

    RecordingBrowser browser;
};

// One entry for each kind, some with a trap: the PDF's path starts with a tilde that must go, the
// video's address contains one that must stay, and the text has a line feed that must become a
// space.
const std::vector<Reference> kEveryKind = {
    {11, "F", "Lei do Inquilinato (PDF)", "~/docs/lei-8245.pdf"},
    {12, "D", "Modelo de notificação", "/docs/modelo.html"},
    {13, "Y", "Aula sobre despejo", "https://video.example.org/watch?v=despejo~1"},
    {14, "P", "Slides da aula", "/docs/slides.html"},
    {15, "T", "Art. 9º", "Art. 9º A locação poderá ser desfeita:\nI - por mútuo acordo;"},
    {16, "I", "Fluxo do despejo", "/docs/fluxo.svg"},
};

struct AddressCase {
    const char* name;
    std::string stored;
    std::string expected; ///< the address before "?t="
    // Lets a failing case be reported by its stored address instead of as raw bytes.
    friend void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.stored; }
};

class LibraryAddressTest : public ::testing::TestWithParam<AddressCase> {};

// The time is passed in, so the whole address can be compared. The stored ~/docs/a.pdf becomes the
// base, then /docs/a.pdf, then ?t=1735171200123.
TEST_P(LibraryAddressTest, DocumentsOpenAtTheServerWithTheTime) {
    const AddressCase& c = GetParam();
    EXPECT_EQ(LibraryAddress::document(kBase, c.stored, 1735171200123),
              c.expected + "?t=1735171200123");
}

INSTANTIATE_TEST_SUITE_P(
    Paths, LibraryAddressTest,
    ::testing::Values(AddressCase{"ServerPath", "/docs/a.pdf", kBase + "/docs/a.pdf"},
                      AddressCase{"RootMarkAndSlash", "~/docs/a.pdf", kBase + "/docs/a.pdf"},
                      AddressCase{"EveryTildeGoes", "~/do~cs/a~b.pdf", kBase + "/docs/ab.pdf"},
                      // The reference server hands out whole addresses of its own documents.
                      AddressCase{"WholeAddress", "http://10.0.0.2:8080/tribolan/docs/a.pdf",
                                  "http://10.0.0.2:8080/tribolan/docs/a.pdf"},
                      AddressCase{"WholeAddressAnyCase", "HTTPS://docs.example.org/a.pdf",
                                  "HTTPS://docs.example.org/a.pdf"}),
    [](const auto& info) { return info.param.name; });

// A line feed turns into a space, and a run of spaces around it shrinks to one, so a, feed, space,
// b does not end up with two. Feeds at the start vanish, while one at the end leaves a single
// space behind.
TEST(LibraryTextWrapperTest, LineFeedsGoAndTheWordsStayApart) {
    EXPECT_EQ(LibraryTextWrapper::withoutLineFeeds("Art. 1.\nParágrafo único.\n\nArt. 2.\n"),
              "Art. 1. Parágrafo único. Art. 2. ");
    EXPECT_EQ(LibraryTextWrapper::withoutLineFeeds("a\n b \nc"), "a b c");
    EXPECT_EQ(LibraryTextWrapper::withoutLineFeeds("\n\nsem quebra"), "sem quebra");
}

TEST_F(LibraryControllerTest, TheRowsOfTheCaseAreReadFromTheDatabaseIntoTheirKinds) {
    openCaseWith({{21, "F", "Primeiro PDF", "/docs/1.pdf"},
                  {22, "X", "Tipo desconhecido", "/docs/x"},
                  {23, "T", "Um texto", "Texto"},
                  {24, "F", "Segundo PDF", "/docs/2.pdf"}});
    const Singleton& s = Singleton::getInstance();
    ASSERT_TRUE(s.libraryPDF && s.libraryTXT);
    // Rows of one kind keep their order even with other types between them. The row of type X
    // belongs to no kind and is left out without disturbing the rest.
    EXPECT_EQ(*s.libraryPDF, (std::vector<LibraryItem>{{"Primeiro PDF", "/docs/1.pdf"},
                                                       {"Segundo PDF", "/docs/2.pdf"}}));
    // A kind without rows has a null list rather than an empty one, and that is what dims its
    // button and stops it taking taps below.
    EXPECT_FALSE(s.libraryDOC || s.libraryYOU || s.libraryPPT || s.libraryIMG);
    openPanel();
    for (const LibraryKind& k : kLibraryKinds) {
        const bool present = k.button == "PDF" || k.button == "TXT";
        auto button = library().panel()->kindButton(k.button);
        EXPECT_FLOAT_EQ(button->alpha, present ? 1.0f : LibraryController::DIMMED) << k.button;
        EXPECT_EQ(button->mouseEnabled, present) << k.button;
    }
    openList("PDF");
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"Primeiro PDF", "Segundo PDF"}));
}

TEST_F(LibraryControllerTest, ACaseWithoutMaterialShowsNoButton) {
    openCaseWith({});
    EXPECT_FALSE(library().button()->visible);
    EXPECT_FALSE(library().isOffered());
    // Putting the case off runs the library's clean-up with no panel ever opened, which must
    // neither fail nor bring the button out.
    tapOn(qc->accept().screen()->btSkip());
    EXPECT_FALSE(library().button()->visible);
    EXPECT_FALSE(library().panel());
}

TEST_F(LibraryControllerTest, TheButtonBlinksASecondPerPicture) {
    openCaseWith(kEveryKind);
    auto button = std::dynamic_pointer_cast<Container>(library().button());
    ASSERT_TRUE(button && button->visible);
    auto a = button->getChildByName("pictureA");
    auto b = button->getChildByName("pictureB");
    // Exactly one picture is visible at a time: A at first, B after 1000 ms, and A again after
    // 2000 ms.
    EXPECT_TRUE(a->visible && !b->visible);
    advance(1000);
    EXPECT_TRUE(!a->visible && b->visible);
    advance(1000);
    EXPECT_TRUE(a->visible && !b->visible);
    // On top of the report, where the player sees it.
    EXPECT_GT(screen->getChildIndex(button.get()),
              screen->getChildIndex(qc->accept().screen().get()));
}

TEST_F(LibraryControllerTest, DocumentsAndImagesOpenAtTheServerAndVideosAsStored) {
    openCaseWith(kEveryKind);
    const std::vector<std::pair<const char*, std::string>> expected = {
        {"PDF", kBase + "/docs/lei-8245.pdf?t="},
        {"DOC", kBase + "/docs/modelo.html?t="},
        {"YOU", "https://video.example.org/watch?v=despejo~1"},
        {"PPT", kBase + "/docs/slides.html?t="},
        {"IMG", kBase + "/docs/fluxo.svg?t="}};
    for (const auto& [name, address] : expected) {
        openList(name);
        tapOn(library().rows().at(0)->whiteBox());
        ASSERT_FALSE(browser.opened().empty()) << name;
        // The video is the exception: its address is opened as stored, with its tilde and without
        // a time, while the others are built from the base and the time of the tap.
        const bool video = std::string(name) == "YOU";
        EXPECT_EQ(browser.opened().back(), video ? address : address + std::to_string(now()))
            << name;
        advance(40); // the time moves on; each address carries its own
    }
    // One address for each tap: a list left behind by an earlier kind would have opened more.
    EXPECT_EQ(browser.opened().size(), expected.size());
    EXPECT_FALSE(library().textBoxOpen());
}

TEST_F(LibraryControllerTest, ATextOpensInABoxWithoutLineFeedsAndClosesByItsButton) {
    openCaseWith(
        {{31, "T", "Art. 9º", "Art. 9º A locação poderá ser desfeita:\nI - por mútuo acordo;"}});
    openPanel();
    for (const LibraryKind& k : kLibraryKinds)
        EXPECT_FLOAT_EQ(library().panel()->kindButton(k.button)->alpha,
                        k.button == "TXT" ? 1.0f : LibraryController::DIMMED);
    openList("TXT");
    tapOn(library().rows().at(0)->whiteBox());
    ASSERT_EQ(library().textBoxes().size(), 1u);
    auto box = library().textBoxes().front();
    EXPECT_EQ(box->parent(), screen.get());
    // The last child of the screen is the topmost one, so nothing of the library or the case
    // covers the text.
    EXPECT_EQ(screen->getChildIndex(box.get()), static_cast<int>(screen->numChildren()) - 1);
    EXPECT_EQ(box->title()->text(), "");
    auto content = std::dynamic_pointer_cast<LibraryTextWrapper>(box->pane()->content());
    ASSERT_TRUE(content);
    EXPECT_EQ(content->textBox()->text(),
              "Art. 9º A locação poderá ser desfeita: I - por mútuo acordo;");
    EXPECT_TRUE(browser.opened().empty());
    tapOn(box->btClose());
    EXPECT_FALSE(library().textBoxOpen());
    EXPECT_FALSE(box->parent());
}

TEST_F(LibraryControllerTest, TheWheelMovesNothingWhenTheRowsFitAndScrollsALongList) {
    std::vector<Reference> many;
    // The first two entries are of kind DOC and the other ten of kind PPT, which gives one list
    // that fits its pane and one that does not within the same case.
    for (int i = 0; i < 12; ++i)
        many.push_back({40 + i, i < 2 ? "D" : "P", "Título " + std::to_string(i + 1), "/docs/x"});
    openCaseWith(many);
    int wheelsBehind = 0;
    Subscriptions behind;
    // Counts the wheel events that get past the list to the screen. The list has to keep them even
    // when it has nothing to scroll, or whatever lies behind would move. The subscription is held
    // in a variable so that it lasts for the whole test.
    behind += screen->addEventListener(events::MOUSE_WHEEL, [&](const Event&) { ++wheelsBehind; });
    // Asks for the list at each call, because opening another kind replaces it. The wheel is
    // turned over the middle of the pane, and -3 moves the rows towards the end of the list.
    auto wheelOverList = [&] {
        const Rect r = library().list()->pane()->localBounds();
        stage->wheel(library().list()->pane()->localToGlobal({r.width / 2, r.height / 2}), -3);
    };
    openList("DOC");
    ASSERT_EQ(library().rows().size(), 2u);
    EXPECT_FLOAT_EQ(library().list()->pane()->maxScroll(), 0);
    wheelOverList();
    EXPECT_FLOAT_EQ(library().list()->pane()->scrollY(), 0);
    EXPECT_EQ(wheelsBehind, 0);
    openList("PPT");
    ASSERT_EQ(library().rows().size(), 10u);
    EXPECT_GT(library().list()->pane()->maxScroll(), 0);
    wheelOverList();
    EXPECT_GT(library().list()->pane()->scrollY(), 0);
    EXPECT_EQ(wheelsBehind, 0);
}

TEST_F(LibraryControllerTest, DraggingTheRowsScrollsAndOpensNothing) {
    std::vector<Reference> many;
    for (int i = 0; i < 12; ++i)
        many.push_back({70 + i, "F", "Título " + std::to_string(i + 1), "/docs/x.pdf"});
    openCaseWith(many);
    openList("PDF");
    // The pointer goes down on a row and moves up 80 units before it lifts, which counts as
    // scrolling and not as a tap. The plain tap afterwards shows that the drag leaves no state
    // behind that would block the rows.
    pressAndRelease(library().rows().at(3)->whiteBox(), 0, -80);
    EXPECT_GT(library().list()->pane()->scrollY(), 0);
    EXPECT_TRUE(browser.opened().empty());
    tapOn(library().rows().at(5)->whiteBox());
    EXPECT_EQ(browser.opened().size(), 1u);
}

TEST_F(LibraryControllerTest, RowsStackFromTheTopTenUnitsApart) {
    openCaseWith(
        {{51, "D", "Curto", "/docs/a"},
         {52, "D", "Um título bem mais longo que a largura da lista inteira, em várias linhas",
          "/docs/b"},
         {53, "D", "Último", "/docs/c"}});
    openList("DOC");
    const auto& rows = library().rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FLOAT_EQ(rows[0]->bounds().y, 0);
    // The next row starts at the real lower edge of the one before, so the long title that wraps
    // pushes the last row down. A first row 30 high puts the second at 0 + 30 + 10 = 40.
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_FLOAT_EQ(rows[i]->bounds().y,
                        rows[i - 1]->bounds().bottom() + ExpandedPanel::kRowGap);
    for (const auto& row : rows) {
        const Rect text = row->title()->bounds();
        const Rect box = row->whiteBox()->bounds();
        // The white box is drawn around the measured title: a title at y 1 that is 100 wide and 20
        // high gets a box at y 0, 102 wide and 30 high.
        EXPECT_FLOAT_EQ(box.height, text.height + 10);
        EXPECT_FLOAT_EQ(box.width, text.width + 2);
        EXPECT_FLOAT_EQ(box.x, text.x);
        EXPECT_FLOAT_EQ(box.y, text.y - 1);
    }
    // The list stands to the left of the panel and a little above it.
    const Rect list = library().list()->bounds();
    // The list is a child of the panel, so its bounds are in the panel's coordinates: a right edge
    // at or below 0 lies left of the panel's origin, and a negative y lies above it.
    EXPECT_LE(list.x + list.width, 0);
    EXPECT_LT(list.y, 0);
}

TEST_F(LibraryControllerTest, AKindRebuildsItsListAndAnotherReplacesItAndMovesTheHighlight) {
    openCaseWith(kEveryKind);
    openList("PDF");
    // Holding the first list keeps it alive after it is replaced, so it can be told apart from the
    // new one and checked for having left the panel.
    auto first = library().list();
    EXPECT_TRUE(borderShown("PDF"));
    tapOn(kind("PDF"));
    EXPECT_NE(library().list(), first);
    EXPECT_FALSE(first->parent());
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"Lei do Inquilinato (PDF)"}));
    tapOn(kind("IMG"));
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"Fluxo do despejo"}));
    // A difference of 1 between the number of children and the list's index means the list is the
    // last child, on top of the panel's buttons.
    EXPECT_EQ(library().panel()->numChildren() -
                  library().panel()->getChildIndex(library().list().get()),
              1u);
    for (const LibraryKind& k : kLibraryKinds)
        EXPECT_EQ(library().panel()->border(k.button)->visible, k.button == "IMG") << k.button;
    // Compares the entries themselves, not the pointers to them.
    EXPECT_EQ(*Singleton::getInstance().clickedLibrary, *Singleton::getInstance().libraryIMG);
    tapOn(library().list()->btClose());
    EXPECT_FALSE(library().listOpen());
    for (const LibraryKind& k : kLibraryKinds)
        EXPECT_FALSE(library().panel()->border(k.button)->visible) << k.button;
    openList("DOC"); // the kinds stay armed after a list closes
}

// The highlight is the white box's alpha, 0 at rest and 1 under the pointer. Moving from the
// titled row to the untitled one must clear the first without lighting the second.
TEST_F(LibraryControllerTest, ARowHighlightsUnderThePointerOnlyWithATitle) {
    openCaseWith({{61, "D", "Com título", "/docs/a"}, {62, "D", "", "/docs/b"}});
    openList("DOC");
    auto filled = library().rows().at(0)->whiteBox();
    auto empty = library().rows().at(1)->whiteBox();
    auto centre = [](const DisplayObjectPtr& o) {
        const Rect r = o->localBounds();
        return o->localToGlobal({r.width / 2, r.height / 2});
    };
    EXPECT_FLOAT_EQ(filled->alpha, 0);
    stage->pointerMove(centre(filled));
    EXPECT_FLOAT_EQ(filled->alpha, 1);
    stage->pointerMove(centre(empty));
    EXPECT_FLOAT_EQ(filled->alpha, 0);
    EXPECT_FLOAT_EQ(empty->alpha, 0);
}

TEST_F(LibraryControllerTest, PuttingTheCaseOffRemovesTheOpenPanel) {
    openCaseWith(kEveryKind);
    openList("PDF");
    // The panel is held here because the controller lets go of its own pointer; this copy shows
    // that the panel also left the screen.
    auto panel = library().panel();
    tapOn(qc->accept().screen()->btSkip());
    EXPECT_FALSE(panel->parent());
    EXPECT_FALSE(library().panel());
    EXPECT_FALSE(library().button()->visible);
}

TEST_F(LibraryControllerTest, ARightDecisionKeepsThePanelAboveTheStepUntilTheStepCloses) {
    // The case needs a step here, because without one the right decision would end it and take the
    // library away at once. The first tap accepts the report and the second press gives the step's
    // right answer, which ends the case.
    openCaseWith(kEveryKind, true);
    openList("PDF");
    tapOn(caseButton(true));
    auto step = qc->chain().screen();
    ASSERT_TRUE(step);
    ASSERT_TRUE(library().isOpen());
    EXPECT_GT(screen->getChildIndex(library().panel().get()), screen->getChildIndex(step.get()));
    pressAndRelease(caseButton(true));
    EXPECT_FALSE(qc->chain().screen());
    EXPECT_FALSE(library().panel());
    EXPECT_FALSE(library().button()->visible);
}

TEST_F(LibraryControllerTest, ATextBoxOutlivesTheCaseUntilItsOwnButton) {
    openCaseWith(kEveryKind);
    openList("TXT");
    tapOn(library().rows().at(0)->whiteBox());
    // Ends the library directly, with the panel, the list and the text box all open, so the three
    // can be seen to part ways.
    library().disposeLibrary(); // what the end of the case does
    EXPECT_FALSE(library().panel());
    ASSERT_TRUE(library().textBoxOpen());
    auto box = library().textBoxes().front();
    EXPECT_EQ(box->parent(), screen.get());
    tapOn(box->btClose());
    EXPECT_FALSE(library().textBoxOpen());
    EXPECT_FALSE(box->parent());
}

// Closing the newest piece, again and again: the text box, then the list, then the panel
// (the button blinks again), then nothing.
void LibraryControllerTest::expectClosingOrder(const std::function<bool()>& closeTopmost) {
    openCaseWith(kEveryKind);
    EXPECT_FALSE(closeTopmost()); // only offered: nothing open
    openList("TXT");
    tapOn(library().rows().at(0)->whiteBox());
    EXPECT_TRUE(closeTopmost());
    EXPECT_FALSE(library().textBoxOpen());
    EXPECT_TRUE(library().listOpen());
    EXPECT_TRUE(closeTopmost());
    EXPECT_FALSE(library().listOpen());
    EXPECT_TRUE(library().isOpen());
    for (const LibraryKind& k : kLibraryKinds)
        EXPECT_FALSE(library().panel()->border(k.button)->visible) << k.button;
    EXPECT_TRUE(closeTopmost());
    EXPECT_FALSE(library().isOpen());
    EXPECT_TRUE(library().isOffered()); // the button blinks again and opens a fresh panel
    EXPECT_TRUE(library().button()->visible);
    EXPECT_FALSE(closeTopmost());
    openList("PDF");
}

TEST_F(LibraryControllerTest, CloseTopmostClosesTheTextBoxThenTheListThenThePanel) {
    // Goes through the controller itself, which knows its own pieces.
    expectClosingOrder([this] { return library().closeTopmost(); });
}

TEST_F(LibraryControllerTest, TheBackKeyClosesTheLibrarysPiecesAsOverlaysOfTheLevel) {
    // The same order has to come out when the pieces are found among the screen's children, with
    // no help from the controller.
    expectClosingOrder([this] { return ClosableOverlay::closeTopmost(*screen); });
}

// Unlike the end of a case, the end of the level takes the text box too. Both pieces are held
// before dispose() so that their parents can be checked afterwards.
TEST_F(LibraryControllerTest, TheLevelEndingTakesEveryPieceOffTheScreen) {
    openCaseWith(kEveryKind);
    openList("TXT");
    tapOn(library().rows().at(0)->whiteBox());
    auto panel = library().panel();
    auto box = library().textBoxes().front();
    qc->dispose();
    EXPECT_FALSE(panel->parent());
    EXPECT_FALSE(box->parent());
}

} // namespace
} // namespace tribolan::test
