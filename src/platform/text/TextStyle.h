#pragma once
// TextStyle: how a text field's text looks. Fonts are named by family; the renderer
// maps "DejaVu Sans" (and any unknown name) to the system's DejaVu fonts.

#include <cstdint>
#include <string>

namespace tribolan {

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    std::string font = "DejaVu Sans";
    float size = 22;
    bool bold = false;
    bool italic = false;
    uint32_t color = 0x22262B; ///< 0xRRGGBB
    TextAlign align = TextAlign::Left;
    float leading = 4; ///< extra space between lines

    bool operator==(const TextStyle&) const = default;
};

} // namespace tribolan
