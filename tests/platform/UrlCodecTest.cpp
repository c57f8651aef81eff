/*
 * Checks percent-encoding and decoding of URL text, and the query strings built from it. There are
 * two matching pairs: encodeURIComponent with decodeComponent, which leaves a plus alone, and
 * escape with decodeFormComponent, which reads a plus as a blank. Query parsing and form encoding
 * work on ordered lists of pairs, so repeated keys and their order survive.
 */
#include "platform/net/UrlCodec.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <string>

namespace tribolan {
namespace {

TEST(UrlCodecTest, EncodeUriComponentWritesWhatJavaScriptWrites) {
    struct Case {
        std::string text;
        std::string encoded;
    };
    // Encoding goes byte by byte over UTF-8 with upper-case hex digits, so € with its three bytes
    // becomes %E2%82%AC.
    const Case cases[] = {
        {"", ""},
        {"AZaz09", "AZaz09"},
        {"-_.!~*'()", "-_.!~*'()"},
        {"a b", "a%20b"},
        {"&=+#", "%26%3D%2B%23"},
        {"/?:@$,;", "%2F%3F%3A%40%24%2C%3B"},
        {"100%", "100%25"},
        {"\"<>[]{}|\\^`", "%22%3C%3E%5B%5D%7B%7D%7C%5C%5E%60"},
        {"ção", "%C3%A7%C3%A3o"},
        {"€", "%E2%82%AC"},
        {"\xF0\x9F\x98\x80", "%F0%9F%98%80"}, // an emoji, four UTF-8 bytes
        {std::string("\0\n\x7F", 3), "%00%0A%7F"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UrlCodec::encodeURIComponent(c.text), c.encoded) << c.text;
}

TEST(UrlCodecTest, EscapeMatchesCurlForEveryByte) {
    CURL* curl = curl_easy_init();
    ASSERT_NE(curl, nullptr);
    for (int b = 0; b < 256; ++b) {
        std::string text(1, static_cast<char>(b));
        // The length of 1 matters for byte 0: curl takes a length of 0 as a request to call
        // strlen. The returned string belongs to curl and has to go back through curl_free.
        char* expected = curl_easy_escape(curl, text.data(), 1);
        EXPECT_EQ(UrlCodec::escape(text), expected) << "byte " << b;
        curl_free(expected);
    }
    curl_easy_cleanup(curl);
}

TEST(UrlCodecTest, DecodingReadsEscapesAndKeepsBrokenOnes) {
    struct Case {
        std::string text;
        std::string plain;    // decodeComponent
        std::string formData; // decodeFormComponent
    };
    // A percent sign without two hex digits is kept, and reading resumes right after it: in "%%41"
    // the first one stays and %41 becomes A. Broken input is never an error.
    const Case cases[] = {
        {"x%20y", "x y", "x y"},
        {"a+b", "a+b", "a b"},
        {"%2B%2b", "++", "++"},
        {"%C3%A7%c3%a3o", "ção", "ção"},
        {"100%", "100%", "100%"},
        {"%4", "%4", "%4"},
        {"%zz%4g", "%zz%4g", "%zz%4g"},
        {"%%41", "%A", "%A"},
        {"%00", std::string(1, '\0'), std::string(1, '\0')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UrlCodec::decodeComponent(c.text), c.plain) << c.text;
        EXPECT_EQ(UrlCodec::decodeFormComponent(c.text), c.formData) << c.text;
    }
}

TEST(UrlCodecTest, DecodingUndoesEncoding) {
    const std::string texts[] = {"a&b=c+d#e f", "ção/€?", "%41%", "-_.!~*'()", ""};
    for (const auto& text : texts) {
        EXPECT_EQ(UrlCodec::decodeComponent(UrlCodec::encodeURIComponent(text)), text);
        // This pair works because escape writes a blank as %20 and a plus as %2B, so no bare plus
        // is left to be taken for a blank.
        EXPECT_EQ(UrlCodec::decodeFormComponent(UrlCodec::escape(text)), text);
    }
}

TEST(UrlCodecTest, ParseQueryStringKeepsOrderAndDecodes) {
    struct Case {
        std::string query;
        bool plusAsBlank;
        QueryPairs pairs;
    };
    // Splitting comes before decoding, so an encoded separator can't break a pair. Only the first
    // equals sign divides, giving k the value "v=w"; a key without one gets an empty value, and
    // the empty piece in && is skipped.
    const Case cases[] = {
        {"a=1&b=x%20y", false, {{"a", "1"}, {"b", "x y"}}},
        {"?z=1&a=2&z=3", false, {{"z", "1"}, {"a", "2"}, {"z", "3"}}},
        {"flag&empty=&&k=v=w", false, {{"flag", ""}, {"empty", ""}, {"k", "v=w"}}},
        {"q=a+b%2Bc", false, {{"q", "a+b+c"}}},
        {"q=a+b%2Bc", true, {{"q", "a b+c"}}},
        {"na%C3%A7%C3%A3o=%C3%A7", false, {{"nação", "ç"}}},
        {"", false, {}},
        {"?", false, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UrlCodec::parseQueryString(c.query, c.plusAsBlank), c.pairs) << c.query;
}

TEST(UrlCodecTest, FindGivesTheFirstValueOfAKey) {
    QueryPairs pairs = {{"a", "1"}, {"b", "2"}, {"a", "3"}};
    EXPECT_EQ(UrlCodec::find(pairs, "a"), "1");
    EXPECT_EQ(UrlCodec::find(pairs, "b"), "2");
    // A missing key gives the same empty string as a key with an empty value, so find can't tell
    // them apart.
    EXPECT_EQ(UrlCodec::find(pairs, "c"), "");
}

TEST(UrlCodecTest, FormEncodedPairsComeBackIntactAndInOrder) {
    const QueryPairs pairs = {
        {"z", "a&b=c"},  {"plus", "1+1"},  {"hash", "#top"}, {"blank", "x y"},
        {"word", "ção"}, {"a key&=", "%"}, {"empty", ""},
    };
    std::string encoded = UrlCodec::formEncode(pairs);
    // Blanks, # and + must all be escaped, in keys as well as values, or they would be misread on
    // the way back.
    EXPECT_EQ(encoded.find_first_of(" #+"), std::string::npos) << encoded;
    // rfind with position 0 looks only at the start, so this tests for a prefix.
    EXPECT_EQ(encoded.rfind("z=a%26b%3Dc&plus=1%2B1&", 0), 0u) << encoded;
    EXPECT_EQ(UrlCodec::parseQueryString(encoded, true), pairs);
}

} // namespace
} // namespace tribolan
