#pragma once
// UrlEncoding: percent-encoding of URI components and the decoding of query and form text.

#include <map>
#include <string>
#include <string_view>

namespace tribolan::server {

class UrlEncoding {
public:
    /// Encodes every byte but letters, digits and - _ . ~ as %XX.
    static std::string encodeComponent(std::string_view text);

    /// Decodes %XX escapes, and "+" as a blank (form and query text). A "%" not followed by
    /// two hexadecimal digits is kept as it is.
    static std::string decode(std::string_view text);

    /// Splits "a=1&b=2" into decoded pairs; a key without "=" gets an empty value.
    static std::multimap<std::string, std::string> parseForm(std::string_view text);
};

} // namespace tribolan::server
