// The answers upload text: JSON-like, keys unquoted, no root while a new match starts.

#include "sync/AnswersUpload.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace tribolan {
namespace {

// One upload and its expected text. A root is written as id, correct, like, level and steps, and a
// step as id and correct: {5, true, 1, 2, ...} becomes idRoot:5,correct:true,like:1,level:2.
struct UploadCase {
    const char* name;
    int matchId;
    std::vector<UploadRoot> roots;
    const char* text;
    // Makes a failure show the case's name instead of the raw bytes of the struct.
    friend void PrintTo(const UploadCase& c, std::ostream* os) { *os << c.name; }
};

class AnswersUploadTest : public ::testing::TestWithParam<UploadCase> {};

// The comparison is exact, so key order, missing spaces and unquoted keys all count.
TEST_P(AnswersUploadTest, BuildsTheTextTheServerReads) {
    const UploadCase& c = GetParam();
    EXPECT_EQ(AnswersUpload::build(c.matchId, c.roots), c.text);
}

// Match -1 drops the roots it is given while match 0 keeps them, so a test for "not positive"
// would be wrong in the builder. Root 12 comes before root 3 to show that the list's order is kept
// and not sorted by id. A root without steps still writes steps:[]. The names become part of the
// test names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Uploads, AnswersUploadTest,
    ::testing::Values(
        UploadCase{"NoRoot", 1503, {}, "{questions:[]}"},
        UploadCase{"NoRootWhileTheMatchIsUnknown", -2, {}, "{questions:[]}"},
        UploadCase{"NewMatchDropsEveryRoot",
                   -1,
                   {{5, true, 1, 1, {{51, true}}}, {6, false, 0, 2, {}}},
                   "{questions:[]}"},
        UploadCase{"WonRootWithTwoStepsTheSecondWrong",
                   1503,
                   {{5, true, 1, 2, {{51, true}, {52, false}}}},
                   "{questions:[{idRoot:5,correct:true,like:1,level:2,steps:["
                   "{idStep:51,correct:true},{idStep:52,correct:false}]}]}"},
        UploadCase{"RootsInListOrderWithDislikesAndNoSteps",
                   7,
                   {{12, false, -1, 0, {}}, {3, true, 0, -1, {{31, true}}}},
                   "{questions:[{idRoot:12,correct:false,like:-1,level:0,steps:[]},"
                   "{idRoot:3,correct:true,like:0,level:-1,steps:[{idStep:31,correct:true}]}]}"},
        UploadCase{"MatchZeroIsAnOrdinaryMatch",
                   0,
                   {{1, true, 0, 1, {}}},
                   "{questions:[{idRoot:1,correct:true,like:0,level:1,steps:[]}]}"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tribolan
