/*
 * Feeds bytes into a running libsodium hash state and turns the result into a raw or hex digest;
 * hash() does it in one call without an object.
 */
#include "platform/net/Sha256.h"

namespace tribolan {

static_assert(crypto_hash_sha256_BYTES == 32);

Sha256::Sha256() {
    crypto_hash_sha256_init(&state_);
}

void Sha256::update(std::string_view bytes) {
    update(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void Sha256::update(const uint8_t* bytes, size_t size) {
    crypto_hash_sha256_update(&state_, bytes, size);
}

Sha256::Digest Sha256::finish() {
    Digest digest{};
    crypto_hash_sha256_final(&state_, digest.data());
    // A finalised state may not take more bytes, so it is set up afresh for the next message.
    crypto_hash_sha256_init(&state_);
    return digest;
}

Sha256::Digest Sha256::hash(std::string_view bytes) {
    Digest digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size());
    return digest;
}

std::string Sha256::toHex(const Digest& digest) {
    // 32 bytes give 64 digits, and sodium_bin2hex needs one more place for its NUL.
    std::string hex(digest.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
    hex.pop_back(); // the terminating NUL
    return hex;
}

} // namespace tribolan
