/*
 * Checks the URL-safe Base64 encoder, which writes - and _ for + and / and leaves the padding off,
 * through its string form and its pointer-and-length form.
 */
#include "platform/net/Base64Url.h"

#include <gtest/gtest.h>

#include <string>

namespace tribolan {
namespace {

TEST(Base64UrlTest, Rfc4648VectorsWithoutPaddingAndUrlSafeLetters) {
    struct Case {
        std::string bytes;
        std::string encoded;
    };
    // "fo" is 16 bits, split 6, 6 and 4; two zero bits fill the last group, giving Z, m and 8. The
    // zero bytes need an explicit length, or the string would end at the first one.
    const Case cases[] = {
        {"", ""},
        {"f", "Zg"},
        {"fo", "Zm8"},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg"},
        {"fooba", "Zm9vYmE"},
        {"foobar", "Zm9vYmFy"},
        {"\xFB\xFF", "-_8"},      // "+/8=" in plain Base64
        {"\xFF\xFF\xFE", "___-"}, // "///+"
        {std::string("\0\0\0", 3), "AAAA"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Base64Url::encode(c.bytes), c.encoded) << c.encoded;
}

TEST(Base64UrlTest, TheOctetsOfTheRfc7636VerifierGiveTheVerifier) {
    const uint8_t octets[] = {116, 24,  223, 180, 151, 153, 224, 37,  79,  250, 96,
                              125, 216, 173, 187, 186, 22,  212, 37,  77,  105, 214,
                              191, 240, 91,  88,  5,   88,  83,  132, 141, 121};
    EXPECT_EQ(Base64Url::encode(octets, sizeof octets),
              "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
}

} // namespace
} // namespace tribolan
