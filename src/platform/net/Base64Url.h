#pragma once
// Base64Url: the URL-safe Base64 alphabet of RFC 4648 section 5 ('-' and '_' in place of
// '+' and '/'), written without '=' padding, as OAuth's PKCE challenge wants it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tribolan {

class Base64Url {
public:
    static std::string encode(const uint8_t* bytes, size_t size);
    static std::string encode(std::string_view bytes);
};

} // namespace tribolan
