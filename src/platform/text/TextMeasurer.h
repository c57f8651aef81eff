#pragma once
// TextMeasurer: how wide a run of text is in a style, and how tall a line is. Text
// fields use it to wrap and auto-size. The process-wide measurer is the SDL_ttf one
// once the renderer has opened its fonts; before that (and in tests that want exact
// numbers) a simple fixed-advance measurer stands in.

#include "platform/text/TextStyle.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tribolan {

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    /// Width in stage units of a UTF-8 text on one line.
    virtual float textWidth(const std::string& utf8, const TextStyle& style) = 0;
    /// Height of one line (without leading).
    virtual float lineHeight(const TextStyle& style) = 0;

    static TextMeasurer& current();
    /// Installs a measurer (nullptr: the fixed-advance stand-in).
    static void install(std::shared_ptr<TextMeasurer> measurer);
    /// Changes whenever a measurer is installed; text fields lay out again when it does.
    static uint64_t generation();
};

/// Every character (code point) advances 0.55 x size; a line is 1.2 x size tall.
class FixedAdvanceMeasurer : public TextMeasurer {
public:
    float textWidth(const std::string& utf8, const TextStyle& style) override;
    float lineHeight(const TextStyle& style) override;
};

} // namespace tribolan
