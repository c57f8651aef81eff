#pragma once
// HmacSha256: HMAC (RFC 2104) over SHA-256. The key is absorbed once at construction, so
// one object computes many MACs with the same key cheaply, as PBKDF2 needs.

#include "Sha256.h"

#include <string_view>

namespace tribolan::server {

class HmacSha256 {
public:
    explicit HmacSha256(std::string_view key);

    /// The MAC of one message under the key.
    Sha256::Digest mac(std::string_view message) const;
    Sha256::Digest mac(const void* message, std::size_t size) const;

private:
    Sha256 inner_; // state after the key XOR ipad block
    Sha256 outer_; // state after the key XOR opad block
};

} // namespace tribolan::server
