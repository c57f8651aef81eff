// The compact question set read from a reply's text: whatever the text, it says what the
// JSON reader says of the whole (not JSON, not a list, how many records), and every root
// record with an id, parsed again from its own place in the text, is the value the whole
// parse holds there, with the same entries and steps that carry an id.

#include "sync/QuestionSet.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ostream>
#include <string>

namespace tribolan {
namespace {

using nlohmann::json;

struct ReplyText {
    const char* name;
    std::string text;
};

void PrintTo(const ReplyText& c, std::ostream* os) {
    *os << c.name;
}

class QuestionSetTextTest : public ::testing::TestWithParam<ReplyText> {};

/// A record that carries an id: an object whose ID is a whole number from 1 to the
/// largest int.
bool hasId(const json& record) {
    if (!record.is_object() || !record.contains("ID")) return false;
    const json& id = record["ID"];
    return id.is_number_integer() && id >= 1 && id <= 2147483647;
}

/// What the set must hold for the whole text's parse.
void expectSameAsTheWholeParse(const std::string& text) {
    const json whole = json::parse(text, nullptr, false);
    const auto set = QuestionSet::read(text);
    if (whole.is_discarded()) {
        EXPECT_EQ(set, nullptr) << "a text that is not JSON gives no set";
        return;
    }
    ASSERT_NE(set, nullptr) << "a JSON text gives a set";
    ASSERT_EQ(set->isList(), whole.is_array());
    if (!whole.is_array()) return;
    EXPECT_EQ(set->records(), whole.size());
    size_t next = 0;
    for (const json& record : whole) {
        if (!hasId(record)) continue;
        ASSERT_LT(next, set->roots().size()) << record.dump();
        const QuestionSet::Root& root = set->roots()[next++];
        EXPECT_EQ(root.id, record["ID"].get<int64_t>());
        EXPECT_EQ(set->record(root), record);
        std::vector<int> references, steps;
        for (const char* key : {"REFERENCES", "STEP_LIST"})
            if (record.contains(key) && record[key].is_array())
                for (int k = 0; k < static_cast<int>(record[key].size()); ++k)
                    if (hasId(record[key][k])) (key[0] == 'R' ? references : steps).push_back(k);
        EXPECT_EQ(root.references, references);
        ASSERT_EQ(root.steps.size(), steps.size());
        for (size_t k = 0; k < steps.size(); ++k) {
            EXPECT_EQ(root.steps[k].item, steps[k]);
            EXPECT_EQ(root.steps[k].id, record["STEP_LIST"][steps[k]]["ID"].get<int64_t>());
        }
    }
    EXPECT_EQ(next, set->roots().size());
}

TEST_P(QuestionSetTextTest, SaysWhatTheWholeParseSays) {
    expectSameAsTheWholeParse(GetParam().text);
}

const std::string kRoot =
    R"({"ID": 7, "TITLE": "Caso ] } , \" \\ \u00e7 ção", "REFERENCES": [{"ID": 70}, {"URL": "x"},
       {"ID": 71}], "STEP_LIST": [{"ID": 700, "ID_ROOT": 7}, {"ID": "701"}, {"ID": 702}]})";

INSTANTIATE_TEST_SUITE_P(
    Replies, QuestionSetTextTest,
    ::testing::Values(
        ReplyText{"OneRoot", "[" + kRoot + "]"},
        ReplyText{"SpacesAndLinesEverywhere",
                  " \n\t[ \r\n" + kRoot + " ,\n" + R"({"ID":8,"STEP_LIST":[]})" + "\n ] \n"},
        ReplyText{"ByteOrderMark", "\xEF\xBB\xBF[" + kRoot + "]"},
        ReplyText{"ByteOrderMarkInsideTheList", "[\xEF\xBB\xBF" + kRoot + "]"},
        ReplyText{"EmptyList", "[]"}, ReplyText{"EmptyListWithSpace", "[ \n ]"},
        ReplyText{"NumbersBetweenRoots", "[1," + kRoot + ",-2.5e3 ,{\"ID\":9},0]"},
        ReplyText{"NumberLast", "[" + kRoot + ",12]"},
        ReplyText{"LiteralsAndTexts", "[true,null,\"[\",false," + kRoot + ",[[{\"ID\":3}]]]"},
        ReplyText{"IdsThatAreNoIds",
                  R"([{"ID":0},{"ID":-4},{"ID":1.5},{"ID":"12"},{"ID":null},{"ID":4294967296}])"},
        ReplyText{"AnErrorRecord", R"({"error": "no such player"})"}, ReplyText{"ANumber", "42"},
        ReplyText{"AText", "\"[1]\""}, ReplyText{"Nothing", ""}, ReplyText{"OnlySpace", "  \n"},
        ReplyText{"TrailingComma", "[" + kRoot + ",]"},
        ReplyText{"LeadingComma", "[," + kRoot + "]"},
        ReplyText{"MissingComma", "[" + kRoot + " {\"ID\":8}]"},
        ReplyText{"NumbersWithoutComma", "[1 2]"}, ReplyText{"CutShort", "[" + kRoot.substr(0, 40)},
        ReplyText{"CutAfterARecord", "[" + kRoot}, ReplyText{"ClosedTwice", "[" + kRoot + "]]"},
        ReplyText{"JunkAfterTheList", "[" + kRoot + "] x"}, ReplyText{"JunkAfterANumber", "[5x]"},
        ReplyText{"BrokenRecordInTheMiddle", "[" + kRoot + ",{\"ID\":8,}," + kRoot + "]"},
        ReplyText{"InvalidUtf8", "[{\"ID\":1,\"TITLE\":\"\xC3\x28\"}]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QuestionSetTest, AParsedReplyGivesTheSameSetAsItsText) {
    const json reply = json::parse("[" + kRoot + ",5,{\"ID\":8}]");
    const auto set = QuestionSet::of(reply);
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->isList());
    EXPECT_EQ(set->records(), 3u);
    ASSERT_EQ(set->roots().size(), 2u);
    EXPECT_EQ(set->record(set->roots()[0]), reply[0]);
    EXPECT_EQ(set->record(set->roots()[1]), reply[2]);
    EXPECT_FALSE(QuestionSet::of(json::object({{"ID", 1}}))->isList());
}

TEST(QuestionSetTest, HoldsLittleMoreThanItsText) {
    // Roots about as long as the server's (a case's account, answers and feedback).
    json reply = json::array();
    for (int i = 1; i <= 400; ++i) {
        reply.push_back(json::parse(kRoot));
        reply.back()["ID"] = i;
        reply.back()["TEXT"] = std::string(1500, 'a');
    }
    const std::string text = reply.dump();
    const auto set = QuestionSet::read(text);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->roots().size(), 400u);
    EXPECT_LT(set->bytes(), text.size() * 5 / 4);
}

} // namespace
} // namespace tribolan
