#pragma once
// SecureRandom: unpredictable bytes for OAuth codes and access tokens, from libsodium's
// randombytes (the operating system's generator).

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
