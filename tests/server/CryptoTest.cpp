// The hashing and encoding wrappers over libsodium against published test vectors: SHA-256 (FIPS 180-4 examples),
// HMAC-SHA256 (RFC 4231), PBKDF2-HMAC-SHA256 (RFC 7914 section 11 and the RFC 6070 inputs),
// Base64 (RFC 4648) and the PKCE S256 challenge (RFC 7636 appendix B).

#include "Base64.h"
#include "FakeGoogle.h"
#include "Hex.h"
#include "HmacSha256.h"
#include "Pbkdf2.h"
#include "Sha256.h"

#include <gtest/gtest.h>

namespace tribolan::server {
namespace {

// Digests are compared as hex text, so a failed check prints both values in readable form; the
// expected strings are lower case, and Hex::encode has to match that.
std::string hex(const Sha256::Digest& digest) {
    return Hex::encode(digest.data(), digest.size());
}

TEST(Sha256, MatchesTheStandardsExamples) {
    EXPECT_EQ(hex(Sha256::hash("")),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(hex(Sha256::hash("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // This message is 56 bytes long. Padding adds one marker byte and an 8-byte length, 56 + 9 =
    // 65, which no longer fits the 64-byte block, so a second block is needed.
    EXPECT_EQ(hex(Sha256::hash("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A million bytes are exactly 15625 blocks of 64, so the padding falls in a block of its own
    // after many full ones.
    EXPECT_EQ(hex(Sha256::hash(std::string(1000000, 'a'))),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256, GivesTheSameDigestWhateverTheSplitOfTheInput) {
    const std::string message(200, 'x');
    // The cuts sit around the 64-byte block: an empty first part, a buffer left one byte short,
    // exactly full or just overrun, two whole blocks at 128, and a single last byte at 199. No cut
    // may exceed the 200 bytes, as substr throws beyond the end.
    for (std::size_t split : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 128u, 199u}) {
        Sha256 sha;
        sha.update(std::string_view(message).substr(0, split));
        sha.update(std::string_view(message).substr(split));
        EXPECT_EQ(sha.finish(), Sha256::hash(message)) << "split at " << split;
    }
}

TEST(HmacSha256, MatchesRfc4231) {
    EXPECT_EQ(hex(HmacSha256(std::string(20, '\x0b')).mac("Hi There")),
              "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    // A 4-byte key is shorter than the block, so HMAC fills it up with zero bytes to 64.
    EXPECT_EQ(hex(HmacSha256("Jefe").mac("what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // A key longer than the block is hashed first (test case 6).
    EXPECT_EQ(hex(HmacSha256(std::string(131, '\xaa'))
                      .mac("Test Using Larger Than Block-Size Key - Hash Key First")),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

// Password and salt are std::string because one vector has zero bytes inside them. The key is
// lower-case hex, two characters for each byte of length.
struct Pbkdf2Vector {
    std::string password;
    std::string salt;
    unsigned iterations;
    std::size_t length;
    const char* key;
};

TEST(Pbkdf2, MatchesPublishedVectors) {
    // The lengths matter as much as the iterations. SHA-256 yields 32 bytes per block, so 64 needs
    // two blocks, 40 takes 8 bytes of the second and 16 cuts the first short. The last vector
    // gives explicit sizes 9 and 5, since a plain literal would end at its first zero byte.
    const std::vector<Pbkdf2Vector> vectors = {
        // RFC 7914 section 11
        {"passwd", "salt", 1, 64,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
        {"Password", "NaCl", 80000, 64,
         "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
         "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
        // The RFC 6070 inputs with SHA-256
        {"password", "salt", 1, 32,
         "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {"password", "salt", 2, 32,
         "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
        {"password", "salt", 4096, 32,
         "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
         "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
        {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16,
         "89b69d0516f829893c696226650a8687"},
    };
    for (const auto& vector : vectors) {
        EXPECT_EQ(Hex::encode(Pbkdf2::deriveSha256(vector.password, vector.salt, vector.iterations,
                                                   vector.length)),
                  vector.key)
            << vector.password << " / " << vector.iterations;
    }
}

TEST(Pbkdf2, RefusesZeroIterations) {
    EXPECT_THROW(Pbkdf2::deriveSha256("p", "s", 0, 32), std::invalid_argument);
}

TEST(Base64, MatchesRfc4648AndRoundTrips) {
    const std::vector<std::pair<std::string, std::string>> vectors = {{"", ""},
                                                                      {"f", "Zg=="},
                                                                      {"fo", "Zm8="},
                                                                      {"foo", "Zm9v"},
                                                                      {"foob", "Zm9vYg=="},
                                                                      {"fooba", "Zm9vYmE="},
                                                                      {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Base64::encode(plain), encoded);
        EXPECT_EQ(Base64::decode(encoded), plain);
    }
    // The bits of fb ff split into 62, 63 and 60, which the URL alphabet writes as "-", "_" and
    // "8"; standard Base64 would give "+/8=".
    EXPECT_EQ(Base64::encodeUrlNoPadding("\xfb\xff"), "-_8");
    // Three refusals follow: a length that is no multiple of four, a "=" with data after it, and a
    // character outside the alphabet.
    EXPECT_FALSE(Base64::decode("Zm9"));
    EXPECT_FALSE(Base64::decode("Zm=v"));
    EXPECT_FALSE(Base64::decode("Zm9v!A=="));
}

TEST(Pkce, ChallengeMatchesRfc7636AppendixB) {
    // The hash runs over the verifier's characters, not over bytes decoded from them; its 32 bytes
    // become 43 characters once the "=" is dropped.
    EXPECT_EQ(FakeGoogle::challengeOf("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

} // namespace
} // namespace tribolan::server
