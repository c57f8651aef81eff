/*
 * Converts between the written form of a script text and its bytes. unescape reads the few escapes
 * a script may use; shown goes the other way for messages only, as it leaves backslashes alone and
 * writes escapes that unescape refuses.
 */
#include "app/ScriptText.h"

#include <cstdio>

namespace tribolan {
namespace {

std::string escaped(unsigned char c) {
    switch (c) {
    case '\n':
        return "\\n";
    case '\t':
        return "\\t";
    case '\r':
        return "\\r";
    default:
        break;
    }
    if (c < 0x20 || c == 0x7F) {
        char code[5];
        // Four characters and the closing zero fill the array: 0x1B becomes \x1B.
        std::snprintf(code, sizeof code, "\\x%02X", c);
        return code;
    }
    return std::string(1, static_cast<char>(c));
}

// In UTF-8 the bytes after a character's first have 10 as their top bits.
bool continuesCharacter(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

} // namespace

std::optional<std::string> ScriptText::unescape(std::string_view written, std::string& error) {
    std::string out;
    for (size_t i = 0; i < written.size(); ++i) {
        if (written[i] != '\\') {
            out += written[i];
            continue;
        }
        // A backslash at the very end gets '\0' here and so ends up as an unknown escape.
        const char next = i + 1 < written.size() ? written[i + 1] : '\0';
        if (next == 'n')
            out += '\n';
        else if (next == 't')
            out += '\t';
        else if (next == '\\')
            out += '\\';
        else {
            error = "unknown escape \"\\" + std::string(next ? 1 : 0, next) +
                    "\" (\\n, \\t and \\\\ are known)";
            return std::nullopt;
        }
        ++i;
    }
    return out;
}

std::string ScriptText::shown(std::string_view text, size_t limit) {
    std::string out;
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Only first bytes are counted, so with a limit of 3 "abcd" gives "abc..." while "abc"
        // stays whole.
        if (!continuesCharacter(c) && characters++ == limit) return out + "...";
        out += escaped(c);
    }
    return out;
}

} // namespace tribolan
