#pragma once
// SdlTextMeasurer: text widths and line heights from the real fonts, at the stage's
// own size (scale 1), so that text fields wrap and auto-size as the renderer draws
// them. Keeps the font library alive while installed. When a face cannot be opened
// it answers like the fixed-advance stand-in rather than with zero.

#include "platform/text/TextMeasurer.h"

#include <memory>

namespace tribolan {

class FontLibrary;

class SdlTextMeasurer : public TextMeasurer {
public:
    explicit SdlTextMeasurer(std::shared_ptr<FontLibrary> fonts);

    float textWidth(const std::string& utf8, const TextStyle& style) override;
    float lineHeight(const TextStyle& style) override;

    /// Opens the fonts if need be and installs a measurer on them; false when the fonts
    /// cannot be opened (the stand-in stays installed then).
    static bool installFor(const std::shared_ptr<FontLibrary>& fonts);

private:
    std::shared_ptr<FontLibrary> fonts_;
    FixedAdvanceMeasurer fallback_;
};

} // namespace tribolan
