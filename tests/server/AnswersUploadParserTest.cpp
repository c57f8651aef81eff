/*
 * Pins down how AnswersUploadParser::parse turns the loosely written upload text into a list of
 * roots with their steps. Accepted texts are compared field by field, while refused ones must
 * throw AnswersUploadError. Together the tests draw the line between tolerated looseness, such as
 * unquoted keys, and damage that refuses the whole upload.
 */
#include "AnswersUploadParser.h"

#include <gtest/gtest.h>

namespace tribolan::server {
namespace {

TEST(AnswersUploadParser, ReadsTheGamesUpload) {
    auto roots = AnswersUploadParser::parse(
        "{questions:[{idRoot:5,correct:true,like:1,level:1,steps:[{idStep:550,correct:true},"
        "{idStep:551,correct:false}]},{idRoot:7,correct:false,like:-1,level:2,steps:[]}]}");
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0].idRoot, 5);
    EXPECT_TRUE(roots[0].correct);
    EXPECT_EQ(roots[0].like, 1);
    EXPECT_EQ(roots[0].level, 1);
    ASSERT_EQ(roots[0].steps.size(), 2u);
    EXPECT_EQ(roots[0].steps[0].idStep, 550);
    EXPECT_TRUE(roots[0].steps[0].correct);
    EXPECT_EQ(roots[0].steps[1].idStep, 551);
    EXPECT_FALSE(roots[0].steps[1].correct);
    EXPECT_EQ(roots[1].idRoot, 7);
    EXPECT_FALSE(roots[1].correct);
    EXPECT_EQ(roots[1].like, -1);
    EXPECT_TRUE(roots[1].steps.empty());
}

TEST(AnswersUploadParser, AnUploadWithoutRootsIsEmpty) {
    EXPECT_TRUE(AnswersUploadParser::parse("{questions:[]}").empty());
}

// Only idRoot and correct are given here, in reverse order: like and level fall back to 0 and
// steps to an empty list, the unknown key is skipped, and the number 1 counts as true.
TEST(AnswersUploadParser, ToleratesBlanksQuotedKeysAndLeftOutFields) {
    auto roots = AnswersUploadParser::parse(
        " { \"questions\" : [ { correct : 1 , idRoot : 9 , extra : \"x\" } ] } ");
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0].idRoot, 9);
    EXPECT_TRUE(roots[0].correct);
    EXPECT_EQ(roots[0].like, 0);
    EXPECT_EQ(roots[0].level, 0);
    EXPECT_TRUE(roots[0].steps.empty());
}

// A root needs both idRoot and correct, and a quoted or fractional number is not converted. The
// twenty-digit idRoot exceeds 64 bits and must be refused instead of wrapping to another ID.
TEST(AnswersUploadParser, RefusesMalformedUploads) {
    for (const char* text : {
             "",
             "questions:[]",
             "{questions:[}",
             "{questions:[]",
             "{questions:[]} trailing",
             "{answers:[]}",
             "{questions:{}}",
             "{questions:[5]}",
             "{questions:[{correct:true}]}",
             "{questions:[{idRoot:5}]}",
             "{questions:[{idRoot:\"5\",correct:true}]}",
             "{questions:[{idRoot:5.5,correct:true}]}",
             "{questions:[{idRoot:5,correct:yes}]}",
             "{questions:[{idRoot:5,correct:2}]}",
             "{questions:[{idRoot:5,correct:true,steps:{}}]}",
             "{questions:[{idRoot:5,correct:true,steps:[{correct:true}]}]}",
             "{questions:[{idRoot:5,correct:true,like:\"a\"}]}",
             "{questions:[{idRoot:99999999999999999999,correct:true}]}",
             "{questions:[{idRoot:5 correct:true}]}",
             "{questions:[{idRoot:5,correct:true}],}",
             "{questions:[\"unterminated]}",
             "{questions:[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]}",
         }) {
        EXPECT_THROW(AnswersUploadParser::parse(text), AnswersUploadError) << text;
    }
}

TEST(AnswersUploadParser, RefusesTextsAboveTheLimit) {
    // The blanks alone fill kMaxLength, so the brackets push the text over it. Blanks are
    // otherwise tolerated, which leaves the length as the reason to throw.
    std::string text = "{questions:[" + std::string(AnswersUploadParser::kMaxLength, ' ') + "]}";
    EXPECT_THROW(AnswersUploadParser::parse(text), AnswersUploadError);
}

} // namespace
} // namespace tribolan::server
