#pragma once
// SecureRandom: unpredictable bytes for salts, OAuth codes and access tokens. It reads the
// operating system's generator through std::random_device (on Linux, /dev/urandom or getrandom).

#include <cstddef>
#include <string>

namespace tribolan::server {

class SecureRandom {
public:
    /// count random bytes.
    static std::string bytes(std::size_t count);
    /// A URL-safe random token of byteCount random bytes (Base64url, no padding).
    static std::string token(std::size_t byteCount = 24);
};

} // namespace tribolan::server
