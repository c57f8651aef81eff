/*
 * Walks UTF-8 text code point by code point: each public function steps from one start to the next
 * by sequenceLength, which is at least 1, so its loop ends even on malformed bytes.
 */
#include "platform/text/Utf8.h"

namespace tribolan::utf8 {
namespace {

bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

/// Bytes of the code point starting at `i` (a stray continuation byte counts alone).
size_t sequenceLength(std::string_view text, size_t i) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t wanted = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 1;
    size_t n = 1;
    // Stops early at a byte that does not continue the sequence or at the end of the text: E2 82
    // 41 gives 2, and 41 then counts alone.
    while (n < wanted && i + n < text.size() && isContinuation(text[i + n]))
        ++n;
    return n;
}

} // namespace

size_t length(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); i += sequenceLength(text, i))
        ++count;
    return count;
}

size_t offsetOf(std::string_view text, size_t count) {
    size_t i = 0;
    for (; i < text.size() && count > 0; --count)
        i += sequenceLength(text, i);
    return i;
}

size_t lastStart(std::string_view text) {
    size_t last = 0;
    for (size_t i = 0; i < text.size(); i += sequenceLength(text, i))
        last = i;
    return last;
}

} // namespace tribolan::utf8
