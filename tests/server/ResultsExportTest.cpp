// Results for teachers: the rows of a played match, their CSV, the file export and the
// operator's endpoint, which answers only with the operator's token.

#include "ResultsExport.h"
#include "ResultsCsv.h"
#include "ServerTestHarness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tribolan::server {
namespace {

using nlohmann::json;
using testing::ServerTestHarness;

constexpr const char* kToken = "token-do-operador-0123456789";

class ResultsExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The token must be set before start(), which copies it into the configuration. The clock
        // is read through a callback instead, so setNow() also works on a running server.
        harness.setOperatorToken(kToken);
        harness.setNow(ServerDate(2024, 5, 6, 14, 30, 0));
        harness.start();
        // The password holds spaces, & and #, so the login also needs the query string to be
        // escaped: a raw & would end the parameter early.
        ana = harness.login("1001", "senha da Ana & #1");
    }

    json upload(long long match, const std::string& questions) {
        return harness.post("UpdateQuestionsInfo", {{"playerId", std::to_string(ana)},
                                                    {"matchId", std::to_string(match)},
                                                    {"questionsJson", questions},
                                                    {"level", "1"},
                                                    {"isMan", "false"}});
    }

    // Ana's match: root 1 (Direito Civil) won, 300 points; root 2 (Direito Penal) lost on the
    // accept screen, -30; root 3 (Direito Civil) lost on its second step, 130; the last two
    // a day later.
    void playAnasMatch() {
        // An id of -1 with no questions yields a match, and the reply's CURRENT_MATCH is the id
        // the next uploads carry.
        const long long match = upload(-1, "{questions:[]}")["CURRENT_MATCH"];
        upload(match, "{questions:[{idRoot:1,correct:true,like:1,level:1,steps:[{idStep:151,"
                      "correct:true},{idStep:152,correct:true}]}]}");
        // Moving the clock here puts roots 2 and 3 on the 7th, so the expected last activity of
        // 2024-05-07 09:15:42 shows that the later answer counts.
        harness.setNow(ServerDate(2024, 5, 7, 9, 15, 42));
        // Root 1 is sent again, now without steps. The totals still expect it once with its 300
        // points, so a repeat must neither add to the first result nor wipe it.
        upload(match, "{questions:[{idRoot:1,correct:true,like:1,level:1,steps:[]},"
                      "{idRoot:2,correct:false,like:0,level:0,steps:[]},"
                      "{idRoot:3,correct:true,like:-1,level:2,steps:[{idStep:351,correct:true},"
                      "{idStep:352,correct:false}]}]}");
    }

    // Goes through the bare client because harness.get() would fail the test on a CSV body. The
    // result may hold no response, so callers check it before using ->.
    httplib::Result getResults(const httplib::Headers& headers) const {
        return harness.client()->Get("/tribolan/operator/results", headers);
    }

    ServerTestHarness harness;
    long long ana = 0;
};

TEST_F(ResultsExportTest, APlayedMatchGivesOneRowPerPlayerAndCategory) {
    playAnasMatch();
    ServerDatabase db(harness.dataDir() / "tribolan-server.db");
    std::vector<PlayerResult> rows = ResultsExport(db).rows();
    ASSERT_EQ(rows.size(), 4u);
    const PlayerResult& civil = rows[0];
    EXPECT_EQ(civil.regNum, "1001");
    EXPECT_EQ(civil.name, "Ana Teste");
    EXPECT_EQ(civil.category, "Direito Civil");
    EXPECT_EQ(civil.level, 1);
    // 300 for root 1 plus 130 for root 3, both in Direito Civil.
    EXPECT_EQ(civil.points, 430);
    EXPECT_EQ(civil.won, 1);
    // This is root 3: it was uploaded with correct:true, but its second step is wrong, so the flag
    // alone does not make a case won.
    EXPECT_EQ(civil.lost, 1);
    EXPECT_EQ(civil.lastActivity, "2024-05-07 09:15:42");
    const PlayerResult& penal = rows[1];
    EXPECT_EQ(penal.category, "Direito Penal");
    EXPECT_EQ(penal.points, -30);
    EXPECT_EQ(penal.won, 0);
    EXPECT_EQ(penal.lost, 1);
    // The categories' figures add up to the match's own (bonus apart).
    json match = harness.get("GetMatch", {{"playerId", std::to_string(ana)}, {"matchMobile", "0"}});
    EXPECT_EQ(civil.won + penal.won, match["CORRECT_ANSWERS"]);
    EXPECT_EQ(civil.lost + penal.lost, match["INCORRECT_ANSWERS"]);
    EXPECT_EQ(civil.points + penal.points + 50, match["POINTS"]);
    // The players who have not played yet are there too, without a category.
    EXPECT_EQ(rows[2].regNum, "1002");
    EXPECT_FALSE(rows[2].category);
    EXPECT_EQ(rows[2].level, 0);
    EXPECT_EQ(rows[2].won + rows[2].lost + rows[2].points, 0);
    EXPECT_FALSE(rows[2].lastActivity);
}

// Text is quoted even when empty, and inner quotes are doubled. A value starting with =, +, -, @
// or a tab also gets a leading apostrophe, so that a spreadsheet takes it as text: -1+1 becomes
// "'-1+1".
TEST(ResultsCsv, QuotesTextAndDisarmsFormulas) {
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"Ana Souza", "\"Ana Souza\""},
        {"Souza, Ana", "\"Souza, Ana\""},
        {"Ana \"Aninha\" Souza", "\"Ana \"\"Aninha\"\" Souza\""},
        {"linha\nquebrada", "\"linha\nquebrada\""},
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"+55 11", "\"'+55 11\""},
        {"-1+1", "\"'-1+1\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"\tcmd", "\"'\tcmd\""},
        {"", "\"\""},
    };
    for (const auto& [value, field] : fields)
        EXPECT_EQ(ResultsCsv::text(value), field) << value;

    // The -30 points stay a bare number: the apostrophe is for text fields, not for negative
    // figures.
    PlayerResult row{"2020-01", "José", "Família", 2, -30, 1, 2, "2024-05-07 09:15:42"};
    // EF BB BF is the UTF-8 byte order mark, which lets spreadsheet programs recognise the
    // encoding and show accents properly. The last row ends in \r\n too.
    EXPECT_EQ(ResultsCsv::write({row}),
              std::string("\xEF\xBB\xBF") + ResultsCsv::kHeader +
                  "\r\n\"2020-01\",\"José\",\"Família\",2,-30,1,2,\"2024-05-07 09:15:42\"\r\n");
}

TEST_F(ResultsExportTest, TheOperatorEndpointAnswersOnlyTheOperatorsToken) {
    playAnasMatch();
    auto missing = getResults({});
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 401);
    EXPECT_EQ(missing->get_header_value("WWW-Authenticate").rfind("Bearer", 0), 0u);
    // The first two use the right scheme with a token one character too short or too long, so
    // matching only a common prefix is not enough. The last is the right token without a scheme.
    for (const std::string& wrong :
         {std::string("Bearer token-do-operador-012345678"), std::string("Bearer ") + kToken + "0",
          std::string("Basic x"), std::string(kToken)}) {
        auto refused = getResults({{"Authorization", wrong}});
        ASSERT_TRUE(refused);
        // A wrong token in Bearer form gives 403; a header in another form gives 401, as a missing
        // one does.
        EXPECT_EQ(refused->status, wrong.rfind("Bearer ", 0) == 0 ? 403 : 401) << wrong;
        EXPECT_EQ(refused->body.find("Ana"), std::string::npos);
    }
    auto granted = getResults({{"Authorization", std::string("Bearer ") + kToken}});
    ASSERT_TRUE(granted);
    EXPECT_EQ(granted->status, 200);
    EXPECT_EQ(granted->get_header_value("Content-Type"), "text/csv; charset=utf-8");
    EXPECT_EQ(granted->get_header_value("Cache-Control"), "no-store");
    ServerDatabase db(harness.dataDir() / "tribolan-server.db");
    EXPECT_EQ(granted->body, ResultsExport(db).csv());
    EXPECT_NE(granted->body.find("\"1001\",\"Ana Teste\",\"Direito Civil\",1,430,1,1,"
                                 "\"2024-05-07 09:15:42\"\r\n"),
              std::string::npos)
        << granted->body;

    // Each request logged by method, path and status, never with the token.
    int logged = 0;
    for (const std::string& line : harness.logLines()) {
        // Searching for the start of the token also catches the shortened one sent above.
        EXPECT_EQ(line.find("token-do-operador"), std::string::npos) << line;
        logged += line.rfind("GET /tribolan/operator/results ", 0) == 0;
    }
    EXPECT_GE(logged, 5);
}

TEST_F(ResultsExportTest, WithoutAnOperatorTokenTheEndpointIsOff) {
    // SetUp's server already runs with kToken, so the empty token needs a restart to count. The
    // header that was valid before then gets 404, not 401 or 403.
    harness.setOperatorToken("");
    harness.start();
    auto reply = getResults({{"Authorization", std::string("Bearer ") + kToken}});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 404);
}

TEST_F(ResultsExportTest, AShortOperatorTokenStopsTheServerFromStarting) {
    // start() first stops SetUp's server, then builds a new one with this five-character token;
    // that second part must throw.
    harness.setOperatorToken("curto");
    EXPECT_THROW(harness.start(), std::invalid_argument);
}

TEST_F(ResultsExportTest, TheExportFileHoldsTheSameCsv) {
    playAnasMatch();
    const auto file = harness.dataDir() / "resultados.csv";
    EXPECT_EQ(ResultsExport::toFile(harness.dataDir(), file), 4u);
    // Binary mode leaves the \r\n line ends untouched, so the comparison is byte for byte.
    std::ifstream in(file, std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    ServerDatabase db(harness.dataDir() / "tribolan-server.db");
    EXPECT_EQ(written.str(), ResultsExport(db).csv());
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".partial"));
    EXPECT_THROW(ResultsExport::toFile(harness.dataDir() / "nenhuma", file), std::runtime_error);
}

} // namespace
} // namespace tribolan::server
