#pragma once
// AccountStore: the university accounts (registration number and password) that
// ValdoriaAuth checks. Passwords are kept only as PasswordHasher hashes.
//
// Seeding adds the content's accounts, updates their names, e-mails and sexes, re-hashes a
// password only when the content's password no longer matches the stored hash (or the hash
// has fewer iterations than asked for), and deactivates accounts that left the content (their
// matches stay; they can no longer log in). An account's ID never changes: it is the player's
// id on the server (`playerIdExt` in the game).

#include "Content.h"
#include "PasswordHasher.h"
#include "ServerDatabase.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tribolan::server {

struct Account {
    long long id = 0;
    std::string regNum;
    std::string name;
    std::string email;
    std::string sex;
};

class AccountStore {
public:
    AccountStore(ServerDatabase& db, PasswordHasher hasher);

    void seed(const std::vector<ContentAccount>& accounts);

    /// The active account with this registration number and password; none otherwise.
    /// An unknown registration number costs the same hashing time as a wrong password.
    std::optional<Account> authenticate(std::string_view regNum, std::string_view password);

    /// The account with this id (active or not).
    std::optional<Account> find(long long id) const;

private:
    ServerDatabase& db_;
    PasswordHasher hasher_;
    const std::string& decoyHash() const;

    mutable std::once_flag decoyOnce_;
    mutable std::string decoyHash_; // verified against for unknown registration numbers
};

} // namespace tribolan::server
