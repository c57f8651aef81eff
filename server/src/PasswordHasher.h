#pragma once
// PasswordHasher: slow, salted password hashes for the university accounts, and their check.
//
// New hashes are Argon2id through libsodium (crypto_pwhash_str: the text
// "$argon2id$v=19$m=...,t=...,p=1$salt$hash" holds its own cost and salt). Hashes stored by
// earlier versions of the server, "pbkdf2-sha256$<iterations>$<salt>$<key>", are still
// verified (Pbkdf2Hash), so no account is locked out; `needsRehash` tells the account store
// to replace such a hash (or a weaker Argon2id one) at the next good login. The password
// itself is never kept or written anywhere.

#include <cstddef>
#include <string>
#include <string_view>

namespace tribolan::server {

class PasswordHasher {
public:
    /// The Argon2id cost: passes over memory and the memory used, per hash.
    struct Strength {
        unsigned long long opsLimit = 0;
        std::size_t memLimit = 0;

        /// For real accounts: 2 passes over 19 MiB.
        static Strength standard();
        /// libsodium's smallest cost, for tests only.
        static Strength fastest();
    };

    explicit PasswordHasher(Strength strength = Strength::standard());

    const Strength& strength() const { return strength_; }

    /// A new hash of the password with a fresh random salt.
    std::string hash(std::string_view password) const;

    /// True when the password matches the stored hash (Argon2id, or an earlier PBKDF2 one).
    /// A malformed stored hash never matches.
    static bool verify(std::string_view password, std::string_view storedHash);

    /// True when a stored hash should be replaced by a new one of this strength.
    bool needsRehash(std::string_view storedHash) const;

    /// Compares two texts in time that depends only on their lengths.
    static bool equalsConstantTime(std::string_view a, std::string_view b);

private:
    Strength strength_;
};

} // namespace tribolan::server
