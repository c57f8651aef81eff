#pragma once
// Sha256: SHA-256 through libsodium (crypto_hash_sha256). Feed bytes with update() in any
// number of pieces, then take finish() once.

#include <sodium.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tribolan::server {

class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    Sha256();

    /// Adds bytes to the message.
    void update(const void* data, std::size_t size);
    void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }

    /// Returns the message's digest; the object is then reset for a new message.
    Digest finish();

    /// The digest of one whole message.
    static Digest hash(std::string_view bytes);

private:
    crypto_hash_sha256_state state_{};
};

} // namespace tribolan::server
