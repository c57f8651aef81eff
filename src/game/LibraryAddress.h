#pragma once
// LibraryAddress: where a document or an image of the library is opened. The server
// keeps its documents under its own address, so a stored path is joined to the server's
// base address; its "~" marks (an application-root prefix such as "~/docs/a.pdf") are
// dropped, and the current time is added as "?t=" so that no cached copy is served.
// A stored value that is already a whole address (http or https) is not joined to the
// base a second time: the reference server hands out such addresses of its own.

#include <cstdint>
#include <string>

namespace tribolan {

class LibraryAddress {
public:
    /// The address to open for a stored path, at `epochMs` (milliseconds since 1970 UTC).
    static std::string document(const std::string& baseUrl, const std::string& storedPath,
                                int64_t epochMs);
    /// True for an address with its own scheme ("http://...", "https://...").
    static bool isWholeAddress(const std::string& url);
};

} // namespace tribolan
