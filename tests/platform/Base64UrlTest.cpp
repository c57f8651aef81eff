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
    const Case cases[] = {
        {"", ""},
        {"f", "Zg"},
        {"fo", "Zm8"},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg"},
        {"fooba", "Zm9vYmE"},
        {"foobar", "Zm9vYmFy"},
        {"\xFB\xFF", "-_8"},           // "+/8=" in plain Base64
        {"\xFF\xFF\xFE", "___-"},      // "///+"
        {std::string("\0\0\0", 3), "AAAA"},
    };
    for (const auto& c : cases) EXPECT_EQ(Base64Url::encode(c.bytes), c.encoded) << c.encoded;
}

} // namespace
} // namespace tribolan
