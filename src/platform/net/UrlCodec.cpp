/*
 * Turns bytes into percent-escapes and back, and splits or joins query strings on top of that.
 * Both encoders run one loop and differ in the bytes they leave alone; both decoders end in one
 * lenient loop. Queries are cut at their separators before anything is decoded, so an escaped
 * ampersand or equals sign stays inside its key or value.
 */
#include "platform/net/UrlCodec.h"

#include <algorithm>

namespace tribolan {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool isAlnum(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isUriComponentMark(unsigned char c) {
    switch (c) {
    case '-':
    case '_':
    case '.':
    case '!':
    case '~':
    case '*':
    case '\'':
    case '(':
    case ')':
        return true;
    default:
        return false;
    }
}

template <typename KeepFn> std::string percentEncode(std::string_view text, KeepFn keep) {
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // Bytes from 0x80 up would be negative in a signed char and the shift below would index
        // outside kHex; 0xE9 gives 14 and 9, so "%E9".
        auto c = static_cast<unsigned char>(ch);
        if (keep(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A '%' that is not followed by two hex digits is kept as it stands.
std::string percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // "%41" gives 4 * 16 + 1 = 65, an 'A', and the two digits are skipped. In "%%41" the first
        // '%' fails the test and is copied alone, so the escape after it is still read: "%A".
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

} // namespace

std::string UrlCodec::encodeURIComponent(std::string_view text) {
    return percentEncode(text, [](unsigned char c) { return isAlnum(c) || isUriComponentMark(c); });
}

std::string UrlCodec::escape(std::string_view text) {
    return percentEncode(text, [](unsigned char c) {
        return isAlnum(c) || c == '-' || c == '_' || c == '.' || c == '~';
    });
}

std::string UrlCodec::decodeComponent(std::string_view text) {
    return percentDecode(text);
}

std::string UrlCodec::decodeFormComponent(std::string_view text) {
    // A '+' is a blank in form data; an escaped "%2B" stays a plus, so blanks come first.
    std::string blanks(text);
    std::replace(blanks.begin(), blanks.end(), '+', ' ');
    return percentDecode(blanks);
}

QueryPairs UrlCodec::parseQueryString(std::string_view query, bool plusAsBlank) {
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    QueryPairs pairs;
    while (!query.empty()) {
        size_t end = query.find('&');
        std::string_view part = query.substr(0, end);
        // The last part has no '&' after it and must empty the query here: npos + 1 wraps to 0,
        // which would bring back the same text for ever.
        query = end == std::string_view::npos ? std::string_view{} : query.substr(end + 1);
        if (part.empty()) continue;
        size_t eq = part.find('=');
        // Only the first '=' separates, so "a=b=c" is the key "a" with the value "b=c".
        std::string_view key = part.substr(0, eq);
        std::string_view value =
            eq == std::string_view::npos ? std::string_view{} : part.substr(eq + 1);
        pairs.emplace_back(plusAsBlank ? decodeFormComponent(key) : decodeComponent(key),
                           plusAsBlank ? decodeFormComponent(value) : decodeComponent(value));
    }
    return pairs;
}

// A missing key and a key with an empty value give the same answer.
std::string UrlCodec::find(const QueryPairs& pairs, std::string_view key) {
    for (const auto& [k, v] : pairs)
        if (k == key) return v;
    return {};
}

std::string UrlCodec::formEncode(const QueryPairs& pairs) {
    std::string out;
    for (const auto& [key, value] : pairs) {
        // Each pair writes at least its '=', so out is empty only before the first pair, even when
        // that key is empty.
        if (!out.empty()) out.push_back('&');
        out += escape(key);
        out.push_back('=');
        out += escape(value);
    }
    return out;
}

} // namespace tribolan
