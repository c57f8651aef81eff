#include "platform/net/UrlCodec.h"

#include <curl/curl.h>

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

// curl's decoder keeps a '%' that is not followed by two hex digits, as we want.
std::string curlUnescape(std::string_view text) {
    if (text.empty()) return {};
    int length = 0;
    char* decoded = curl_easy_unescape(nullptr, text.data(), static_cast<int>(text.size()), &length);
    if (!decoded) return std::string(text);
    std::string out(decoded, static_cast<size_t>(length));
    curl_free(decoded);
    return out;
}

} // namespace

std::string UrlCodec::encodeURIComponent(std::string_view text) {
    return percentEncode(text, [](unsigned char c) { return isAlnum(c) || isUriComponentMark(c); });
}

std::string UrlCodec::escape(std::string_view text) {
    if (text.empty()) return {};
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (!escaped) return percentEncode(text, [](unsigned char) { return false; });
    std::string out(escaped);
    curl_free(escaped);
    return out;
}

std::string UrlCodec::decodeComponent(std::string_view text) {
    return curlUnescape(text);
}

std::string UrlCodec::decodeFormComponent(std::string_view text) {
    // A '+' is a blank in form data; an escaped "%2B" stays a plus, so blanks come first.
    std::string blanks(text);
    std::replace(blanks.begin(), blanks.end(), '+', ' ');
    return curlUnescape(blanks);
}

QueryPairs UrlCodec::parseQueryString(std::string_view query, bool plusAsBlank) {
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    QueryPairs pairs;
    while (!query.empty()) {
        size_t end = query.find('&');
        std::string_view part = query.substr(0, end);
        query = end == std::string_view::npos ? std::string_view{} : query.substr(end + 1);
        if (part.empty()) continue;
        size_t eq = part.find('=');
        std::string_view key = part.substr(0, eq);
        std::string_view value =
            eq == std::string_view::npos ? std::string_view{} : part.substr(eq + 1);
        pairs.emplace_back(plusAsBlank ? decodeFormComponent(key) : decodeComponent(key),
                           plusAsBlank ? decodeFormComponent(value) : decodeComponent(value));
    }
    return pairs;
}

std::string UrlCodec::find(const QueryPairs& pairs, std::string_view key) {
    for (const auto& [k, v] : pairs)
        if (k == key) return v;
    return {};
}

std::string UrlCodec::formEncode(const QueryPairs& pairs) {
    std::string out;
    for (const auto& [key, value] : pairs) {
        if (!out.empty()) out.push_back('&');
        out += escape(key);
        out.push_back('=');
        out += escape(value);
    }
    return out;
}

} // namespace tribolan
