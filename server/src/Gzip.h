#pragma once
// Gzip: reply compression with zlib, and whether a request accepts it.
//
// The server compresses its JSON replies itself rather than through cpp-httplib: the library
// prefers Brotli at its slowest setting when a client offers it (curl offers every encoding it
// has), and compressing here lets the question set's reply be compressed once and kept.

#include <string>
#include <string_view>

namespace tribolan::server {

class Gzip {
public:
    /// zlib's levels: 1 is the fastest, 9 the smallest.
    static std::string compress(std::string_view text, int level = 6);
    /// The decompressed text; throws std::runtime_error for data that is not gzip.
    static std::string decompress(std::string_view data);
    /// Whether an Accept-Encoding value accepts gzip (gzip, x-gzip or *, without q=0).
    static bool accepted(std::string_view acceptEncoding);
};

} // namespace tribolan::server
