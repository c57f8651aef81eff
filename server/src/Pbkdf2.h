#pragma once
// Pbkdf2: PBKDF2 (RFC 8018, section 5.2) with libsodium's HMAC-SHA256 as its pseudo-random
// function. libsodium has no PBKDF2; it is kept only to verify the hashes earlier versions of the
// server stored (Pbkdf2Hash).

#include <cstddef>
#include <string>
#include <string_view>

namespace tribolan::server {

class Pbkdf2 {
public:
    /// Derives keyLength bytes from the password and salt with the given iteration count (>= 1).
    static std::string deriveSha256(std::string_view password, std::string_view salt,
                                    unsigned iterations, std::size_t keyLength);
};

} // namespace tribolan::server
