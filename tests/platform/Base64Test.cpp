#include "platform/media/Base64.h"

#include <gtest/gtest.h>

#include <string>

namespace tribolan {
namespace {

TEST(Base64Test, DecodesTolerantly) {
    struct Case {
        const char* what;
        std::string text;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"padded", "TWE=", "Ma"},
        {"double padding", "TQ==", "M"},
        {"no padding needed", "TWFu", "Man"},
        {"padding left out", "TWE", "Ma"},
        {"one byte, padding left out", "TQ", "M"},
        {"line breaks and spaces", "TW Fu\r\nTW\tE=\n", "ManMa"},
        {"every alphabet character", "+/+/", "\xfb\xff\xbf"},
    };
    for (const Case& c : cases) {
        auto decoded = Base64::decode(c.text);
        ASSERT_TRUE(decoded.has_value()) << c.what;
        EXPECT_EQ(*decoded, c.bytes) << c.what;
    }
}

TEST(Base64Test, RejectsWhatIsNotBase64) {
    for (const char* text : {
             "TWF*",  // outside the alphabet
             "TWFuT", // a single character left over holds no byte
             "TW=u",  // data after padding
             "TWFu=", // padding on a complete group
             "T===",  // too much padding
             "TQ=",   // padding that does not complete the group
             "TWE-",  // URL-safe alphabet is not the standard one
             "TWF",   // leftover bits that are not zero: no encoder writes that
         }) {
        EXPECT_FALSE(Base64::decode(text).has_value()) << text;
    }
}

TEST(Base64Test, EncodesWithPaddingAndRoundTripsEveryByte) {
    EXPECT_EQ(Base64::encode(""), "");
    EXPECT_EQ(Base64::encode("M"), "TQ==");
    EXPECT_EQ(Base64::encode("Ma"), "TWE=");
    EXPECT_EQ(Base64::encode("Man"), "TWFu");

    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    for (size_t cut : {size_t{256}, size_t{255}, size_t{254}}) {
        std::string bytes = all.substr(0, cut);
        EXPECT_EQ(Base64::decode(Base64::encode(bytes)), bytes) << cut;
    }
}

} // namespace
} // namespace tribolan
