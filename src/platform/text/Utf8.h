#pragma once
// UTF-8 helpers for text that is counted, cut or masked by characters (code points)
// rather than by bytes. Malformed bytes count as one character each, so nothing here
// reads past the end of a string.

#include <cstddef>
#include <string>
#include <string_view>

namespace tribolan::utf8 {

/// Number of code points.
size_t length(std::string_view text);
/// Byte offset just past the first `count` code points (text.size() when there are fewer).
size_t offsetOf(std::string_view text, size_t count);
/// Byte offset where the last code point starts (0 for an empty text).
size_t lastStart(std::string_view text);

} // namespace tribolan::utf8
