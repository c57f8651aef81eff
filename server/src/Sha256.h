#pragma once
// Sha256: the SHA-256 hash of FIPS 180-4, written here so that the server's password
// hashing (PBKDF2-HMAC-SHA256) and the fake OAuth provider's PKCE check need no crypto
// library. Feed bytes with update() in any number of pieces, then take finish() once.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tribolan::server {

class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;
    static constexpr std::size_t kBlockSize = 64;

    Sha256();

    /// Adds bytes to the message.
    void update(const void* data, std::size_t size);
    void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }

    /// Pads the message and returns its digest; the object is then reset for a new message.
    Digest finish();

    /// The digest of one whole message.
    static Digest hash(std::string_view bytes);

private:
    void compress(const std::uint8_t* block);
    void reset();

    std::array<std::uint32_t, 8> state_{};
    std::array<std::uint8_t, kBlockSize> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t totalBytes_ = 0;
};

} // namespace tribolan::server
