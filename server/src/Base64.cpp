/*
 * Converts bytes to and from Base64 with libsodium, calling Sodium::ready() before each
 * conversion.
 */
#include "Base64.h"

#include "Sodium.h"

#include <sodium.h>

namespace tribolan::server {
namespace {

std::string encodeVariant(std::string_view bytes, int variant) {
    Sodium::ready();
    // The length libsodium gives counts a closing NUL: 3 bytes need 4 characters, so the buffer
    // has 5 and is cut back to 4 below.
    std::string out(sodium_base64_encoded_len(bytes.size(), variant), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), variant);
    out.resize(out.size() - 1); // the terminating NUL
    return out;
}

} // namespace

std::string Base64::encode(std::string_view bytes) {
    return encodeVariant(bytes, sodium_base64_VARIANT_ORIGINAL);
}

std::string Base64::encodeUrlNoPadding(std::string_view bytes) {
    return encodeVariant(bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
}

std::optional<std::string> Base64::decode(std::string_view text) {
    Sodium::ready();
    // The division rounds down, so the extra 3 bytes make room for an incomplete last group.
    std::string out(text.size() / 4 * 3 + 3, '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    // Given an end pointer, libsodium can report success after stopping early, so end is compared
    // with the end of the text; otherwise trailing junk would pass.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                          text.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    out.resize(length);
    return out;
}

} // namespace tribolan::server
