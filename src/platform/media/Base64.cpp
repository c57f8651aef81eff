/*
 * Converts between bytes and Base64 text through libsodium, with std::string as the buffer in both
 * directions. Each method sizes its buffer for the largest result beforehand and trims it
 * afterwards, since libsodium writes into fixed memory and does not grow it.
 */
#include "platform/media/Base64.h"

#include <sodium.h>

#include <algorithm>

namespace tribolan {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

} // namespace

std::optional<std::string> Base64::decode(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(compact),
                 [](char c) { return !isSpace(c); });
    // Padding, when present, must be exact; a text without it is read as unpadded.
    const bool padded = compact.find('=') != std::string::npos;
    const int variant =
        padded ? sodium_base64_VARIANT_ORIGINAL : sodium_base64_VARIANT_ORIGINAL_NO_PADDING;
    // Room for every full group of four plus a partial one: 6 characters give 6 bytes of room, of
    // which 4 are used.
    std::string out(compact.size() / 4 * 3 + 3, '\0');
    size_t written = 0;
    const char* end = nullptr;
    // Given an end pointer, libsodium stops at the first character it cannot read and may still
    // report success, so the text counts as valid only if the end was reached.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), compact.data(),
                          compact.size(), nullptr, &written, &end, variant) != 0 ||
        end != compact.data() + compact.size()) {
        return std::nullopt;
    }
    out.resize(written);
    return out;
}

std::string Base64::encode(std::string_view bytes) {
    constexpr int kVariant = sodium_base64_VARIANT_ORIGINAL;
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), kVariant), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), kVariant);
    out.resize(out.size() - 1); // the terminating NUL
    return out;
}

} // namespace tribolan
