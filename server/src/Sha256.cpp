/*
 * Computes SHA-256 with libsodium, piece by piece or in one call.
 */
#include "Sha256.h"

#include "Sodium.h"

namespace tribolan::server {

Sha256::Sha256() {
    Sodium::ready();
    crypto_hash_sha256_init(&state_);
}

void Sha256::update(const void* data, std::size_t size) {
    crypto_hash_sha256_update(&state_, static_cast<const unsigned char*>(data), size);
}

Sha256::Digest Sha256::finish() {
    Digest digest{};
    crypto_hash_sha256_final(&state_, digest.data());
    // Finalizing uses the state up, so it is started afresh for the next message.
    crypto_hash_sha256_init(&state_);
    return digest;
}

Sha256::Digest Sha256::hash(std::string_view bytes) {
    // No constructor runs for a static call, so ready() is called here too.
    Sodium::ready();
    Digest digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size());
    return digest;
}

} // namespace tribolan::server
