#pragma once
// Base64: the standard alphabet with padding (RFC 4648 section 4), used for the case pictures
// sent as IMG_URL, and the URL-safe alphabet without padding (section 5), used by PKCE and the
// random tokens. Through libsodium's sodium_bin2base64 and sodium_base642bin.

#include <optional>
#include <string>
#include <string_view>

namespace tribolan::server {

class Base64 {
public:
    static std::string encode(std::string_view bytes);
    static std::string encodeUrlNoPadding(std::string_view bytes);
    /// Decodes standard Base64 with padding; none for malformed text.
    static std::optional<std::string> decode(std::string_view text);
};

} // namespace tribolan::server
