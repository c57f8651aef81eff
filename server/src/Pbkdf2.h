#pragma once
// Pbkdf2: PBKDF2 (RFC 8018, section 5.2) with HMAC-SHA256 as its pseudo-random function.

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
