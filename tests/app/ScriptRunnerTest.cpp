// The automation scripts: each line read and checked before anything runs (a wait of
// no sensible length, an argument too many or too few, an unknown escape), texts
// compared whole with "\n" for a line break, the new expectations, and failing lines
// quoted short and with their control bytes escaped.

#include "app/ScriptRunner.h"
#include "app/ScriptText.h"
#include "core/Singleton.h"
#include "platform/display/Button.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/time/Clock.h"
#include "storage/DbController.h"
#include "support/GameHarness.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace tribolan::testing {
namespace {

// One script line with its expected reading. Accepted lines use words and text, refused ones only
// problem, and the unused members stay empty.
struct LineCase {
    const char* line;
    bool accepted;
    std::vector<std::string> words;
    const char* text;    ///< the text read (accepted lines)
    const char* problem; ///< part of the reason (refused lines)
};

TEST(ScriptLineTest, EachLineIsCheckedWhenTheScriptIsRead) {
    // Backslashes are doubled for C++, so the script itself holds \n as two characters and the
    // reader turns them into a line break. The row with four backslashes reads as a backslash, the
    // letter n, a tab and b. For expect-text one space separates the name from the text and the
    // remaining spaces count, while type drops the spaces around its text. A setting's value is
    // kept as JSON: false stays bare, and hello there, which is not JSON, becomes a quoted string.
    const LineCase cases[] = {
        {"wait 250", true, {"250"}, "", ""},
        {"wait 3600000", true, {"3600000"}, "", ""},
        {"wait 999999999999", false, {}, "", "from 0 to 3600000"},
        {"wait 3600001", false, {}, "", "from 0 to 3600000"},
        {"wait 10abc", false, {}, "", "not \"10abc\""},
        {"wait 10 20", false, {}, "", "too many arguments"},
        {"wait -5", false, {}, "", "from 0 to"},
        {"wait", false, {}, "", "too few arguments: \"wait MS\""},
        {"tap btOk extra", false, {}, "", "too many arguments: \"tap PATH\""},
        {"wait-net now", false, {}, "", "\"wait-net\" takes no argument"},
        {"key front", false, {}, "", "unknown key \"front\""},
        {"key pp", false, {}, "", "a letter or a digit"},
        {"key P", true, {"P"}, "", ""},
        {"key enter", true, {"enter"}, "", ""},
        {"jump high", false, {}, "", "unknown command \"jump\""},
        {"expect-text box  two  words  ", true, {"box"}, " two  words  ", ""},
        {"expect-text box Tempo : 1\\nCasos : 2", true, {"box"}, "Tempo : 1\nCasos : 2", ""},
        {"expect-text box a\\\\n\\tb", true, {"box"}, "a\\n\tb", ""},
        {"expect-text box", true, {"box"}, "", ""},
        {"expect-text box bad\\q", false, {}, "", "unknown escape \"\\q\""},
        {"expect-setting FIRST_GAME false", true, {"FIRST_GAME"}, "false", ""},
        {"expect-setting NAME hello there", true, {"NAME"}, "\"hello there\"", ""},
        {"expect-setting NAME", false, {}, "", "too few arguments"},
        {"expect-absent PopUpScore", true, {"PopUpScore"}, "", ""},
        {"type inputName  201400123 ", true, {"inputName"}, "201400123", ""},
    };
    for (const auto& c : cases) {
        const ScriptCommand* command = nullptr;
        ScriptCall call;
        std::string error;
        const bool accepted = ScriptRunner::parseLine(c.line, command, call, error);
        // A wrong verdict ends the test here, because the checks below read either the call or the
        // error depending on it.
        ASSERT_EQ(accepted, c.accepted) << c.line << ": " << error;
        if (accepted) {
            EXPECT_EQ(call.text, c.text) << c.line;
            EXPECT_EQ(call.words, c.words) << c.line;
        } else {
            // Looks for a part of the message, so the wording around it may change without
            // breaking the row.
            EXPECT_NE(error.find(c.problem), std::string::npos) << c.line << ": " << error;
        }
    }
}

TEST(ScriptTextTest, ShownTextsAreShortAndHoldNoControlBytes) {
    // Tab, carriage return and line feed get their short escapes, and other control bytes, here 1B
    // and 7F, become \x with two capital hex digits.
    EXPECT_EQ(ScriptText::shown("a\x1b[2Jb\tc\r\n\x7f"), "a\\x1B[2Jb\\tc\\r\\n\\x7F");
    // The limit is 120 characters, and the three dots come on top of it.
    EXPECT_EQ(ScriptText::shown(std::string(500, 'x')), std::string(120, 'x') + "...");
    std::string accents;
    // Each of these letters takes two bytes in UTF-8, so 130 of them are 260 bytes. A limit
    // counted in bytes would keep only 60 letters instead of 120.
    for (int i = 0; i < 130; ++i)
        accents += "ç";
    std::string expected;
    for (int i = 0; i < 120; ++i)
        expected += "ç";
    EXPECT_EQ(ScriptText::shown(accents), expected + "..."); // cut between characters
    EXPECT_EQ(ScriptText::shown("tap a\\nb"), "tap a\\nb");  // as written
}

// Plays whole scripts against a harness with neither server nor started game, so a test puts on
// the stage just the objects its script names.
class ScriptRunnerTest : public ::testing::Test {
protected:
    // Static, because the harness member is initialised from it while the fixture is still being
    // constructed.
    static GameHarness::Options offline() {
        GameHarness::Options options;
        options.withServer = false;
        options.startGame = false;
        return options;
    }
    // Reads and runs a script; the outcome, with the message in error.
    ScriptRunner::Outcome play(const std::string& script) {
        ScriptRunner runner(h.driver());
        std::istringstream in(script);
        // Clears the message of an earlier play, so a later check cannot match old text.
        error.clear();
        // A script refused on reading and one that fails while running both give Failed; a test
        // tells them apart by the message.
        if (!runner.read(in, error)) return ScriptRunner::Outcome::Failed;
        return runner.run(error);
    }

    GameHarness h{offline()};
    std::string error;
};

TEST_F(ScriptRunnerTest, TextsAreComparedWholeAndButtonsByTheirLabel) {
    auto box = std::make_shared<TextField>();
    box->name = "textBox";
    // The two spaces at the end belong to the text: the script that leaves them out further down
    // has to fail.
    box->setText("Tempo de Jogo : 00:01:05\nCasos vencidos : 3  ");
    h.app().stage().addChild(box);
    auto ok = std::make_shared<Button>();
    ok->name = "btOk";
    auto label = std::make_shared<TextField>();
    label->name = "label";
    ok->addChild(label);
    ok->setLabel("Ok");
    h.app().stage().addChild(ok);

    using Outcome = ScriptRunner::Outcome;
    // The doubled backslash puts an escape inside the expected text, while the plain \n ends a
    // script line, so this is a script of three commands.
    EXPECT_EQ(play("expect-text textBox Tempo de Jogo : 00:01:05\\nCasos vencidos : 3  \n"
                   "expect-text btOk Ok\n"
                   "expect-absent PopUpClose\n"),
              Outcome::Passed)
        << error;
    EXPECT_EQ(play("expect-text textBox Tempo de Jogo : 00:01:05\\nCasos vencidos : 3\n"),
              Outcome::Failed);
    EXPECT_NE(error.find("shows \"Tempo de Jogo : 00:01:05\\nCasos vencidos : 3  \""),
              std::string::npos)
        << error;
    EXPECT_EQ(play("expect-absent btOk\n"), Outcome::Failed);
    EXPECT_NE(error.find("\"btOk\" is there"), std::string::npos) << error;
    for (int i = 0; i < 2; ++i) {
        auto twin = std::make_shared<TextField>();
        twin->name = "twin";
        h.app().stage().addChild(twin);
    }
    EXPECT_EQ(play("expect-absent twin\n"), Outcome::Failed); // two of them: not absent
    EXPECT_NE(error.find("names 2 objects"), std::string::npos) << error;
}

TEST_F(ScriptRunnerTest, SettingsOfTheDatabaseAreExpectedByValue) {
    using Outcome = ScriptRunner::Outcome;
    // Before the database is opened the command fails with its own message, which differs from the
    // one for a setting that does not exist.
    EXPECT_EQ(play("expect-setting FIRST_GAME false\n"), Outcome::Failed);
    EXPECT_NE(error.find("the database is not open yet"), std::string::npos) << error;

    Singleton::getInstance().initDB();
    auto db = Singleton::getInstance().dbControl;
    ASSERT_TRUE(db && db->isOpen());
    // One boolean and one string are stored, so the script's bare false has to match a boolean and
    // its unquoted word a string.
    db->setSetting("FIRST_GAME", false);
    db->setSetting("GREETING", "olá");
    EXPECT_EQ(play("expect-setting FIRST_GAME false\nexpect-setting GREETING olá\n"),
              Outcome::Passed)
        << error;
    // The message names both values, the stored one first.
    EXPECT_EQ(play("expect-setting FIRST_GAME true\n"), Outcome::Failed);
    EXPECT_NE(error.find("the setting FIRST_GAME is false, not true"), std::string::npos) << error;
    EXPECT_EQ(play("expect-setting NO_SUCH_SETTING 1\n"), Outcome::Failed);
    EXPECT_NE(error.find("is missing"), std::string::npos) << error;
}

TEST_F(ScriptRunnerTest, APasswordTypedOnAFailingLineIsNotRepeated) {
    // Nothing named LoginBox is on the stage, so the command fails when it runs and its line is
    // quoted in the message with the typed text masked.
    EXPECT_EQ(play("type LoginBox/inputPassword hunter2\n"), ScriptRunner::Outcome::Failed);
    EXPECT_NE(error.find("line 1: type LoginBox/inputPassword ***"), std::string::npos) << error;
    EXPECT_EQ(error.find("hunter2"), std::string::npos) << error;
}

TEST_F(ScriptRunnerTest, AMalformedLineStopsTheScriptBeforeAnythingRuns) {
    auto box = std::make_shared<TextField>();
    box->name = "box";
    h.app().stage().addChild(box);
    // The first line would move the clock on by 5000 ms. An unchanged clock shows that the bad
    // third line was found before the first one ran.
    const int64_t before = h.app().clock().millis();
    EXPECT_EQ(play("wait 5000\nexpect-text box x\nwait 10 20\n"), ScriptRunner::Outcome::Failed);
    EXPECT_EQ(h.app().clock().millis(), before) << "a line ran before the script was checked";
    EXPECT_NE(error.find("line 3: wait 10 20"), std::string::npos) << error;
    // Comments and blank lines alone count as a failure, so an empty script cannot pass unnoticed.
    EXPECT_EQ(play("# only a comment\n\n"), ScriptRunner::Outcome::Failed);
    EXPECT_NE(error.find("holds no command"), std::string::npos) << error;
}

} // namespace
} // namespace tribolan::testing
