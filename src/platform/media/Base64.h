#pragma once
// Base64: the standard alphabet (A-Z a-z 0-9 + /). Decoding skips whitespace and line
// breaks and accepts missing padding, since case pictures arrive as Base64 text from
// the server and the database in whatever shape they were stored.

#include <optional>
#include <string>
#include <string_view>

namespace tribolan {

class Base64 {
public:
    /// The bytes of a Base64 text; nothing when the text is not Base64.
    static std::optional<std::string> decode(std::string_view text);
    /// The padded Base64 text of some bytes.
    static std::string encode(std::string_view bytes);
};

} // namespace tribolan
