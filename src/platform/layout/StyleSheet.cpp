/*
 * Looks up palette colours and text styles by name and writes palette colours into SVG text.
 * color() sends anything starting with "#" to parseHex() and the rest to the palette, while
 * substitutePalette() makes one pass over the SVG and reads the palette directly. An unknown name
 * is reported by an empty result or a null pointer, not by an exception.
 */
#include "platform/layout/StyleSheet.h"

#include <cctype>

namespace tribolan {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
}

} // namespace

std::optional<uint32_t> StyleSheet::parseHex(const std::string& text) {
    // Checking the length first also makes reading text[0] valid for an empty text.
    if (text.size() != 7 && text.size() != 4) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    uint32_t value = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        int d = hexDigit(text[i]);
        if (d < 0) return std::nullopt;
        value = value * 16 + static_cast<uint32_t>(d);
        // The short form pushes each digit twice: "#1af" goes 0x11, 0x11AA, 0x11AAFF.
        if (text.size() == 4) value = value * 16 + static_cast<uint32_t>(d); // #abc = #aabbcc
    }
    return value;
}

std::optional<uint32_t> StyleSheet::color(const std::string& nameOrHex) const {
    if (!nameOrHex.empty() && nameOrHex[0] == '#') return parseHex(nameOrHex);
    auto it = colors_.find(nameOrHex);
    if (it == colors_.end()) return std::nullopt;
    return it->second;
}

// The pointer leads into the sheet's own map: setting the same name again changes the style behind
// it, and clear() leaves it dangling.
const TextStyle* StyleSheet::textStyle(const std::string& name) const {
    auto it = styles_.find(name);
    return it == styles_.end() ? nullptr : &it->second;
}

TextStyle StyleSheet::defaultTextStyle() const {
    const TextStyle* body = textStyle("body");
    return body ? *body : TextStyle{};
}

std::string StyleSheet::substitutePalette(const std::string& svg,
                                          std::vector<std::string>* unknown) const {
    std::string out;
    out.reserve(svg.size());
    size_t i = 0;
    while (i < svg.size()) {
        if (svg[i] == '{' && i + 1 < svg.size() && isNameStart(svg[i + 1])) {
            size_t end = i + 1;
            while (end < svg.size() && isNameChar(svg[end]))
                ++end;
            // Only "{name}" exactly: CSS blocks such as "{fill:red}" are left alone.
            if (end < svg.size() && svg[end] == '}') {
                std::string name = svg.substr(i + 1, end - i - 1);
                if (auto it = colors_.find(name); it != colors_.end()) {
                    static const char* digits = "0123456789ABCDEF";
                    out += '#';
                    // Six digits from the highest down, leading zeros kept: 0x00FF80 gives
                    // "#00FF80". Bits above the low 24 are dropped.
                    for (int shift = 20; shift >= 0; shift -= 4) {
                        out += digits[(it->second >> shift) & 0xF];
                    }
                    // Resumes after the closing brace, so the inserted text is not scanned again.
                    i = end + 1;
                    continue;
                }
                // Listed once per occurrence, so a name used twice appears twice. The text then
                // goes out unchanged through the plain copy below.
                if (unknown) unknown->push_back(name);
            }
        }
        out += svg[i++];
    }
    return out;
}

} // namespace tribolan
