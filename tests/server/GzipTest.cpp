// Reply compression: what a request's Accept-Encoding accepts, and texts that come back whole.

#include "Gzip.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tribolan::server {
namespace {

TEST(Gzip, ReadsWhetherARequestAcceptsIt) {
    // A coding must match as a whole name, so "gzipped" is refused while "GZIP" and "x-gzip"
    // count. A weight of zero refuses in whatever way it is written, and an entry naming gzip
    // decides before "*" does, wherever the star stands.
    const std::pair<const char*, bool> cases[] = {
        {"", false},
        {"gzip", true},
        {"deflate, gzip, br, zstd", true}, // what curl offers
        {"br", false},
        {"GZIP", true},
        {"x-gzip", true},
        {"gzip;q=0", false},
        {"gzip; q=0.000", false},
        {"gzip;q=0.5", true},
        {"*", true},
        {"*;q=0", false},
        {"gzip;q=0, *", false}, // the explicit refusal holds
        {"br, *;q=0.1", true},
        {"gzipped", false},
    };
    for (const auto& [header, accepted] : cases)
        EXPECT_EQ(Gzip::accepted(header), accepted) << "'" << header << "'";
}

TEST(Gzip, TextsComeBackWhole) {
    std::string text;
    for (int k = 0; k < 20000; ++k)
        text += "{\"ID\":" + std::to_string(k) + ",\"TEXT\":\"Relato do cliente\"},";
    // Both ends of zlib's level range must unpack to the same text, since the level may change
    // only the size.
    for (int level : {1, 9}) {
        std::string packed = Gzip::compress(text, level);
        EXPECT_LT(packed.size(), text.size() / 10) << level;
        EXPECT_EQ(Gzip::decompress(packed), text) << level;
    }
    EXPECT_EQ(Gzip::decompress(Gzip::compress("")), "");
    EXPECT_THROW(Gzip::decompress("not gzip at all"), std::runtime_error);
    // A stream cut after 100 bytes still has a good header, so only noticing the missing end makes
    // it throw instead of returning part of the text.
    EXPECT_THROW(Gzip::decompress(Gzip::compress(text).substr(0, 100)), std::runtime_error);
}

} // namespace
} // namespace tribolan::server
