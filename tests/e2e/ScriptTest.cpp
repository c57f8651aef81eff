// The built program run on an automation script (--script) against a reference server
// started here: a script that plays the first start and a university login passes
// (exit 0); a failing line stops the script with exit 1 and names the line.

#include "PlaySessionScript.h"
#include "ReferenceServer.h"
#include "ServerOptions.h"
#include "support/DatabaseFile.h"
#include "support/ProgramRun.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tribolan::testing {
namespace {

namespace fs = std::filesystem;

using RunResult = ProgramResult;

class ScriptTest : public ServerProgramTest {
protected:
    RunResult runScript(const std::string& script, const std::string& serverUrl) {
        const fs::path file = root_ / "script.txt";
        std::ofstream(file) << script;
        return runWith({"--data-dir", (root_ / "data").string(), "--server", serverUrl, "--seed",
                        "3", "--script", file.string()});
    }

    /// Plays the lines after those that reach level 1; the whole script must pass.
    void playFromLevelOne(const std::string& lines, const fs::path& contentDir = {}) {
        const RunResult result = runScript(levelOneScript() + lines, startServer(0, contentDir));
        EXPECT_EQ(result.exitCode, 0) << result.output;
    }

    /// A content folder of one category whose every case carries this reference text, with
    /// the sample content's accounts and settings.
    fs::path contentWithLibraryText(const std::string& text) {
        const fs::path dir = root_ / "content";
        const fs::path sample = server::ServerOptions::defaultContentDir();
        fs::create_directories(dir / "cases");
        fs::create_directories(dir / "docs");
        fs::create_directories(dir / "images");
        for (const char* file : {"accounts.json", "settings.json"})
            fs::copy_file(sample / file, dir / file);
        std::ofstream(dir / "categories.json")
            << R"([{"ID": 37, "NAME": "Direito Civil", "ENABLED": true, "DELETED": false}])";
        for (int id : {1, 2}) {
            const nlohmann::json step = {{"ID", id * 100 + 51},
                                         {"PROPOSITION", "Qual a ação cabível?"},
                                         {"TITLE", "A ação"},
                                         {"CORR_ANS", "Ação de despejo."},
                                         {"WRONG_ANS_1", "Usucapião."},
                                         {"WRONG_ANS_2", "Ação penal."},
                                         {"WRONG_ANS_3", nullptr},
                                         {"WRONG_ANS_4", nullptr},
                                         {"WRONG_ANS1_FEEDBACK", "Não."},
                                         {"WRONG_ANS2_FEEDBACK", "Não há crime."},
                                         {"WRONG_ANS3_FEEDBACK", nullptr},
                                         {"WRONG_ANS4_FEEDBACK", nullptr}};
            const nlohmann::json root = {
                {"ID", id},
                {"ID_CATEGORY", 37},
                {"TITLE", "Aluguel atrasado " + std::to_string(id)},
                {"TEXT", "Atrasei três meses de aluguel e o proprietário quer me despejar."},
                {"ANSWER_1", "Aceitar o caso"},
                {"ANSWER_2", "Recusar o caso"},
                {"CORRECT_ANSWER", 1},
                {"WRONG_ANS_FEEDBACK", "O caso deve ser aceito."},
                {"LEVEL", 0},
                {"NPC", id == 1 ? 1 : 0},
                {"ENABLED", true},
                {"REFERENCES",
                 {{{"ID", id * 100 + 1},
                   {"TYPE", "T"},
                   {"DESCRIPTION", "Art. 9º"},
                   {"URL", text}}}},
                {"STEPS", {step}}};
            std::ofstream(dir / "cases" / ("00" + std::to_string(id) + "-aluguel.json"))
                << root.dump();
        }
        return dir;
    }

    std::unique_ptr<server::ReferenceServer> server_;
};

TEST_F(ScriptTest, FirstStartAndUniversityLoginPass) {
    const std::string url = startServer();
    const fs::path state = root_ / "state.json";
    const fs::path shot = root_ / "menu.png";
    const std::string script = "# the first start downloads the cases behind the splash\n"
                               "wait 6000\n"
                               "wait-net\n"
                               "wait 3000\n"
                               "wait-net\n"
                               "wait 2000\n"
                               "expect-visible LoginScreen/btnLogin\n"
                               "expect-hidden LoginScreen/loading\n"
                               "expect-text LoginScreen/btnLogin SIA\n"
                               "expect-setting FIRST_QUESTION_UPDATE false\n"
                               "expect-absent PopUpClose\n"
                               "tap LoginScreen/btnLogin\n"
                               "type LoginBox/inputName 201400123\n"
                               "type LoginBox/inputPassword direito2014\n"
                               "tap LoginBox/btnLogin\n"
                               "wait-until InitialScreen/btNewGame 20000\n"
                               "expect-visible InitialScreen\n"
                               "expect-state userName Ana Beatriz Souza\n"
                               "expect-state questionPoint 100\n"
                               "expect-state lvlCosts [-100, 600, 100000]\n"
                               "expect-state isMan false\n"
                               "dump-state " +
                               state.string() +
                               "\n"
                               "screenshot " +
                               shot.string() + "\n";
    const RunResult result = runScript(script, url);
    ASSERT_EQ(result.exitCode, 0) << result.output;

    std::ifstream in(state);
    auto dumped = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(dumped.is_object());
    EXPECT_GT(dumped.value("playerId", 0), 0);
    EXPECT_GT(dumped.value("playerIdExt", 0), 0);
    EXPECT_GT(fs::file_size(shot), 0u);
    std::ifstream saved(root_ / "data" / "save" / "id_.txt");
    std::string id((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_EQ(id, std::to_string(dumped.value("playerId", 0)));
}

// Cases played by a script, whatever the random order of the calls and of the answers:
// a fresh start, the login, a new game, the category, level 1; a door case lost at
// its report (its indicator hidden as soon as its call is taken), the next one put off.
TEST_F(ScriptTest, AScriptPlaysCasesWithoutKnowingTheirOrder) {
    playFromLevelOne("expect-hidden GameLvl1Screen/doorCall\n"
                     "wait-until GameLvl1Screen/doorCall 60000\n"
                     "tap GameLvl1Screen/doorQ\n"
                     "expect-hidden GameLvl1Screen/doorCall\n"
                     "wait-until AcceptQuestionScreen 8000\n"
                     "tap-answer wrong\n"
                     "wait 500\n"
                     "expect-state incorrAnsQuestions 1\n"
                     "expect-state questionCount 1\n"
                     "wait-until GameLvl1Screen/doorCall 60000\n"
                     "tap GameLvl1Screen/doorQ\n"
                     "wait-until AcceptQuestionScreen 8000\n"
                     "tap btSkip\n"
                     "wait 500\n"
                     "expect-state questionCount 2\n"
                     "expect-state incorrAnsQuestions 1\n"
                     "expect-state corrAnsQuestions 0\n");
}

// A case put into the queue and opened from it: a door case is open when a phone call
// comes; its add-to-queue button puts the call into the first slot, and once the door
// case is lost a tap on the slot opens the phone's case.
TEST_F(ScriptTest, ACaseIsOpenedFromTheQueue) {
    playFromLevelOne("wait-until GameLvl1Screen/doorCall 60000\n"
                     "tap GameLvl1Screen/doorQ\n"
                     "wait-until AcceptQuestionScreen 8000\n"
                     "expect-hidden GameLvl1Screen/queue/first/objType\n"
                     "wait-until GameLvl1Screen/btAddQueueP 60000\n"
                     "tap GameLvl1Screen/btAddQueueP\n"
                     "expect-hidden GameLvl1Screen/btAddQueueP\n"
                     "wait 100\n"
                     "expect-visible GameLvl1Screen/queue/first/objType/phoneImg\n"
                     "expect-hidden GameLvl1Screen/queue/first/objType/doorImg\n"
                     "expect-hidden GameLvl1Screen/queue/second/objType\n"
                     "tap-answer wrong\n"
                     "wait 500\n"
                     "expect-absent AcceptQuestionScreen\n"
                     "tap GameLvl1Screen/queue/first\n"
                     "expect-hidden GameLvl1Screen/queue/first\n"
                     "wait-until AcceptQuestionScreen 8000\n"
                     "expect-state questionCount 2\n"
                     "expect-state incorrAnsQuestions 1\n");
}

// A text of the library read during a case: the blinking button opens the panel, the
// texts' kind its list, the title a text box that shows the text without its line feed;
// the box's own button closes it, and so does the back key; losing the case takes the
// panel away.
TEST_F(ScriptTest, ALibraryTextIsOpenedAndClosed) {
    const fs::path content =
        contentWithLibraryText("Art. 9º A locação poderá ser desfeita:\nIII - em decorrência da "
                               "falta de pagamento do aluguel.");
    playFromLevelOne("wait-until GameLvl1Screen/doorCall 60000\n"
                     "tap GameLvl1Screen/doorQ\n"
                     "wait-until AcceptQuestionScreen 8000\n"
                     "wait-until GameLvl1Screen/showLibrary 1000\n"
                     "tap GameLvl1Screen/showLibrary\n"
                     "expect-hidden GameLvl1Screen/showLibrary\n"
                     "expect-visible LibraryPanel/TXT\n"
                     "tap LibraryPanel/TXT\n"
                     "expect-visible LibraryPanel/TXT/border\n"
                     "expect-text ExpandedPanel/entry1/title Art. 9º\n"
                     "tap ExpandedPanel/entry1\n"
                     "wait-until TXTBox 1000\n"
                     "expect-text TXTBox/textBox Art. 9º A locação poderá ser desfeita: III - em "
                     "decorrência da falta de pagamento do aluguel.\n"
                     "tap TXTBox/btClose\n"
                     "wait 100\n"
                     "expect-absent TXTBox\n"
                     "expect-visible ExpandedPanel\n"
                     "tap ExpandedPanel/entry1\n"
                     "wait-until TXTBox 1000\n"
                     "key back\n"
                     "wait 100\n"
                     "expect-absent TXTBox\n"
                     "expect-visible ExpandedPanel\n"
                     "tap-answer wrong\n"
                     "wait 500\n"
                     "expect-absent LibraryPanel\n"
                     "expect-hidden GameLvl1Screen/showLibrary\n",
                     content);
}

// A case rated in play, by a script that plays by keyboard: the door call answered with
// its key, the client's report liked (the thank-you line shows), the case put off with its
// key. The like is in the database when the run is over.
TEST_F(ScriptTest, ARatedCaseKeepsItsLikeInTheDatabase) {
    const fs::path state = root_ / "rated.json";
    playFromLevelOne("wait-until GameLvl1Screen/doorCall 60000\n"
                     "key p\n"
                     "wait 100\n"
                     "expect-hidden GameLvl1Screen/doorCall\n"
                     "wait-until AcceptQuestionScreen 20000\n"
                     "expect-hidden AcceptQuestionScreen/thanksTextBox\n"
                     "tap AcceptQuestionScreen/btLike\n"
                     "expect-visible AcceptQuestionScreen/thanksTextBox\n"
                     "dump-state " +
                     state.string() +
                     "\n"
                     "key v\n"
                     "wait 500\n"
                     "expect-absent AcceptQuestionScreen\n"
                     "expect-state questionCount 1\n"
                     "expect-state userPoints 0\n");
    std::ifstream in(state);
    const nlohmann::json dumped = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(dumped.is_object() && dumped.contains("questionId")) << "no state dumped";
    const int rated = dumped["questionId"].get<int>();
    const fs::path db = root_ / "data" / "norvessa.db";
    EXPECT_EQ(
        queryFile(db, "SELECT \"LIKE\" FROM QUESTION_ROOT WHERE ID = " + std::to_string(rated)),
        "1");
    EXPECT_EQ(queryFile(db, "SELECT COUNT(*) FROM QUESTION_ROOT WHERE \"LIKE\" <> 0"), "1")
        << "only the case rated";
}

struct FailingScript {
    const char* name;
    const char* script;      ///< "{after}" stands for a file nothing may write
    const char* failingLine; ///< as the program must quote it
    const char* reason;      ///< part of the explanation
    int exitCode = 1;        ///< 2: refused before any line ran
};

void PrintTo(const FailingScript& c, std::ostream* os) {
    *os << c.name;
}

class FailingScriptTest : public ScriptTest, public ::testing::WithParamInterface<FailingScript> {};

TEST_P(FailingScriptTest, StopsAtTheFailingLine) {
    const FailingScript c = GetParam();
    const std::string url = startServer();
    std::string script = c.script;
    const std::string mark = "{after}";
    for (size_t at; (at = script.find(mark)) != std::string::npos;)
        script.replace(at, mark.size(), (root_ / "after.json").string());
    const RunResult result = runScript(script, url);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    EXPECT_NE(result.output.find(c.failingLine), std::string::npos) << result.output;
    EXPECT_NE(result.output.find(c.reason), std::string::npos) << result.output;
    // Nothing after the failing line ran (nothing at all, for a malformed script).
    EXPECT_FALSE(fs::exists(root_ / "after.json"));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FailingScriptTest,
    ::testing::Values(
        FailingScript{"BadExpectation", "wait 100\nexpect-state playerId 5\ndump-state {after}\n",
                      "line 2: expect-state playerId 5", "playerId is -1, not 5"},
        FailingScript{"PathNamingNothing", "# nothing here\n\nexpect-visible NoSuchPiece\n",
                      "line 3: expect-visible NoSuchPiece", "names nothing"},
        FailingScript{"HiddenPiece", "wait 100\nexpect-visible pormelLogo/updatePopup/btRetry\n",
                      "line 2: expect-visible pormelLogo/updatePopup/btRetry", "is hidden"},
        FailingScript{
            "NeverShown", "wait-until pormelLogo/updatePopup/btRetry 800\ndump-state {after}\n",
            "line 1: wait-until pormelLogo/updatePopup/btRetry 800", "is not shown after 800 ms"},
        FailingScript{"PlayCaseOutsideALevel", "wait 100\nplay-case right\ndump-state {after}\n",
                      "line 2: play-case right", "no office level is in play"}),
    [](const auto& info) { return std::string(info.param.name); });

// A script is read whole before the game starts: a malformed line anywhere refuses it
// with exit 2, and not one line has run.
INSTANTIATE_TEST_SUITE_P(
    Malformed, FailingScriptTest,
    ::testing::Values(FailingScript{"UnknownCommand", "dump-state {after}\njump high\n",
                                    "line 2: jump high", "unknown command", 2},
                      FailingScript{"HugeWait", "dump-state {after}\nwait 999999999999\n",
                                    "line 2: wait 999999999999", "from 0 to 3600000", 2},
                      FailingScript{"NotANumber", "dump-state {after}\n\nwait 10abc\n",
                                    "line 3: wait 10abc", "not \"10abc\"", 2},
                      FailingScript{"TwoNumbers", "dump-state {after}\nwait 10 20\n",
                                    "line 2: wait 10 20", "too many arguments", 2},
                      FailingScript{"AnswerNeitherRightNorWrong",
                                    "dump-state {after}\ntap-answer maybe\n",
                                    "line 2: tap-answer maybe", "\"right\" or \"wrong\"", 2},
                      FailingScript{"WaitUntilWithoutTime",
                                    "dump-state {after}\nwait-until LoginScreen soon\n",
                                    "line 2: wait-until LoginScreen soon", "not \"soon\"", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptTest, AScriptThatIsNoFileOrHoldsNothingIsRefused) {
    fs::create_directories(root_ / "folder");
    std::ofstream(root_ / "empty.txt") << "";
    std::ofstream(root_ / "comments.txt") << "# nothing but a comment\n\n";
    const std::pair<const char*, const char*> cases[] = {
        {"folder", "is not a file"},
        {"absent.txt", "does not exist"},
        {"empty.txt", "holds no command"},
        {"comments.txt", "holds no command"},
    };
    for (const auto& [name, reason] : cases) {
        const RunResult result =
            runWith({"--data-dir", (root_ / "data").string(), "--script", (root_ / name).string()});
        EXPECT_EQ(result.exitCode, 2) << name << "\n" << result.output;
        EXPECT_NE(result.output.find(reason), std::string::npos) << result.output;
    }
}

TEST_F(ScriptTest, LeavingTheGameEndsTheRunWithZero) {
    const std::string url = startServer();
    // The line after the leave would fail: it never runs.
    for (const char* leave : {"tap PopUpClose/btAccept", "key back"}) {
        const std::string script = std::string("wait 500\nkey back\nexpect-visible PopUpClose\n") +
                                   leave + "\nexpect-state playerId 99\n";
        const RunResult result = runScript(script, url);
        EXPECT_EQ(result.exitCode, 0) << leave << "\n" << result.output;
    }
}

TEST_F(ScriptTest, AFailingLineIsQuotedShortWithItsControlBytesEscaped) {
    const std::string url = startServer();
    const std::string value = "\x1b[2J" + std::string(600, 'x');
    const RunResult result = runScript("wait 100\nexpect-state userName " + value + "\n", url);
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("line 2: expect-state userName \\x1B[2Jxxx"), std::string::npos)
        << result.output;
    EXPECT_EQ(result.output.find('\x1b'), std::string::npos)
        << "a control byte reached the terminal";
    EXPECT_EQ(result.output.find(std::string(400, 'x')), std::string::npos) << "not shortened";
    EXPECT_NE(result.output.find("xxx..."), std::string::npos) << result.output;
}

} // namespace
} // namespace tribolan::testing
