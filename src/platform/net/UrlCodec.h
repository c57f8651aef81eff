#pragma once
// UrlCodec: the percent-encodings the game speaks. Query values of the game server's
// addresses are written the way JavaScript's encodeURIComponent writes them; form bodies
// are written with only the RFC 3986 unreserved characters as they are. Decoding is lenient: a
// broken escape is kept as it stands.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tribolan {

using QueryPairs = std::vector<std::pair<std::string, std::string>>;

class UrlCodec {
public:
    /// Like JavaScript's encodeURIComponent over the UTF-8 bytes of text: letters, digits and
    /// - _ . ! ~ * ' ( ) stay; every other byte becomes %XX (uppercase hex).
    static std::string encodeURIComponent(std::string_view text);

    /// Letters, digits and - _ . ~ stay; every other byte becomes %XX (uppercase hex).
    static std::string escape(std::string_view text);

    /// Percent-decoding; '+' stays '+'. A '%' not followed by two hex digits is kept.
    static std::string decodeComponent(std::string_view text);

    /// Percent-decoding of form data (application/x-www-form-urlencoded): '+' is a blank.
    static std::string decodeFormComponent(std::string_view text);

    /// Splits "a=1&b=x%20y" (a leading '?' is skipped) into its pairs, in order, keys and
    /// values percent-decoded. A part without '=' is a key with an empty value; empty parts
    /// are skipped. With plusAsBlank, '+' is read as a blank, as in form data.
    static QueryPairs parseQueryString(std::string_view query, bool plusAsBlank = false);

    /// The value of the first pair with the given key, or the empty text.
    static std::string find(const QueryPairs& pairs, std::string_view key);

    /// "k1=v1&k2=v2" in the order given, keys and values written with escape().
    static std::string formEncode(const QueryPairs& pairs);
};

} // namespace tribolan
