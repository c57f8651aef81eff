#pragma once
// Pbkdf2Hash: the password hashes earlier versions of the server stored,
// "pbkdf2-sha256$<iterations>$<salt>$<key>" (PBKDF2-HMAC-SHA256, salt and key in Base64).
// Only verified now: PasswordHasher replaces them with Argon2id at the next good login.

#include <string_view>

namespace tribolan::server {

class Pbkdf2Hash {
public:
    /// True when the password matches; a malformed text never matches.
    static bool verify(std::string_view password, std::string_view stored);
};

} // namespace tribolan::server
