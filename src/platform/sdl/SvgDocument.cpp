/*
 * Scans the text for the root tag, splits it into attributes and offsets, then answers size
 * questions from them or splices a new tag into the text. naturalSize and fitTo both begin with
 * findRoot, and the number readers turn an absent or unusable attribute into an empty result, so
 * that each caller falls through to its next source. fitTo replaces only the bytes between the
 * tag's two offsets; what lies before and after is copied as it stands.
 */
#include "platform/sdl/SvgDocument.h"
#include "platform/sdl/SvgNumber.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tribolan {
namespace {

struct Attribute {
    std::string name;
    std::string value;
};

struct RootTag {
    size_t begin = 0; ///< offset of "<svg"
    size_t end = 0;   ///< offset just past ">"
    bool selfClosing = false;
    std::vector<Attribute> attributes;
};

bool isSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

/// Finds the root element and splits its attributes; nothing when there is none.
std::optional<RootTag> findRoot(std::string_view svg) {
    size_t at = 0;
    while ((at = svg.find("<svg", at)) != std::string_view::npos) {
        size_t next = at + 4;
        // The next character must end the name, so that a longer element name such as svgfoo is
        // passed over.
        if (next < svg.size() && (isSpace(svg[next]) || svg[next] == '>' || svg[next] == '/')) {
            break;
        }
        at = next;
    }
    if (at == std::string_view::npos) return std::nullopt;

    RootTag tag;
    tag.begin = at;
    size_t i = at + 4;
    while (i < svg.size()) {
        while (i < svg.size() && isSpace(svg[i]))
            ++i;
        // Text that ends inside the tag counts as having no root, so fitTo returns it unchanged.
        if (i >= svg.size()) return std::nullopt;
        if (svg[i] == '>') {
            tag.end = i + 1;
            return tag;
        }
        if (svg[i] == '/' && i + 1 < svg.size() && svg[i + 1] == '>') {
            tag.selfClosing = true;
            tag.end = i + 2;
            return tag;
        }
        size_t nameStart = i;
        while (i < svg.size() && !isSpace(svg[i]) && svg[i] != '=' && svg[i] != '>' &&
               svg[i] != '/') {
            ++i;
        }
        Attribute attribute{std::string(svg.substr(nameStart, i - nameStart)), ""};
        while (i < svg.size() && isSpace(svg[i]))
            ++i;
        if (i < svg.size() && svg[i] == '=') {
            ++i;
            while (i < svg.size() && isSpace(svg[i]))
                ++i;
            if (i >= svg.size()) return std::nullopt;
            char quote = svg[i];
            if (quote == '"' || quote == '\'') {
                // Searching for the same kind of quote lets the value hold the other kind, and
                // also '>' and '/'.
                size_t close = svg.find(quote, i + 1);
                if (close == std::string_view::npos) return std::nullopt;
                attribute.value = std::string(svg.substr(i + 1, close - i - 1));
                i = close + 1;
            } else {
                size_t valueStart = i;
                while (i < svg.size() && !isSpace(svg[i]) && svg[i] != '>')
                    ++i;
                attribute.value = std::string(svg.substr(valueStart, i - valueStart));
            }
        }
        if (attribute.name.empty()) {
            ++i; // a stray character: skip it
            continue;
        }
        tag.attributes.push_back(std::move(attribute));
    }
    return std::nullopt;
}

// Gives the first match, compared with exact case. The pointer leads into the tag and lasts only
// while its attributes stay unchanged.
const std::string* attribute(const RootTag& tag, std::string_view name) {
    for (const auto& a : tag.attributes) {
        if (a.name == name) return &a.value;
    }
    return nullptr;
}

/// A length in user units ("120", "120px"); nothing for percentages and non-numbers.
std::optional<float> length(const std::string* value) {
    if (!value || value->empty()) return std::nullopt;
    char* end = nullptr;
    float number = std::strtof(value->c_str(), &end);
    if (end == value->c_str() || number <= 0) return std::nullopt;
    std::string unit(end);
    while (!unit.empty() && isSpace(unit.back()))
        unit.pop_back();
    if (unit.empty() || unit == "px") return number;
    // A point is 1/72 inch and a user unit 1/96 inch, so 90pt gives 120.
    if (unit == "pt") return number * 96.0f / 72.0f;
    return std::nullopt;
}

// Reads past the first two numbers, the origin, and returns the last two: "0 0 200 100" gives 200
// x 100. Spaces and commas both separate, and fewer than four numbers give nothing.
std::optional<SvgSize> viewBoxSize(const std::string* value) {
    if (!value) return std::nullopt;
    float numbers[4];
    const char* p = value->c_str();
    for (float& number : numbers) {
        while (*p && (isSpace(*p) || *p == ','))
            ++p;
        char* end = nullptr;
        number = std::strtof(p, &end);
        if (end == p) return std::nullopt;
        p = end;
    }
    if (numbers[2] <= 0 || numbers[3] <= 0) return std::nullopt;
    return SvgSize{numbers[2], numbers[3]};
}

} // namespace

std::optional<SvgSize> SvgDocument::naturalSize(std::string_view svg) {
    auto root = findRoot(svg);
    if (!root) return std::nullopt;
    auto width = length(attribute(*root, "width"));
    auto height = length(attribute(*root, "height"));
    auto box = viewBoxSize(attribute(*root, "viewBox"));
    if (width && height) return SvgSize{*width, *height};
    if (box) {
        // One side given: the other keeps the viewBox's proportions.
        if (width) return SvgSize{*width, *width * box->height / box->width};
        // With height 50 and a viewBox of 200 x 100 the width becomes 50 * 200 / 100 = 100.
        if (height) return SvgSize{*height * box->width / box->height, *height};
        return box;
    }
    return std::nullopt;
}

std::string SvgDocument::fitTo(std::string_view svg, int width, int height, SvgSize fallback) {
    auto root = findRoot(svg);
    if (!root) return std::string(svg);

    std::string viewBox;
    // A usable viewBox is kept word for word, so its origin survives as well as its size.
    if (const std::string* given = attribute(*root, "viewBox"); given && viewBoxSize(given)) {
        viewBox = *given;
    } else {
        // The size comes from the original attributes: a 120 x 80 document gets "0 0 120 80". A
        // width alone, with no usable viewBox, is not a size, so the fallback then supplies both
        // sides.
        SvgSize own = naturalSize(svg).value_or(fallback);
        viewBox = "0 0 " + svgNumber(own.width) + " " + svgNumber(own.height);
    }

    std::string tag = "<svg";
    for (const auto& a : root->attributes) {
        // These four are written anew below; an attribute given twice would make the XML
        // malformed.
        if (a.name == "width" || a.name == "height" || a.name == "viewBox" ||
            a.name == "preserveAspectRatio") {
            continue;
        }
        // A value that holds a double quote goes into single quotes, so that it does not end
        // early.
        char quote = a.value.find('"') == std::string::npos ? '"' : '\'';
        tag += " " + a.name + "=" + quote + a.value + quote;
    }
    tag += " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\" viewBox=\"" + viewBox + "\" preserveAspectRatio=\"none\"";
    tag += root->selfClosing ? "/>" : ">";

    std::string out;
    out.reserve(svg.size() + 64);
    out.append(svg.substr(0, root->begin));
    out += tag;
    out.append(svg.substr(root->end));
    return out;
}

} // namespace tribolan
