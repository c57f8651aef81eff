#pragma once
// InstanceDef: one instance of a symbol as read from a layout file, checked and with
// its references resolved (palette colours, SVG and image files read), ready to be
// built any number of times. Unset optional properties keep the built object's own
// defaults.

#include "platform/display/TextField.h"
#include "platform/text/TextStyle.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tribolan {

enum class InstanceType { Symbol, Group, Rect, Ellipse, Svg, Image, Text, ScrollPane };

struct InstanceDef {
    InstanceType type = InstanceType::Group;
    std::string name;
    std::optional<float> x, y, scaleX, scaleY, rotation, alpha;
    std::optional<bool> visible, mouseEnabled, mouseChildren, buttonMode;

    // symbol
    std::string symbol;
    std::vector<std::pair<std::string, std::string>> texts; ///< descendant path -> text

    // group: children back to front; scroll pane: its content (0 or 1)
    std::vector<InstanceDef> children;

    // rect, ellipse, svg, image, scroll pane, text box
    std::optional<float> width, height;
    float radius = 0;
    uint32_t fill = 0xFFFFFF;
    float fillAlpha = 0; ///< 0: no fill
    uint32_t stroke = 0;
    float strokeWidth = 0; ///< 0: no stroke
    std::string svg;       ///< palette already substituted
    std::string imageBytes;

    // text
    std::string text;
    TextStyle style;
    AutoSize autoSize = AutoSize::None;
    bool wordWrap = false;
    bool multiline = true;
    bool input = false;
    bool password = false;
    int maxChars = 0;
};

} // namespace tribolan
