/*
 * Converts in both directions with libsodium, calling Sodium::ready before the library is used.
 */
#include "Hex.h"

#include "Sodium.h"

#include <sodium.h>

namespace tribolan::server {

std::string Hex::encode(std::string_view bytes) {
    return encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string Hex::encode(const unsigned char* bytes, std::size_t size) {
    Sodium::ready();
    // sodium_bin2hex also writes a NUL, so 2 bytes need room for 5 characters.
    std::string out(size * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytes, size);
    out.pop_back(); // the terminating NUL
    return out;
}

std::optional<std::string> Hex::decode(std::string_view text) {
    Sodium::ready();
    if (text.size() % 2 != 0) return std::nullopt;
    std::string out(text.size() / 2, '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    // Given an end pointer, sodium_hex2bin stops at a non-hexadecimal character and still reports
    // success. Comparing end with the end of the text is what rejects "0azz".
    if (sodium_hex2bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                       text.size(), nullptr, &length, &end) != 0 ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    out.resize(length);
    return out;
}

} // namespace tribolan::server
