#pragma once
// StyleSheet: the palette and the named text styles shared by every layout. Colours
// in a layout are palette names or "#RRGGBB"; inside SVG text, "{name}" stands for
// the palette colour of that name.

#include "platform/text/TextStyle.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tribolan {

class StyleSheet {
public:
    void setColor(const std::string& name, uint32_t color) { colors_[name] = color; }
    void setTextStyle(const std::string& name, const TextStyle& style) { styles_[name] = style; }

    /// A palette name, "#RRGGBB" or "#RGB" as 0xRRGGBB; nothing when it is neither.
    std::optional<uint32_t> color(const std::string& nameOrHex) const;
    /// "#RRGGBB" or "#RGB" alone (no palette).
    static std::optional<uint32_t> parseHex(const std::string& text);

    const TextStyle* textStyle(const std::string& name) const;
    /// The style a text takes when it names none: "body" if the sheet has it.
    TextStyle defaultTextStyle() const;

    /// SVG text with every "{name}" of the palette replaced by "#RRGGBB". Names in braces
    /// that are not in the palette are left as they are and listed in `unknown`.
    std::string substitutePalette(const std::string& svg,
                                  std::vector<std::string>* unknown = nullptr) const;

    const std::map<std::string, uint32_t>& colors() const { return colors_; }
    const std::map<std::string, TextStyle>& textStyles() const { return styles_; }
    void clear() {
        colors_.clear();
        styles_.clear();
    }

private:
    std::map<std::string, uint32_t> colors_;
    std::map<std::string, TextStyle> styles_;
};

} // namespace tribolan
