/*
 * Turns bytes into text through libsodium's encoder; the text overload only reinterprets its
 * characters as bytes.
 */
#include "platform/net/Base64Url.h"

#include <sodium.h>

namespace tribolan {

std::string Base64Url::encode(const uint8_t* bytes, size_t size) {
    constexpr int kVariant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    // The length includes a terminating NUL: 32 bytes encode to 43 characters, so 44 here.
    std::string out(sodium_base64_ENCODED_LEN(size, kVariant), '\0');
    sodium_bin2base64(out.data(), out.size(), bytes, size, kVariant);
    out.resize(out.size() - 1); // the terminating NUL
    return out;
}

std::string Base64Url::encode(std::string_view bytes) {
    return encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

} // namespace tribolan
