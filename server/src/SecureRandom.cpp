/*
 * Fills strings with libsodium's random bytes, with token encoding such bytes as text.
 */
#include "SecureRandom.h"

#include "Base64.h"
#include "Sodium.h"

#include <sodium.h>

namespace tribolan::server {

std::string SecureRandom::bytes(std::size_t count) {
    // Comes first because libsodium has to be initialised before its generator is used.
    Sodium::ready();
    std::string out(count, '\0');
    randombytes_buf(out.data(), count);
    return out;
}

std::string SecureRandom::token(std::size_t byteCount) {
    // The default 24 bytes become 32 characters, four for every three bytes.
    return Base64::encodeUrlNoPadding(bytes(byteCount));
}

} // namespace tribolan::server
