// The reference library over a real office and a case's report, with real fonts: the
// panel with every kind and with some dimmed, a list of twelve titles that scrolls, and a
// long text in its box; every title and the text stay inside their boxes. With
// TRIBOLAN_PREVIEW_DIR set, the pictures are written there to be looked at.

#include "core/Singleton.h"
#include "game/LevelScreenClasses.h"
#include "game/LibraryController.h"
#include "game/LibraryTextWrapper.h"
#include "game/LookPreview.h"
#include "game/OfficeFixture.h"

namespace tribolan::test {
namespace {

// Gives each title the same stand-by location, since the picture tests that use it look at titles
// and never open an item.
std::vector<LibraryItem> items(std::initializer_list<const char*> titles) {
    std::vector<LibraryItem> list;
    for (const char* title : titles)
        list.push_back({title, "/docs/x"});
    return list;
}

// Puts a controller of its own on the game's real office layouts. The fixture's build() is not
// called, so its screen and qc stay empty and this class must dispose its own controller.
class LibraryLookTest : public OfficeFixture {
protected:
    void SetUp() override {
        LevelScreenClasses::registerClasses();
        office_ = layouts.createAs<LevelScreen>("GameLvl1Screen");
        ASSERT_TRUE(office_);
        stage->addChild(office_);
        // The controller is tied to this one office and its playerM clip, so a test that changes
        // the office has to make a new controller too.
        cases_ = std::make_shared<QuestionController>(services, office_, 4,
                                                      office_->child<Clip>("playerM"), false);
        Singleton& s = Singleton::getInstance();
        // The tests call onQuestionReady() directly instead of waiting for a call at the office,
        // so the report's title and text are set here by hand.
        s.titleAcceptQ = "Despejo por falta de pagamento";
        s.askInAcceptQ = "Alugo um apartamento há três anos e atrasei dois meses de aluguel. O "
                         "proprietário diz que vai me tirar de lá na semana que vem.";
        // The singleton outlives each test, so lists filled by an earlier one would still be
        // there. Clearing all six kinds lets a test fill just the ones it needs.
        s.libraryPDF = s.libraryDOC = s.libraryYOU = s.libraryPPT = s.libraryTXT = s.libraryIMG =
            std::nullopt;
    }
    // Runs before the members and the fixture are destroyed, so the controller is disposed while
    // its office, stage and services still exist.
    void TearDown() override { cases_->dispose(); }
    void look(const std::string& name) { preview_.save(*stage, name); }
    // Looked up through cases_ on each call, so it follows the controller when a test replaces it.
    LibraryController& library() { return cases_->libraryController(); }
    // The library lists must be filled before this call, because the button is expected to be on
    // offer as soon as the case is ready.
    void openPanel() {
        cases_->accept().onQuestionReady();
        ASSERT_TRUE(library().isOffered());
        tapOn(library().button());
        ASSERT_TRUE(library().isOpen());
    }
    // Allows one unit of slack on both axes for rounding: in a box 300 wide, a text measuring 301
    // passes and one measuring 302 fails.
    void expectTextInside(const TextFieldPtr& text, const char* what) {
        EXPECT_GE(text->boxHeight() + 1, text->textHeight()) << what;
        EXPECT_LE(text->textWidth(), text->boxWidth() + 1) << what;
    }

    // Declared first, so the real fonts measure text before SetUp() creates the office and until
    // the office and controller below are gone.
    LookPreview preview_;
    LevelScreenPtr office_;
    std::shared_ptr<QuestionController> cases_;
};

TEST_F(LibraryLookTest, ThePanelWithEveryKindAndWithSomeDimmed) {
    Singleton& s = Singleton::getInstance();
    s.libraryPDF = s.libraryDOC = s.libraryYOU = s.libraryPPT = s.libraryTXT = s.libraryIMG =
        items({"Lei do Inquilinato"});
    cases_->accept().onQuestionReady();
    look("library_button");
    tapOn(library().button());
    ASSERT_TRUE(library().isOpen());
    look("library_every_kind");
    // The first case is closed before the lists change, so openPanel() starts afresh with PDF, YOU
    // and TXT filled and the other three kinds empty.
    cases_->accept().disposeAcceptQ(true);
    s.libraryDOC = s.libraryPPT = s.libraryIMG = std::nullopt;
    openPanel();
    tapOn(library().panel()->kindButton("PDF"));
    look("library_some_dimmed");
}

// The code asserts only that the panel opens; whether the button and panel stand clear is judged
// by eye in the four pictures.
TEST_F(LibraryLookTest, TheButtonAndThePanelStandClearOnTheOtherLevels) {
    Singleton& s = Singleton::getInstance();
    s.libraryPDF = s.libraryTXT = items({"Lei do Inquilinato"});
    for (const char* level : {"GameLvl2Screen", "GameLvl3Screen"}) {
        // The old controller is disposed while its office is still on the stage, and only then is
        // the office swapped. TearDown() disposes the last controller.
        cases_->dispose();
        office_->removeFromParent();
        office_ = layouts.createAs<LevelScreen>(level);
        ASSERT_TRUE(office_);
        stage->addChild(office_);
        cases_ = std::make_shared<QuestionController>(services, office_, 4,
                                                      office_->child<Clip>("playerM"), false);
        cases_->accept().onQuestionReady();
        look(std::string(level) + "_library_button");
        tapOn(library().button());
        ASSERT_TRUE(library().isOpen());
        look(std::string(level) + "_library_panel");
    }
}

TEST_F(LibraryLookTest, TwelveTitlesScrollInTheirList) {
    Singleton& s = Singleton::getInstance();
    s.libraryPDF =
        items({"Lei nº 8.245/1991, a Lei do Inquilinato, na íntegra",
               "Código Civil: arts. 565 a 578, da locação de coisas", "Súmula 214 do STJ",
               "Despejo liminar: o art. 59, § 1º, IX", "Purga da mora no prazo da contestação",
               "Modelo de contestação em ação de despejo", "Notificação extrajudicial ao inquilino",
               "Fiança e o fiador após a prorrogação", "Prazos do processo de despejo",
               "Benfeitorias necessárias e úteis", "Juros e multa no aluguel atrasado",
               "Acordo para desocupação voluntária"});
    openPanel();
    tapOn(library().panel()->kindButton("PDF"));
    ASSERT_EQ(library().rows().size(), 12u);
    // Every row is checked, including those that lie below the visible part of the list.
    for (const auto& row : library().rows())
        expectTextInside(row->title(), row->titleText().c_str());
    auto pane = library().list()->pane();
    // A maximum scroll above zero means the rows are taller than the pane, which is when the bar
    // has to show.
    EXPECT_GT(pane->maxScroll(), 0);
    EXPECT_TRUE(pane->barState().visible);
    look("library_twelve_titles");
    pane->setScrollY(pane->maxScroll());
    look("library_twelve_titles_end");
}

TEST_F(LibraryLookTest, ALongTextReadsInItsBox) {
    std::string text;
    // Whole paragraphs are added until the size reaches 2400 bytes. In UTF-8 one paragraph is 226
    // bytes, so ten give 2260 and the eleventh ends the loop at 2486.
    while (text.size() < 2400)
        text += "Art. 62. Nas ações de despejo fundadas na falta de pagamento de aluguel e "
                "acessórios da locação, o locatário poderá evitar a rescisão da locação "
                "efetuando, no prazo de quinze dias, o pagamento do débito atualizado.\n";
    // For this kind the item's second field carries the text to read, where items() puts a path.
    Singleton::getInstance().libraryTXT = std::vector<LibraryItem>{{"Art. 62", text}};
    openPanel();
    tapOn(library().panel()->kindButton("TXT"));
    tapOn(library().rows().at(0)->whiteBox());
    ASSERT_TRUE(library().textBoxOpen());
    auto box = library().textBoxes().front();
    auto content = std::dynamic_pointer_cast<LibraryTextWrapper>(box->pane()->content());
    ASSERT_TRUE(content);
    // The text's own box must hold all of the text, though the pane shows a part of it. The scroll
    // check that follows proves that the box is taller than the pane.
    expectTextInside(content->textBox(), "the text");
    EXPECT_GT(box->pane()->maxScroll(), 0);
    look("library_long_text");
}

} // namespace
} // namespace tribolan::test
