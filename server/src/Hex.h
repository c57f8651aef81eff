#pragma once
// Hex: lower-case hexadecimal text of bytes, and back (libsodium's sodium_bin2hex and hex2bin).

#include <optional>
#include <string>
#include <string_view>

namespace tribolan::server {

class Hex {
public:
    static std::string encode(std::string_view bytes);
    static std::string encode(const unsigned char* bytes, std::size_t size);
    /// The bytes of an even-length hexadecimal text (either case); none when it is not one.
    static std::optional<std::string> decode(std::string_view text);
};

} // namespace tribolan::server
