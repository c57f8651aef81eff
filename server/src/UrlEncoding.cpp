/*
 * Converts between raw bytes and percent-encoded text, one byte at a time, with no knowledge of
 * the character set. parseForm() cuts the text at its separators first and passes each piece
 * through decode(), which relies on hexValue() to recognise an escape. Nothing here fails:
 * malformed escapes pass through as ordinary characters.
 */
#include "UrlEncoding.h"

namespace tribolan::server {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::string UrlEncoding::encodeComponent(std::string_view text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // As unsigned, a byte above 127 gives table indexes from 0 to 15; a negative char would
        // not.
        auto byte = static_cast<unsigned char>(c);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            // The high half comes first: byte 0xC3 gives 12 and 3, so "%C3".
            out.push_back(kDigits[byte >> 4]);
            out.push_back(kDigits[byte & 15]);
        }
    }
    return out;
}

std::string UrlEncoding::decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            // "%2B" gives 2 * 16 + 11 = 43, a plus sign. It goes straight to the output, so it is
            // not turned into a blank.
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::multimap<std::string, std::string> UrlEncoding::parseForm(std::string_view text) {
    std::multimap<std::string, std::string> fields;
    std::size_t start = 0;
    // For "a=1&b=2" start goes 0, 4, 8 and the loop ends, as 8 is past the size of 7. Empty
    // pieces, as in "a=1&&b=2", are skipped.
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view pair = text.substr(start, end - start);
        if (!pair.empty()) {
            std::size_t equals = pair.find('=');
            if (equals == std::string_view::npos) {
                fields.emplace(decode(pair), "");
            } else {
                // Splitting before decoding keeps an escaped "&" or "=" inside its field. Only the
                // first "=" divides, so "a=b=c" has the value "b=c". Repeated keys are all kept.
                fields.emplace(decode(pair.substr(0, equals)), decode(pair.substr(equals + 1)));
            }
        }
        start = end + 1;
    }
    return fields;
}

} // namespace tribolan::server
