// Accounts whose password an earlier server stored as a PBKDF2 hash still log in, and their
// first good login replaces the hash with Argon2id.

#include "ServerTestHarness.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tribolan::server {
namespace {

using testing::ServerTestHarness;

// Made from the password that the fixture's account 1001 logs in with, so that account can take it
// over.
constexpr const char* kEarlierHash =
    "pbkdf2-sha256$1000$dHJpYm9sYW4tc2FsdC0xNg==$hHlGwYopGuRKg1NkadurqiUYVbVyA67cZUhTAGyHqQI=";

// Reads or writes the account's stored hash beside the running server.
std::string storedHash(const ServerTestHarness& harness, const char* newHash = nullptr) {
    // This is a second connection to the server's own database file, so it sees exactly what the
    // server has committed.
    sqlite3* db = nullptr;
    sqlite3_open((harness.dataDir() / "tribolan-server.db").c_str(), &db);
    // The server may hold a lock at that moment. Waiting up to five seconds avoids a busy error at
    // once.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* statement = nullptr;
    // After writing, the code goes on to the SELECT, so the caller gets back what is really stored
    // and can check that the update took effect.
    if (newHash) {
        sqlite3_prepare_v2(db, "UPDATE ACCOUNT SET PASSWORD_HASH = ?1 WHERE REG_NUM = '1001'", -1,
                           &statement, nullptr);
        // SQLITE_TRANSIENT makes SQLite copy the text, and -1 lets it find the end by the
        // terminating zero.
        sqlite3_bind_text(statement, 1, newHash, -1, SQLITE_TRANSIENT);
        sqlite3_step(statement);
        // The pointer is used again for the SELECT, and a statement left open would keep the
        // connection from closing.
        sqlite3_finalize(statement);
    }
    sqlite3_prepare_v2(db, "SELECT PASSWORD_HASH FROM ACCOUNT WHERE REG_NUM = '1001'", -1,
                       &statement, nullptr);
    std::string hash;
    // Without such an account there is no row and the result stays empty. The text is copied here
    // because SQLite's pointer ends with the statement.
    if (sqlite3_step(statement) == SQLITE_ROW)
        hash = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return hash;
}

TEST(PasswordUpgrade, AnEarlierHashLogsInAndIsReplacedAtTheFirstGoodLogin) {
    ServerTestHarness harness;
    harness.start();
    // Puts the old hash in place and stops the test if it was not stored, since the login would
    // then prove nothing.
    ASSERT_EQ(storedHash(harness, kEarlierHash), kEarlierHash);

    auto wrong = harness.get("ValdoriaAuth", {{"reg_num", "1001"}, {"password", "errada"}});
    EXPECT_EQ(wrong["code"], 1);
    EXPECT_EQ(storedHash(harness), kEarlierHash) << "a wrong password changes nothing";

    long long id = harness.login("1001", "senha da Ana & #1");
    EXPECT_GT(id, 0);
    const std::string upgraded = storedHash(harness);
    EXPECT_EQ(upgraded.rfind("$argon2id$", 0), 0u) << upgraded;
    EXPECT_EQ(harness.login("1001", "senha da Ana & #1"), id);
    // A new hash would get a new salt and so differ, which means equal text shows that the second
    // login wrote nothing.
    EXPECT_EQ(storedHash(harness), upgraded) << "a current hash is kept";
}

} // namespace
} // namespace tribolan::server
