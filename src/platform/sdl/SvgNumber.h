#pragma once
// SvgNumber: a number as SVG text: at most three decimals, no trailing zeros, no "-0".

#include <cstdio>
#include <string>

namespace tribolan {

inline std::string svgNumber(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(value));
    std::string text(buffer);
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text == "-0" ? "0" : text;
}

} // namespace tribolan
