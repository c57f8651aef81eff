/*
 * Checks how passwords become stored hashes and how a login is matched against them. A hasher
 * object carries a cost, which hash() uses and needsRehash() compares with a stored hash, while
 * verify() is static and takes all it needs from the stored text. That lets hashes of another cost
 * or of the older PBKDF2 form still verify and then be reported as due for replacement. Tests that
 * hash use the fastest cost to stay quick.
 */
#include "PasswordHasher.h"

#include <gtest/gtest.h>

namespace tribolan::server {
namespace {

// A hash an earlier server stored: PBKDF2-HMAC-SHA256, 1000 iterations, computed apart from
// this code for the password "senha da Ana & #1".
constexpr const char* kEarlierHash =
    "pbkdf2-sha256$1000$dHJpYm9sYW4tc2FsdC0xNg==$hHlGwYopGuRKg1NkadurqiUYVbVyA67cZUhTAGyHqQI=";

// Only the limits are read and nothing is hashed at full cost. The memory limit is in bytes, so
// the floor is 19 MiB, and a higher cost passes too.
TEST(PasswordHasher, RealAccountsUseArgon2idAtItsRecommendedCost) {
    const PasswordHasher::Strength standard = PasswordHasher().strength();
    EXPECT_GE(standard.opsLimit, 2u);
    EXPECT_GE(standard.memLimit, std::size_t{19} * 1024 * 1024);
}

TEST(PasswordHasher, HashNeverHoldsThePasswordAndVerifiesIt) {
    PasswordHasher hasher(PasswordHasher::Strength::fastest());
    const std::string password = "direito2014";
    std::string stored = hasher.hash(password);
    EXPECT_EQ(stored.find(password), std::string::npos);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(stored.rfind("$argon2id$", 0), 0u) << stored;
    EXPECT_TRUE(PasswordHasher::verify(password, stored));
    EXPECT_FALSE(PasswordHasher::verify("direito2015", stored));
    EXPECT_FALSE(PasswordHasher::verify("", stored));
    EXPECT_FALSE(hasher.needsRehash(stored));
    // The same hash is current for one hasher and outdated for another, since each compares it
    // with its own cost.
    EXPECT_TRUE(PasswordHasher().needsRehash(stored)) << "weaker than the standard cost";
}

TEST(PasswordHasher, EveryHashHasItsOwnSalt) {
    PasswordHasher hasher(PasswordHasher::Strength::fastest());
    std::string first = hasher.hash("mesma senha");
    std::string second = hasher.hash("mesma senha");
    EXPECT_NE(first, second);
    // Both verify although they differ, because the salt is stored inside the hash text and read
    // back from it.
    EXPECT_TRUE(PasswordHasher::verify("mesma senha", first));
    EXPECT_TRUE(PasswordHasher::verify("mesma senha", second));
}

TEST(PasswordHasher, HashesOfEarlierServersStillVerifyAndAskToBeReplaced) {
    EXPECT_TRUE(PasswordHasher::verify("senha da Ana & #1", kEarlierHash));
    EXPECT_FALSE(PasswordHasher::verify("senha da Ana & #2", kEarlierHash));
    // Even the weakest cost asks for a replacement here, so the scheme itself is the reason.
    EXPECT_TRUE(PasswordHasher(PasswordHasher::Strength::fastest()).needsRehash(kEarlierHash));
}

TEST(PasswordHasher, MalformedStoredHashesNeverMatch) {
    // Each must give false without throwing: a password stored as plain text, empty fields, an
    // iteration count that is zero, no number or beyond 32 bits, an unknown scheme, a field too
    // many, and Argon2id text that is incomplete.
    for (const char* stored :
         {"", "direito2014", "pbkdf2-sha256$1000$$", "pbkdf2-sha256$0$c2FsdA==$a2V5",
          "pbkdf2-sha256$x$c2FsdA==$a2V5", "md5$1000$c2FsdA==$a2V5",
          "pbkdf2-sha256$1000$c2FsdA==$a2V5$extra", "pbkdf2-sha256$99999999999$c2FsdA==$a2V5",
          "$argon2id$", "$argon2id$v=19$m=8,t=1,p=1$c2FsdA$a2V5"}) {
        EXPECT_FALSE(PasswordHasher::verify("direito2014", stored)) << stored;
    }
}

TEST(PasswordHasher, ConstantTimeComparison) {
    EXPECT_TRUE(PasswordHasher::equalsConstantTime("abc", "abc"));
    EXPECT_FALSE(PasswordHasher::equalsConstantTime("abc", "abd"));
    // A common beginning is not enough; texts of different length are unequal.
    EXPECT_FALSE(PasswordHasher::equalsConstantTime("abc", "abcd"));
    EXPECT_TRUE(PasswordHasher::equalsConstantTime("", ""));
}

} // namespace
} // namespace tribolan::server
