#pragma once
// SvgDocument: reads and rewrites the root <svg> element of an SVG text, without a
// full XML parser. The renderer uses it to rasterise a document stretched to an exact
// pixel size (its viewBox mapped onto the whole box, as a drawn shape is scaled), and
// the layout loader to learn a document's own size.

#include <optional>
#include <string>
#include <string_view>

namespace tribolan {

struct SvgSize {
    float width = 0;
    float height = 0;
};

class SvgDocument {
public:
    /// The document's own size: its width and height attributes, else its viewBox size.
    static std::optional<SvgSize> naturalSize(std::string_view svg);
    /// The document with its root sized to width x height pixels and its content
    /// stretched to fill them. Without a viewBox, one is made from the document's own
    /// size, or from `fallback` (the box it is drawn into) when it has none.
    /// Returns the text unchanged when it has no root element.
    static std::string fitTo(std::string_view svg, int width, int height, SvgSize fallback);
};

} // namespace tribolan
