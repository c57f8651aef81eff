#pragma once
// Sha256: the SHA-256 hash (FIPS 180-4) through libsodium, fed in pieces of any size. It
// holds the running state of one message: update() as often as needed, then finish()
// once; a finished hash starts over on the next update(). Used for the PKCE challenge of
// the OAuth login.

#include <sodium.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tribolan {

class Sha256 {
public:
    using Digest = std::array<uint8_t, 32>;

    Sha256();

    void update(std::string_view bytes);
    void update(const uint8_t* bytes, size_t size);
    /// Returns the digest of everything fed since the last start and starts over.
    Digest finish();

    /// The digest of one whole message.
    static Digest hash(std::string_view bytes);
    /// The digest as 64 lowercase hex digits.
    static std::string toHex(const Digest& digest);

private:
    crypto_hash_sha256_state state_{};
};

} // namespace tribolan
