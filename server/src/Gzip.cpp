/*
 * Packs and unpacks whole texts in memory with zlib, and reads an Accept-Encoding value to decide
 * whether packing is allowed. Each direction sets up its own stream, runs it to the end mark and
 * releases it before checking the result, so a failed run throws without leaking zlib's state. The
 * header parser cuts the value at commas and semicolons and compares codings in lower case without
 * surrounding blanks.
 */
#include "Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>

namespace tribolan::server {
namespace {

constexpr int kGzipWindow = 15 + 16; // the largest window, with the gzip wrapper

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// q=0 (or 0.0, 0.00, ...) refuses the coding; any other weight accepts it.
bool refusedByWeight(std::string_view parameters) {
    std::string text = lowered(parameters);
    std::erase(text, ' ');
    auto at = text.find("q=");
    if (at == std::string::npos) return false;
    std::string weight = text.substr(at + 2);
    // A weight made up of zeros and dots refuses: "0.00" does, while "0.5" stops the search at the
    // 5 and accepts. An empty weight after "q=" also accepts.
    return !weight.empty() && weight.find_first_not_of("0.") == std::string::npos;
}

} // namespace

std::string Gzip::compress(std::string_view text, int level) {
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("cannot start compression");
    // deflateBound gives the largest size this input can need with the settings chosen above, so
    // one deflate call with Z_FINISH can write the whole result. It must come after deflateInit2,
    // because the bound depends on those settings.
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    int result = deflate(&stream, Z_FINISH);
    // The bound is normally larger than the result, so the unused tail is cut off here.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("compression failed");
    return out;
}

std::string Gzip::decompress(std::string_view data) {
    z_stream stream{};
    if (inflateInit2(&stream, kGzipWindow) != Z_OK)
        throw std::runtime_error("cannot start decompression");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char buffer[16384];
    int result = Z_OK;
    // Z_OK means there may be more to come, so each round empties the 16384-byte buffer into out
    // and offers it again. Data cut short never reaches Z_STREAM_END, and so ends in the exception
    // below.
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof(buffer);
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof(buffer) - stream.avail_out);
        if (result == Z_BUF_ERROR && stream.avail_in == 0) break;
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("not gzip data");
    return out;
}

bool Gzip::accepted(std::string_view acceptEncoding) {
    // An explicit gzip entry decides; otherwise "*" does.
    std::optional<bool> gzip;
    std::optional<bool> any;
    while (!acceptEncoding.empty()) {
        auto comma = acceptEncoding.find(',');
        std::string_view item = acceptEncoding.substr(0, comma);
        // Without a comma the item is the whole rest, and the empty view set here ends the loop.
        acceptEncoding =
            comma == std::string_view::npos ? std::string_view() : acceptEncoding.substr(comma + 1);
        auto semicolon = item.find(';');
        std::string coding = lowered(trimmed(item.substr(0, semicolon)));
        std::string_view parameters =
            semicolon == std::string_view::npos ? std::string_view() : item.substr(semicolon + 1);
        if (coding == "gzip" || coding == "x-gzip") gzip = !refusedByWeight(parameters);
        if (coding == "*") any = !refusedByWeight(parameters);
    }
    // For "gzip;q=0, *" gzip is false and any is true, so the answer is false whatever the order
    // of the entries. An empty header sets neither and gives false.
    return gzip.value_or(any.value_or(false));
}

} // namespace tribolan::server
