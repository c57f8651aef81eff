/*
 * Keeps the ACCOUNT table in step with the content's accounts and checks logins against it. seed
 * writes the rows and their password hashes, authenticate reads them and may renew a hash, and
 * find looks an account up by ID. They share one database under its lock, which authenticate
 * releases while it hashes.
 */
#include "AccountStore.h"

#include <set>

namespace tribolan::server {

AccountStore::AccountStore(ServerDatabase& db, PasswordHasher hasher) : db_(db), hasher_(hasher) {}

const std::string& AccountStore::decoyHash() const {
    // call_once makes simultaneous first callers wait until the hash is stored, so the returned
    // reference is to a finished string that does not change afterwards.
    std::call_once(decoyOnce_,
                   [this] { decoyHash_ = hasher_.hash("decoy password, never matched"); });
    return decoyHash_;
}

void AccountStore::seed(const std::vector<ContentAccount>& accounts) {
    // The lock is held for the whole run, hashing included, so other users of the lock see the
    // accounts before or after seeding, not halfway.
    auto held = db_.lock();
    std::set<std::string> seeded;
    for (const ContentAccount& account : accounts) {
        seeded.insert(account.regNum);
        SqlStatement existing =
            db_.prepare("SELECT ID, PASSWORD_HASH FROM ACCOUNT WHERE REG_NUM = ?1");
        existing.bind(1, account.regNum);
        if (!existing.step()) {
            db_.prepare("INSERT INTO ACCOUNT (REG_NUM, PASSWORD_HASH, NAME, EMAIL, SEX, ACTIVE) "
                        "VALUES (?1, ?2, ?3, ?4, ?5, 1)")
                .bind(1, account.regNum)
                .bind(2, hasher_.hash(account.password))
                .bind(3, account.name)
                .bind(4, account.email)
                .bind(5, account.sex)
                .run();
            continue;
        }
        long long id = existing.integer(0);
        std::string stored = existing.text(1);
        // needsRehash goes first, so the slow verify is skipped for a hash that will be replaced
        // anyway.
        bool keepHash =
            !hasher_.needsRehash(stored) && PasswordHasher::verify(account.password, stored);
        // Updating the existing row keeps its ID, and ACTIVE = 1 brings back an account that had
        // left the content and returned.
        db_.prepare("UPDATE ACCOUNT SET PASSWORD_HASH = ?2, NAME = ?3, EMAIL = ?4, SEX = ?5, "
                    "ACTIVE = 1 WHERE ID = ?1")
            .bind(1, id)
            .bind(2, keepHash ? stored : hasher_.hash(account.password))
            .bind(3, account.name)
            .bind(4, account.email)
            .bind(5, account.sex)
            .run();
    }
    SqlStatement all = db_.prepare("SELECT ID, REG_NUM FROM ACCOUNT WHERE ACTIVE = 1");
    // IDs are gathered first and updated afterwards, so the query does not step through rows while
    // their ACTIVE value is being changed.
    std::vector<long long> gone;
    while (all.step()) {
        if (!seeded.contains(all.text(1))) gone.push_back(all.integer(0));
    }
    for (long long id : gone) {
        db_.prepare("UPDATE ACCOUNT SET ACTIVE = 0 WHERE ID = ?1").bind(1, id).run();
    }
}

std::optional<Account> AccountStore::authenticate(std::string_view regNum,
                                                  std::string_view password) {
    std::optional<Account> account;
    std::string stored;
    {
        // The slow hash runs outside the lock, so logins do not hold up other requests.
        auto held = db_.lock();
        SqlStatement query =
            db_.prepare("SELECT ID, REG_NUM, NAME, EMAIL, SEX, PASSWORD_HASH FROM ACCOUNT "
                        "WHERE REG_NUM = ?1 AND ACTIVE = 1");
        query.bind(1, regNum);
        if (query.step()) {
            account = Account{query.integer(0), query.text(1), query.text(2), query.text(3),
                              query.text(4)};
            stored = query.text(5);
        }
    }
    if (!account) {
        // The result is ignored on purpose: this call just spends the hashing time. Deactivated
        // accounts take this path too, since the query finds only active ones.
        PasswordHasher::verify(password, decoyHash());
        return std::nullopt;
    }
    if (!PasswordHasher::verify(password, stored)) return std::nullopt;
    if (hasher_.needsRehash(stored)) {
        // A hash of an earlier kind or a weaker cost is replaced now that the password is known.
        const std::string renewed = hasher_.hash(password);
        auto held = db_.lock();
        // The old hash in the condition guards against a change made while the lock was free: if
        // seed stored another hash meanwhile, no row matches and the newer one stays.
        db_.prepare("UPDATE ACCOUNT SET PASSWORD_HASH = ?2 WHERE ID = ?1 AND PASSWORD_HASH = ?3")
            .bind(1, account->id)
            .bind(2, renewed)
            .bind(3, stored)
            .run();
    }
    return account;
}

std::optional<Account> AccountStore::find(long long id) const {
    auto held = db_.lock();
    SqlStatement query =
        db_.prepare("SELECT ID, REG_NUM, NAME, EMAIL, SEX FROM ACCOUNT WHERE ID = ?1");
    query.bind(1, id);
    // Account carries no active flag, so a caller cannot tell from the result whether the account
    // may still log in.
    if (!query.step()) return std::nullopt;
    return Account{query.integer(0), query.text(1), query.text(2), query.text(3), query.text(4)};
}

} // namespace tribolan::server
