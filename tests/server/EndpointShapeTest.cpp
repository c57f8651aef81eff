// Every endpoint of the web service answers with exactly the keys the game reads.

#include "Base64.h"
#include "GameSettings.h"
#include "ServerTestHarness.h"

#include <gtest/gtest.h>

#include <set>

namespace tribolan::server {
namespace {

using nlohmann::json;
using testing::ServerTestHarness;

// Comparing whole sets catches a missing key as well as an extra one, while the order of the keys
// does not matter. An array passed by mistake would give "0", "1" and so on, and fail the
// comparison.
std::set<std::string> keysOf(const json& object) {
    std::set<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.insert(key);
    return keys;
}

// The Unix epoch as a clock three hours behind UTC shows it. It lies before the record dates
// checked below, and it has no blank before PM, unlike the dates in the replies.
const std::string kEpoch = "12/31/1969 09:00:00PM";

// GoogleTest builds a new fixture for each test, so each one starts its own harness before its
// first request.
class EndpointShapeTest : public ::testing::Test {
protected:
    void SetUp() override { harness.start(); }
    ServerTestHarness harness;
};

TEST_F(EndpointShapeTest, ValdoriaAuthAcceptsAnAccount) {
    // The password holds "&", "#" and blanks: it must reach the server intact.
    json reply = harness.get("ValdoriaAuth",
                             {{"reg_num", "1001"}, {"password", "senha da Ana & #1"}, {"t", "1"}});
    // The keys are compared before any value is read, because operator[] on a json that is not
    // const adds a missing key as null and would hide its absence from a later check.
    EXPECT_EQ(keysOf(reply), (std::set<std::string>{"code", "ID", "NAME", "EMAIL", "SEX"}));
    EXPECT_EQ(reply["code"], 0);
    EXPECT_TRUE(reply["ID"].is_number_integer());
    EXPECT_EQ(reply["NAME"], "Ana Teste");
    EXPECT_EQ(reply["EMAIL"], "ana@exemplo.edu.br");
    EXPECT_EQ(reply["SEX"], "F");
}

TEST_F(EndpointShapeTest, ValdoriaAuthRefusesAWrongOrUnknownLogin) {
    // Among the pairs are a password wrong only in its last digit, an unknown number with a
    // password that belongs to another account, and a right password in the wrong case, so
    // passwords must be matched exactly and against their own account.
    for (const auto& [regNum, password] :
         std::vector<std::pair<std::string, std::string>>{{"1001", "senha da Ana & #2"},
                                                          {"1001", ""},
                                                          {"9999", "senhaDoBruno"},
                                                          {"", "x"},
                                                          {"1002", "SENHADOBRUNO"}}) {
        json reply = harness.get("ValdoriaAuth", {{"reg_num", regNum}, {"password", password}});
        // This has to stop the test when the key is missing: reply["code"] would then create a
        // null, which also differs from 0, and the next check would pass for the wrong reason.
        ASSERT_TRUE(reply.contains("code")) << reply.dump();
        EXPECT_NE(reply["code"], 0) << regNum << " / " << password;
        EXPECT_FALSE(reply.contains("ID"));
    }
}

TEST_F(EndpointShapeTest, GetMobileSettingsSendsTheFifteenIntegers) {
    json reply = harness.get("GetMobileSettings", {{"t", "1"}});
    ASSERT_TRUE(reply["settings"].is_object());
    // The expected keys come from the server's own list of names, so a setting added there is
    // expected here too without a change to this test.
    std::set<std::string> expected(GameSettings::kNames.begin(), GameSettings::kNames.end());
    EXPECT_EQ(keysOf(reply["settings"]), expected);
    for (const auto& [key, value] : reply["settings"].items()) {
        // Numbers sent as text or with a fraction fail here, even when their value is right.
        EXPECT_TRUE(value.is_number_integer()) << key;
    }
    // One positive and one negative setting are checked by value, so a lost sign would show.
    EXPECT_EQ(reply["settings"]["MAX_QUESTIONS_DAY"], 12);
    EXPECT_EQ(reply["settings"]["SEC_ANS_WRONG_VAL"], -70);
}

TEST_F(EndpointShapeTest, CategoriesEnabledListsEveryCategory) {
    json reply = harness.get("CategoriesEnabled", {{"t", "1"}});
    ASSERT_TRUE(reply.is_array());
    // The size must hold before the entries are read by index further down.
    ASSERT_EQ(reply.size(), 3u);
    for (const json& category : reply) {
        EXPECT_EQ(keysOf(category), (std::set<std::string>{"ID", "NAME", "ENABLED", "DELETED"}));
        EXPECT_TRUE(category["ENABLED"].is_boolean());
        EXPECT_TRUE(category["DELETED"].is_boolean());
    }
    EXPECT_EQ(reply[0]["NAME"], "Direito Civil");
    // A deleted category is still listed with its flag set; it is not left out of the reply.
    EXPECT_EQ(reply[2]["DELETED"], true);
}

TEST_F(EndpointShapeTest, GetMatchOfANewPlayerHasNoMatch) {
    long long player = harness.login("1002", "senhaDoBruno");
    json reply =
        harness.get("GetMatch", {{"playerId", std::to_string(player)}, {"matchMobile", "-2"}});
    EXPECT_EQ(keysOf(reply), (std::set<std::string>{
                                 "ID", "CONT_FROM_MATCH", "CHARACTER_SEX", "CORRECT_ANSWERS",
                                 "INCORRECT_ANSWERS", "POINTS_ON_LVL", "PLAYER_LEVEL", "ID_PLAYER",
                                 "POINTS", "MATCH_START", "MATCH_END", "CONTINUES_FROM_MATCH_ID"}));
    // -1 stands for "no match yet", and the rest of the record is still sent in full. The next
    // test passes the same -1 back as matchId.
    EXPECT_EQ(reply["ID"], -1);
    EXPECT_EQ(reply["CONT_FROM_MATCH"], false);
    EXPECT_EQ(reply["CHARACTER_SEX"], "M");
    // The player id given by the login comes back as a number, although it was sent as text.
    EXPECT_EQ(reply["ID_PLAYER"], player);
}

TEST_F(EndpointShapeTest, UpdateQuestionsInfoAnswersTheMatchState) {
    long long player = harness.login("1002", "senhaDoBruno");
    // The questions text has a key without quotes, which strict JSON does not allow; the endpoint
    // has to accept this form and an empty list.
    json reply = harness.post("UpdateQuestionsInfo", {{"playerId", std::to_string(player)},
                                                      {"matchId", "-1"},
                                                      {"questionsJson", "{questions:[]}"},
                                                      {"level", "1"},
                                                      {"isMan", "true"}});
    EXPECT_EQ(keysOf(reply), (std::set<std::string>{
                                 "TOTAL_POINTS", "NEW_GAME_BONUS", "CURRENT_MATCH", "PLAYER_LEVEL",
                                 "CORRECT_ANSWERS", "INCORRECT_ANSWERS", "ROOTS"}));
    EXPECT_TRUE(reply["ROOTS"].is_array());
    // The request named match -1, so a positive number here means that the server answers with a
    // real match in its place.
    EXPECT_GT(reply["CURRENT_MATCH"], 0);
    for (const char* key : {"TOTAL_POINTS", "NEW_GAME_BONUS", "CURRENT_MATCH", "PLAYER_LEVEL",
                            "CORRECT_ANSWERS", "INCORRECT_ANSWERS"}) {
        EXPECT_TRUE(reply[key].is_number_integer()) << key;
    }
}

// Shared by the tests of both endpoints that send root records. It uses EXPECT checks, so a wrong
// record is reported and the caller's loop goes on to the next one.
void expectRootRecordShape(const json& root) {
    EXPECT_EQ(keysOf(root),
              (std::set<std::string>{"ID", "ENABLED", "TEXT", "ANSWER_1", "ANSWER_2", "ID_CATEGORY",
                                     "CORRECT_ANSWER", "TITLE", "ID_NEXT_STEP", "ANSWERED",
                                     "WRONG_ANS_FEEDBACK", "IMG_URL", "DT_INSERT", "DT_EDIT",
                                     "IS_CORRECT", "LEVEL", "NPC", "REFERENCES", "STEP_LIST"}));
    EXPECT_TRUE(root["ENABLED"].is_boolean());
    EXPECT_TRUE(root["ANSWERED"].is_boolean());
    EXPECT_TRUE(root["REFERENCES"].is_array());
    EXPECT_TRUE(root["STEP_LIST"].is_array());
    // A root without references or steps passes: the lists must be there, but they may be empty.
    for (const json& reference : root["REFERENCES"]) {
        EXPECT_EQ(keysOf(reference),
                  (std::set<std::string>{"ID", "ID_ROOT", "URL", "TYPE", "DESCRIPTION"}));
    }
    for (const json& step : root["STEP_LIST"]) {
        EXPECT_EQ(keysOf(step),
                  (std::set<std::string>{
                      "ID", "WRONG_ANS_1", "WRONG_ANS_2", "WRONG_ANS_3", "WRONG_ANS_4", "CORR_ANS",
                      "TITLE", "ID_NEXT_STEP", "ID_ROOT", "PROPOSITION", "WRONG_ANS1_FEEDBACK",
                      "WRONG_ANS2_FEEDBACK", "WRONG_ANS3_FEEDBACK", "WRONG_ANS4_FEEDBACK",
                      "IMG_URL", "DT_INSERT", "DT_EDIT", "IS_CORRECT"}));
        // Each step names the root that holds it, so the link between the two can be followed in
        // either direction.
        EXPECT_EQ(step["ID_ROOT"], root["ID"]);
    }
}

TEST_F(EndpointShapeTest, FetchQuestionRootSendsRootRecords) {
    long long player = harness.login("1001", "senha da Ana & #1");
    json reply = harness.get("FetchQuestionRoot",
                             {{"player_id", std::to_string(player)}, {"date", kEpoch}, {"t", "1"}});
    ASSERT_TRUE(reply.is_array());
    // The checks below read reply[0] to reply[2], so the test must end here if the size is wrong.
    ASSERT_EQ(reply.size(), 3u);
    for (const json& root : reply)
        expectRootRecordShape(root);

    const json& first = reply[0];
    EXPECT_EQ(first["ID"], 1);
    // Month, day and hour carry no leading zero, while minutes and seconds always have two digits,
    // as in 9:05:09.
    EXPECT_EQ(first["DT_INSERT"], "3/7/2015 9:05:09 PM");
    EXPECT_EQ(first["DT_EDIT"], "1/1/2020 10:00:00 AM"); // the seeding time
    EXPECT_EQ(first["ANSWERED"], false);
    // A root not yet answered has null here, not false, which would read as a wrong answer.
    EXPECT_TRUE(first["IS_CORRECT"].is_null());
    EXPECT_EQ(first["LEVEL"], 1);
    EXPECT_EQ(first["NPC"], 1);
    // The chain is linked: root -> 151 -> 152 -> 0.
    EXPECT_EQ(first["ID_NEXT_STEP"], 151);
    // The steps are listed in the order of the chain: each ID_NEXT_STEP equals the ID of the
    // following entry, and 0 ends it.
    EXPECT_EQ(first["STEP_LIST"][0]["ID"], 151);
    EXPECT_EQ(first["STEP_LIST"][0]["ID_NEXT_STEP"], 152);
    EXPECT_EQ(first["STEP_LIST"][1]["ID_NEXT_STEP"], 0);
    // An unused wrong answer is null under its key; the key itself is never dropped, as the shape
    // check requires.
    EXPECT_TRUE(first["STEP_LIST"][1]["WRONG_ANS_3"].is_null());
    EXPECT_EQ(first["STEP_LIST"][0]["WRONG_ANS_3"], "Mandado de segurança.");
    // The picture is the Base64 text of the image file; a case without one sends null.
    std::ifstream image(harness.contentDir() / "images/recibo.svg", std::ios::binary);
    // Stream buffer iterators copy every byte, blanks and line ends included. The extra
    // parentheses keep the compiler from reading this line as a function declaration.
    std::string imageBytes((std::istreambuf_iterator<char>(image)),
                           std::istreambuf_iterator<char>());
    // Decoding the reply and comparing bytes leaves the check independent of how the Base64 text
    // is laid out; get throws if the field is null.
    EXPECT_EQ(Base64::decode(first["IMG_URL"].get<std::string>()), imageBytes);
    EXPECT_TRUE(reply[1]["IMG_URL"].is_null());
    // Reference paths under /docs/ become addresses of this server; texts and other URLs stay.
    const std::string base = "http://127.0.0.1:" + std::to_string(harness.port()) + "/tribolan";
    EXPECT_EQ(first["REFERENCES"][0]["TYPE"], "T");
    // For type T the URL field carries the quoted text itself and not an address.
    EXPECT_EQ(first["REFERENCES"][0]["URL"],
              "A locação poderá ser desfeita em decorrência da falta de pagamento.");
    EXPECT_EQ(first["REFERENCES"][1]["URL"], base + "/docs/lei-do-inquilinato.txt");
    EXPECT_EQ(reply[2]["REFERENCES"][0]["URL"], base + "/docs/notas/fiador.html");
    EXPECT_EQ(reply[2]["REFERENCES"][1]["URL"], "https://video.example.org/fiador");
    EXPECT_EQ(reply[1]["LEVEL"], 0);
    EXPECT_TRUE(reply[1]["REFERENCES"].empty());
}

TEST_F(EndpointShapeTest, UpdateQuestionsSocialMarksTheListedRootsAnswered) {
    json reply =
        harness.get("UpdateQuestionsSocial", {{"roots", "[1,3]"}, {"date", kEpoch}, {"t", "1"}});
    ASSERT_TRUE(reply.is_array());
    ASSERT_EQ(reply.size(), 3u);
    for (const json& root : reply) {
        expectRootRecordShape(root);
        // With [1,3] sent, roots 1 and 3 must be true and root 2 false; the comparison with 2
        // yields exactly that expected value.
        EXPECT_EQ(root["ANSWERED"], root["ID"] != 2) << root["ID"];
    }
    // This second call follows one that listed 1 and 3, and still nothing may be marked: the marks
    // come from the list in the request and are not kept by the server.
    json none = harness.get("UpdateQuestionsSocial", {{"roots", "[]"}, {"date", kEpoch}});
    for (const json& root : none)
        EXPECT_EQ(root["ANSWERED"], false);
}

TEST_F(EndpointShapeTest, RankingAndProbeAnswerJson) {
    long long player = harness.login("1001", "senha da Ana & #1");
    json ranking =
        harness.get("RankingPosition2",
                    {{"id", std::to_string(player)}, {"rankBy", ""}, {"value", ""}, {"t", "1"}});
    EXPECT_EQ(keysOf(ranking), std::set<std::string>{"POS"});
    EXPECT_TRUE(ranking["POS"].is_number_integer());
    // Positions count from 1, so even the first player never gets 0.
    EXPECT_GE(ranking["POS"], 1);
    // The id is left out on purpose: the endpoint must still answer with something that parses as
    // JSON.
    EXPECT_FALSE(harness.get("RankingPosition2", {{"t", "1"}}).is_discarded());
    // The same holds for a rating sent without any of its data, where the answer must be an
    // object.
    EXPECT_TRUE(harness.get("SetQuestionRating", {{"t", "1"}}).is_object());
}

} // namespace
} // namespace tribolan::server
