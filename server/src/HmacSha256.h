#pragma once
// HmacSha256: HMAC-SHA256 through libsodium (crypto_auth_hmacsha256). The key is absorbed
// once at construction, so one object computes many MACs with the same key cheaply, as PBKDF2
// needs.

#include "Sha256.h"

#include <sodium.h>

#include <string_view>

namespace tribolan::server {

class HmacSha256 {
public:
    explicit HmacSha256(std::string_view key);

    /// The MAC of one message under the key.
    Sha256::Digest mac(std::string_view message) const;
    Sha256::Digest mac(const void* message, std::size_t size) const;

private:
    crypto_auth_hmacsha256_state keyed_{}; // the state after the key, copied for each MAC
};

} // namespace tribolan::server
