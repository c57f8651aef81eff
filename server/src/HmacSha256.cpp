/*
 * Prepares the keyed state once and finishes a copy of it for each message, so earlier calls do
 * not affect later digests.
 */
#include "HmacSha256.h"

#include "Sodium.h"

namespace tribolan::server {

HmacSha256::HmacSha256(std::string_view key) {
    Sodium::ready();
    crypto_auth_hmacsha256_init(&keyed_, reinterpret_cast<const unsigned char*>(key.data()),
                                key.size());
}

Sha256::Digest HmacSha256::mac(std::string_view message) const {
    return mac(message.data(), message.size());
}

Sha256::Digest HmacSha256::mac(const void* message, std::size_t size) const {
    // Update and final change the state they work on, so using keyed_ itself would spoil the next
    // MAC.
    crypto_auth_hmacsha256_state state = keyed_;
    crypto_auth_hmacsha256_update(&state, static_cast<const unsigned char*>(message), size);
    Sha256::Digest digest{};
    crypto_auth_hmacsha256_final(&state, digest.data());
    return digest;
}

} // namespace tribolan::server
