/*
 * Known digests pin down the one-call hash, which then serves as the reference for feeding a
 * message in pieces. The tests centre on lengths near block and padding limits, where buffering is
 * easiest to get wrong, and on using one object for a second message.
 */
#include "platform/net/Sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace tribolan {
namespace {

TEST(Sha256Test, NistVectors) {
    struct Case {
        std::string message;
        std::string digest;
    };
    const Case cases[] = {
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklm"
         "nopqrlmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sha256::toHex(Sha256::hash(c.message)), c.digest) << c.message;
}

// The nine sizes add up to 1488. After 672 rounds 999,936 letters are in, and pieces of 1 and 63
// supply the last 64; the min caps the final piece if the sizes are changed.
TEST(Sha256Test, OneMillionLettersFedInUnevenPieces) {
    const std::string as(1000000, 'a');
    Sha256 sha;
    size_t pieces[] = {1, 63, 64, 65, 127, 1000, 55, 56, 57};
    size_t done = 0;
    for (size_t i = 0; done < as.size(); ++i) {
        size_t take = std::min(pieces[i % std::size(pieces)], as.size() - done);
        sha.update(std::string_view(as).substr(done, take));
        done += take;
    }
    EXPECT_EQ(Sha256::toHex(sha.finish()),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256Test, AnySplitOfAMessageGivesTheSameDigest) {
    // Lengths around the block (64) and padding (56) boundaries.
    std::string message;
    // The pattern repeats after 50 characters, not 64, so neighbouring blocks differ and a swapped
    // or repeated block would show.
    for (int i = 0; i < 130; ++i)
        message.push_back(static_cast<char>('A' + i % 50));
    for (size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u, 130u}) {
        std::string_view text = std::string_view(message).substr(0, length);
        Sha256::Digest whole = Sha256::hash(text);
        // Both ends are included, so an empty first or second piece is covered too.
        for (size_t split = 0; split <= length; ++split) {
            Sha256 sha;
            sha.update(text.substr(0, split));
            sha.update(text.substr(split));
            ASSERT_EQ(sha.finish(), whole) << "length " << length << " split " << split;
        }
    }
}

TEST(Sha256Test, FinishStartsANewMessage) {
    Sha256 sha;
    sha.update("something else");
    // The digest is dropped; only the reset matters. Anything left of the first message would
    // change the second digest.
    sha.finish();
    sha.update("abc");
    EXPECT_EQ(sha.finish(), Sha256::hash("abc"));
}

} // namespace
} // namespace tribolan
