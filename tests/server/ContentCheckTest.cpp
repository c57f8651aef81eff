/*
 * Damages copies of a small clean content folder, one fault at a time, and looks for the finding
 * that ContentCheck must report for it. BrokenContent makes the copy, edits its JSON and runs the
 * check, while the faults() table pairs each edit with the expected finding. The clean copy is the
 * baseline: it gives no finding, so what a damaged copy reports comes from its edit. Other tests
 * cover absent folders, the sample content and the picture rule on its own.
 */
#include "ContentCheck.h"
#include "Base64.h"
#include "PictureRule.h"
#include "ServerOptions.h"
#include "ServerTestHarness.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace tribolan::server {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::TempDir;
using testing::writeFile;
using Severity = ContentFinding::Severity;

fs::path checkedFixture() {
    return testing::fixtureContentDir().parent_path() / "checked-content";
}

// A copy of the clean fixture that a test breaks in one place.
class BrokenContent {
public:
    // The copy creates the content folder inside temp_, which is already constructed when the body
    // runs. The fixture itself is never written to, so tests cannot disturb each other.
    BrokenContent() { fs::copy(checkedFixture(), dir(), fs::copy_options::recursive); }

    fs::path dir() const { return temp_.path() / "content"; }

    // Parses the file, lets change alter the document and writes it back whole. The file must be
    // valid JSON beforehand or the parse throws; a fault that breaks the syntax has to use
    // writeFile instead.
    void edit(const std::string& file, const std::function<void(json&)>& change) const {
        json document = json::parse(std::ifstream(dir() / file));
        change(document);
        writeFile(dir() / file, document.dump(2));
    }

    // Checks the folder as it stands on disk at this moment, so edits have to come first. The real
    // layouts are passed in because the width and line limits of texts are taken from the game's
    // screens.
    ContentCheck::Result check() const {
        return ContentCheck(dir(), ServerOptions::defaultLayoutsDir()).run();
    }

private:
    TempDir temp_;
};

std::string lines(const ContentCheck::Result& result) {
    return result.report();
}

TEST(ContentCheck, TheCleanFixtureHasNoFinding) {
    BrokenContent content;
    ContentCheck::Result result = content.check();
    EXPECT_TRUE(result.findings.all().empty()) << lines(result);
    EXPECT_EQ(result.cases, 3u);
    // The whole report is compared, so a clean run must print its summary line and nothing else.
    EXPECT_EQ(result.report(), "3 cases, 2 categories: 0 errors, 0 warnings\n");
}

// One way to break the content and the finding it must give. where and message need only occur in
// the finding's texts, but field must be equal, so an empty field expects a finding that names
// none.
struct Fault {
    const char* name;
    std::function<void(const BrokenContent&)> breakIt;
    Severity severity;
    const char* where;
    const char* field;
    const char* message;
};

const char* kCase1 = "cases/001-aluguel.json";
const char* kCase3 = "cases/003-fiador.json";

void editCase1(const BrokenContent& c, const std::function<void(json&)>& change) {
    c.edit(kCase1, change);
}

// Built once, on the first call, and shared as const; the edits capture nothing, so each can run
// on any copy. In the row that expects "3 of its 3 cases", changing case 2 alone is enough because
// the other two are already won with ANSWER_1.
const std::vector<Fault>& faults() {
    static const std::vector<Fault> table = {
        {"a step ID of 0 ends the chain early",
         [](auto& c) { editCase1(c, [](json& j) { j["STEPS"][1]["ID"] = 0; }); }, Severity::Error,
         kCase1, "STEPS[1]: ID", "the chain ends before this step"},
        {"a step ID used twice in a case leads back into the chain",
         [](auto& c) { editCase1(c, [](json& j) { j["STEPS"][1]["ID"] = 151; }); }, Severity::Error,
         kCase1, "STEPS[1]: ID", "leads back to a step already in it"},
        {"a step ID of another case",
         [](auto& c) { c.edit(kCase3, [](json& j) { j["STEPS"][0]["ID"] = 152; }); },
         Severity::Error, kCase3, "STEPS[0]: ID", "repeats the step ID of cases/001"},
        {"a decision whose right answer is not one of its two",
         [](auto& c) { editCase1(c, [](json& j) { j["CORRECT_ANSWER"] = 3; }); }, Severity::Error,
         kCase1, "CORRECT_ANSWER", "must be 1 or 2"},
        {"a decision whose right answer is empty",
         [](auto& c) { editCase1(c, [](json& j) { j["ANSWER_1"] = ""; }); }, Severity::Error,
         kCase1, "ANSWER_1", "the case has no right answer"},
        {"a step without a right answer",
         [](auto& c) { editCase1(c, [](json& j) { j["STEPS"][0]["CORR_ANS"] = "null"; }); },
         Severity::Error, kCase1, "STEPS[0]: CORR_ANS", "the step has no right answer"},
        {"a step whose right answer is missing",
         [](auto& c) { editCase1(c, [](json& j) { j["STEPS"][0].erase("CORR_ANS"); }); },
         Severity::Error, kCase1, "STEPS[0]: CORR_ANS", "is missing"},
        {"a wrong answer that is the right one again",
         [](auto& c) {
             editCase1(c, [](json& j) { j["STEPS"][0]["WRONG_ANS_2"] = "Ação de despejo."; });
         },
         Severity::Error, kCase1, "STEPS[0]: WRONG_ANS_2", "is the right answer again"},
        {"a step with fewer than two answers",
         [](auto& c) {
             // An empty string and the text "null" both count as no answer, so the right answer
             // alone is left and the message says 1.
             c.edit(kCase3, [](json& j) {
                 j["STEPS"][0]["WRONG_ANS_1"] = "";
                 j["STEPS"][0]["WRONG_ANS_2"] = "null";
             });
         },
         Severity::Error, kCase3, "STEPS[0]", "offers 1 answer: a step needs at least two"},
        {"a wrong step answer without feedback",
         [](auto& c) { editCase1(c, [](json& j) { j["STEPS"][1]["WRONG_ANS3_FEEDBACK"] = ""; }); },
         Severity::Error, kCase1, "STEPS[1]: WRONG_ANS3_FEEDBACK", "without feedback"},
        {"a wrong decision without feedback",
         [](auto& c) { editCase1(c, [](json& j) { j["WRONG_ANS_FEEDBACK"] = nullptr; }); },
         Severity::Error, kCase1, "WRONG_ANS_FEEDBACK", "the wrong decision has no feedback"},
        {"a picture that is not an image",
         [](auto& c) { editCase1(c, [](json& j) { j["IMAGE"] = "texto.png"; }); }, Severity::Error,
         kCase1, "IMAGE", "not a PNG, JPEG or SVG picture the game can decode"},
        {"a picture that names no file",
         [](auto& c) { editCase1(c, [](json& j) { j["STEPS"][0]["IMAGE"] = "nada.svg"; }); },
         Severity::Error, kCase1, "STEPS[0]: IMAGE", "nada.svg names no file in images/"},
        {"a reference of an unknown type",
         [](auto& c) { editCase1(c, [](json& j) { j["REFERENCES"][0]["TYPE"] = "X"; }); },
         Severity::Error, kCase1, "REFERENCES[0]: TYPE", "must be one of T I P Y D F"},
        {"a document path that is not in docs/",
         [](auto& c) {
             editCase1(c, [](json& j) { j["REFERENCES"][0]["URL"] = "/docs/lei.pdf"; });
         },
         Severity::Error, kCase1, "REFERENCES[0]: URL", "is not a document in docs/"},
        {"a document path that leaves docs/",
         [](auto& c) {
             // The path starts with /docs/ but climbs out to categories.json, a file that does
             // exist. Looking only at the prefix, or only at whether the file is there, would let
             // it pass.
             editCase1(c, [](json& j) { j["REFERENCES"][0]["URL"] = "/docs/../categories.json"; });
         },
         Severity::Error, kCase1, "REFERENCES[0]: URL", "is not a document in docs/"},
        {"a category with no case at a level",
         [](auto& c) {
             // Appended behind the two existing categories, hence index [2] in the expected field.
             // It has no case at all, and the row looks for the finding about level 1.
             c.edit("categories.json", [](json& j) {
                 j.push_back({{"ID", 2}, {"NAME", "Direito Penal"}});
             });
         },
         Severity::Error, "categories.json", "[2]: ID",
         "category 2 (Direito Penal) has no enabled case at level 1"},
        {"a category whose cases are all of one level",
         [](auto& c) {
             // All three cases move to level 1, so the first category still has cases but none
             // that serves level 2.
             for (const char* file : {kCase1, kCase3, "cases/002-latido.json"})
                 c.edit(file, [](json& j) { j["LEVEL"] = 1; });
         },
         Severity::Error, "categories.json", "[0]: ID", "has no enabled case at level 2"},
        {"a title the accept screen clips",
         [](auto& c) {
             // The expected message leaves out the measured width, so the row does not depend on
             // the exact pixel count.
             editCase1(c, [](json& j) {
                 j["TITLE"] = "Inquilino sem pagar o aluguel nem o condomínio há três meses";
             });
         },
         Severity::Error, kCase1, "TITLE", "px wide in the accept screen's title"},
        {"an answer the accept button clips",
         [](auto& c) {
             // ANSWER_1 is measured against the accept button and ANSWER_2, in the next row,
             // against the reject button, so each limit has its own row.
             editCase1(c, [](json& j) { j["ANSWER_1"] = "Aceitar o caso do cliente"; });
         },
         Severity::Error, kCase1, "ANSWER_1", "in the accept button"},
        {"an answer the reject button clips",
         [](auto& c) {
             editCase1(c, [](json& j) { j["ANSWER_2"] = "Recusar o caso do cliente"; });
         },
         Severity::Error, kCase1, "ANSWER_2", "in the reject button"},
        {"a category name that takes two lines of the card",
         [](auto& c) {
             // The category card is judged by the number of lines the name wraps to, not by a
             // width in pixels.
             c.edit("categories.json",
                    [](json& j) { j[0]["NAME"] = "DIREITO INTERNACIONAL PRIVADO II"; });
         },
         Severity::Error, "categories.json", "[0]: NAME", "takes 2 lines in the category card"},
        {"a case file that is not JSON",
         [](auto& c) { writeFile(c.dir() / kCase3, "{\"ID\": 3,"); }, Severity::Error,
         "003-fiador.json", "", "not valid JSON"},
        {"a right answer much longer than the wrong ones",
         [](auto& c) {
             // The answer is still playable, so this is a warning: it stands out by its length,
             // which hints at the solution.
             c.edit(kCase3, [](json& j) {
                 j["STEPS"][0]["CORR_ANS"] = "Notificando o credor, e fica obrigado por 60 dias.";
             });
         },
         Severity::Warning, kCase3, "STEPS[0]: CORR_ANS", "gives itself away by its length"},
        {"a category whose decisions are all won by one answer",
         [](auto& c) { c.edit("cases/002-latido.json", [](json& j) { j["CORRECT_ANSWER"] = 1; }); },
         Severity::Warning, "categories.json", "[0]: ID", "3 of its 3 cases are won with ANSWER_1"},
        {"a case in a category that does not exist",
         [](auto& c) { c.edit(kCase3, [](json& j) { j["ID_CATEGORY"] = 7; }); }, Severity::Warning,
         kCase3, "ID_CATEGORY", "is not in categories.json"},
    };
    return table;
}

TEST(ContentCheck, FindsEachFaultOfABrokenFixture) {
    for (const Fault& fault : faults()) {
        SCOPED_TRACE(fault.name);
        // A fresh copy for each row, so faults do not add up and one row's finding cannot satisfy
        // another.
        BrokenContent content;
        fault.breakIt(content);
        ContentCheck::Result result = content.check();
        const auto& all = result.findings.all();
        // Searches all findings instead of expecting exactly one, because a single edit may break
        // more than one rule.
        auto found = std::find_if(all.begin(), all.end(), [&](const ContentFinding& finding) {
            return finding.severity == fault.severity &&
                   finding.where.find(fault.where) != std::string::npos &&
                   finding.field == fault.field &&
                   finding.message.find(fault.message) != std::string::npos;
        });
        EXPECT_NE(found, all.end()) << lines(result);
        // For a warning row this also demands that the edit causes no error anywhere in the
        // content.
        EXPECT_EQ(result.hasErrors(), fault.severity == Severity::Error) << lines(result);
    }
}

TEST(ContentCheck, AFileTheLoaderRefusesIsOneFindingAndTheOthersAreStillChecked) {
    BrokenContent content;
    // Without its title case 1 is refused on loading, so it is not among the cases checked: 2 of
    // the 3 remain in the count below.
    editCase1(content, [](json& j) { j.erase("TITLE"); });
    content.edit(kCase3, [](json& j) { j["STEPS"][0]["WRONG_ANS2_FEEDBACK"] = ""; });
    ContentCheck::Result result = content.check();
    ASSERT_EQ(result.findings.all().size(), 2u) << lines(result);
    // The refused file is named by its path alone, while the finding for the loaded case also
    // carries its case number. The order is fixed too: the refused file comes first.
    EXPECT_EQ(result.findings.all()[0].line(), "error cases/001-aluguel.json: TITLE: is missing");
    EXPECT_EQ(result.findings.all()[1].line(),
              "error cases/003-fiador.json (case 3): STEPS[0]: WRONG_ANS2_FEEDBACK: is empty: "
              "WRONG_ANS_2 is a wrong answer without feedback");
    EXPECT_EQ(result.cases, 2u);
    EXPECT_NE(result.report().find("2 cases, 2 categories: 2 errors, 0 warnings\n"),
              std::string::npos);
}

// Skipping the width checks silently would make long texts look fine, so missing layouts must fail
// the check even though the content itself is clean.
TEST(ContentCheck, WithoutTheGamesLayoutsTextsAreNotCheckedAndThatIsAnError) {
    BrokenContent content;
    ContentCheck::Result result = ContentCheck(content.dir(), content.dir() / "nowhere").run();
    ASSERT_EQ(result.findings.all().size(), 1u) << lines(result);
    EXPECT_NE(result.findings.all()[0].message.find("text lengths were not checked"),
              std::string::npos);
    EXPECT_TRUE(result.hasErrors());
}

// The check reports the missing folder as a finding and must not throw.
TEST(ContentCheck, AMissingContentFolderIsAnError) {
    TempDir empty;
    ContentCheck::Result result =
        ContentCheck(empty.path() / "missing", ServerOptions::defaultLayoutsDir()).run();
    EXPECT_TRUE(result.hasErrors());
    EXPECT_NE(result.report().find("does not exist"), std::string::npos) << result.report();
}

// The sample content every new player meets passes the check: no error, and no warning.
TEST(SampleContent, PassesTheContentCheck) {
    ContentCheck::Result result =
        ContentCheck(TRIBOLAN_SERVER_CONTENT_DIR, ServerOptions::defaultLayoutsDir()).run();
    // A lower bound, so cases can be added freely, while a folder that is nearly empty cannot pass
    // merely by having nothing to complain about.
    EXPECT_GE(result.cases, 90u);
    EXPECT_TRUE(result.findings.all().empty()) << result.report();
}

// problemOf takes the picture's name and its Base64 text, with nullopt when no file was found, and
// returns an empty string when all is well. An empty name means there is no picture, which is
// allowed.
TEST(PictureRule, APictureMustBeBase64OfAnImageTheGameDecodes) {
    EXPECT_EQ(PictureRule::problemOf("", std::nullopt), "");
    EXPECT_EQ(PictureRule::problemOf("a.svg", std::nullopt), "a.svg names no file in images/");
    EXPECT_EQ(PictureRule::problemOf("a.png", "não é base64!"), "is not valid Base64 as served");
    // Only the refusal is checked here, not its wording.
    EXPECT_NE(PictureRule::problemOf("a.png", "aXN0byBuw6NvIMOpIHVtYSBpbWFnZW0="), "");
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>";
    EXPECT_EQ(PictureRule::problemOf("a.svg", ::tribolan::server::Base64::encode(svg)), "");
}

} // namespace
} // namespace tribolan::server
