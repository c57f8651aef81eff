/*
 * Turns a stored path into the address to open: marks out, scheme test, join, time stamp. The
 * scheme test ignores letter case.
 */
#include "game/LibraryAddress.h"

#include <algorithm>
#include <cctype>

namespace tribolan {
namespace {

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
    // Without this check std::equal would read past the end of a shorter text.
    if (text.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

} // namespace

bool LibraryAddress::isWholeAddress(const std::string& url) {
    return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
}

std::string LibraryAddress::document(const std::string& baseUrl, const std::string& storedPath,
                                     int64_t epochMs) {
    std::string path = storedPath;
    // Each mark goes before the scheme test. "~/docs/a.pdf" at time 5 becomes the base plus
    // "/docs/a.pdf?t=5"; the join adds no slash of its own.
    std::erase(path, '~');
    const std::string address = isWholeAddress(path) ? path : baseUrl + path;
    return address + "?t=" + std::to_string(epochMs);
}

} // namespace tribolan
