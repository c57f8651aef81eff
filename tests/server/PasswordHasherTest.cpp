#include "PasswordHasher.h"

#include <gtest/gtest.h>

namespace tribolan::server {
namespace {

TEST(PasswordHasher, RealAccountsUseAtLeastAHundredThousandIterations) {
    EXPECT_GE(PasswordHasher::kDefaultIterations, 100000u);
    EXPECT_EQ(PasswordHasher().iterations(), PasswordHasher::kDefaultIterations);
}

TEST(PasswordHasher, HashNeverHoldsThePasswordAndVerifiesIt) {
    PasswordHasher hasher(1000);
    const std::string password = "direito2014";
    std::string stored = hasher.hash(password);
    EXPECT_NE(stored, password);
    EXPECT_EQ(stored.find(password), std::string::npos);
    EXPECT_EQ(stored.rfind("pbkdf2-sha256$1000$", 0), 0u) << stored;
    EXPECT_EQ(PasswordHasher::iterationsOf(stored), 1000u);
    EXPECT_TRUE(PasswordHasher::verify(password, stored));
    EXPECT_FALSE(PasswordHasher::verify("direito2015", stored));
    EXPECT_FALSE(PasswordHasher::verify("", stored));
}

TEST(PasswordHasher, EveryHashHasItsOwnSalt) {
    PasswordHasher hasher(1000);
    std::string first = hasher.hash("mesma senha");
    std::string second = hasher.hash("mesma senha");
    EXPECT_NE(first, second);
    EXPECT_TRUE(PasswordHasher::verify("mesma senha", first));
    EXPECT_TRUE(PasswordHasher::verify("mesma senha", second));
}

TEST(PasswordHasher, MalformedStoredHashesNeverMatch) {
    for (const char* stored :
         {"", "direito2014", "pbkdf2-sha256$1000$$", "pbkdf2-sha256$0$c2FsdA==$a2V5",
          "pbkdf2-sha256$x$c2FsdA==$a2V5", "md5$1000$c2FsdA==$a2V5",
          "pbkdf2-sha256$1000$c2FsdA==$a2V5$extra", "pbkdf2-sha256$99999999999$c2FsdA==$a2V5"}) {
        EXPECT_FALSE(PasswordHasher::verify("direito2014", stored)) << stored;
        EXPECT_EQ(PasswordHasher::iterationsOf(stored), 0u) << stored;
    }
}

TEST(PasswordHasher, ConstantTimeComparison) {
    EXPECT_TRUE(PasswordHasher::equalsConstantTime("abc", "abc"));
    EXPECT_FALSE(PasswordHasher::equalsConstantTime("abc", "abd"));
    EXPECT_FALSE(PasswordHasher::equalsConstantTime("abc", "abcd"));
    EXPECT_TRUE(PasswordHasher::equalsConstantTime("", ""));
}

} // namespace
} // namespace tribolan::server
