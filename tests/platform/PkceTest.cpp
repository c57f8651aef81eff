/*
 * Checks the PKCE helpers: the S256 challenge against the RFC's example, and the length, alphabet
 * and randomness of verifiers and states. Tests that need exact results pass counter() as the
 * random source, which makes makeVerifier() repeatable; the last test uses the built-in source.
 */
#include "platform/net/Pkce.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tribolan {
namespace {

// Accepts the characters RFC 3986 calls unreserved, which need no escaping in a URL: 26 + 26 + 10
// + 4 = 66. An empty text passes.
bool allUnreserved(const std::string& text) {
    for (char c : text) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '.' || c == '_' || c == '~';
        if (!ok) return false;
    }
    return true;
}

// The count lives inside the returned function, so each call of counter() starts a sequence of its
// own.
Pkce::RandomSource counter(uint32_t start = 0) {
    return [n = start]() mutable { return n++; };
}

TEST(PkceTest, ChallengeOfTheRfc7636Example) {
    // RFC 7636 appendix B.
    EXPECT_EQ(Pkce::challengeS256("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(PkceTest, VerifierLengthStaysWithinTheAllowedRange) {
    struct Case {
        size_t asked;
        size_t given;
    };
    // Requests are clamped to 43 to 128 characters, with both limits tested on the edge and one
    // step beyond: 42 gives 43 and 129 gives 128.
    for (auto c : {Case{0, 43}, Case{42, 43}, Case{43, 43}, Case{64, 64}, Case{128, 128},
                   Case{129, 128}, Case{5000, 128}}) {
        std::string verifier = Pkce::makeVerifier(c.asked, counter());
        EXPECT_EQ(verifier.size(), c.given) << "asked " << c.asked;
        EXPECT_TRUE(allUnreserved(verifier)) << verifier;
    }
}

TEST(PkceTest, VerifierUsesTheWholeUnreservedSetAndNothingElse) {
    // A source counting upwards reaches every letter of the alphabet.
    std::string verifier = Pkce::makeVerifier(128, counter());
    EXPECT_TRUE(allUnreserved(verifier)) << verifier;
    // Seeing 66 distinct characters takes at least 66 draws, which is why the longest verifier is
    // used.
    EXPECT_EQ(std::set<char>(verifier.begin(), verifier.end()).size(), 66u) << verifier;
}

TEST(PkceTest, VerifierFollowsTheRandomSource) {
    EXPECT_EQ(Pkce::makeVerifier(64, counter(7)), Pkce::makeVerifier(64, counter(7)));
    EXPECT_NE(Pkce::makeVerifier(64, counter(7)), Pkce::makeVerifier(64, counter(8)));
    // Values as large as the type allows are fine too.
    EXPECT_TRUE(allUnreserved(Pkce::makeVerifier(43, [] { return 0xFFFFFFFFu; })));
}

TEST(PkceTest, DefaultSourceGivesFreshValues) {
    std::string a = Pkce::makeVerifier();
    std::string b = Pkce::makeVerifier();
    // 64 is the length when none is asked for.
    EXPECT_EQ(a.size(), 64u);
    EXPECT_NE(a, b);
    std::string s1 = Pkce::makeState();
    std::string s2 = Pkce::makeState();
    EXPECT_GE(s1.size(), 16u);
    EXPECT_TRUE(allUnreserved(s1)) << s1;
    EXPECT_NE(s1, s2);
}

} // namespace
} // namespace tribolan
