/*
 * Measures text with the face the font library gives for a style, then scales the result from the
 * rounded pixel size to the style's exact size. When there is no library, no face or no
 * measurement, the fixed-advance fallback answers, so callers get a usable size either way.
 */
#include "platform/sdl/SdlTextMeasurer.h"

#include "platform/sdl/FontLibrary.h"

#include <SDL_ttf.h>

namespace tribolan {

SdlTextMeasurer::SdlTextMeasurer(std::shared_ptr<FontLibrary> fonts) : fonts_(std::move(fonts)) {}

float SdlTextMeasurer::textWidth(const std::string& utf8, const TextStyle& style) {
    if (utf8.empty()) return 0;
    TTF_Font* font = fonts_ ? fonts_->font(style) : nullptr;
    int width = 0;
    int height = 0;
    if (!font || TTF_SizeUTF8(font, utf8.c_str(), &width, &height) != 0) {
        return fallback_.textWidth(utf8, style);
    }
    // The face is opened at the rounded size: scale back to the exact style size.
    float px = static_cast<float>(FontLibrary::pixelSize(style.size, 1));
    // With a style size of 13.5 opened at 14 pixels, a measured width of 140 becomes 140 * 13.5 /
    // 14 = 135.
    return static_cast<float>(width) * style.size / px;
}

float SdlTextMeasurer::lineHeight(const TextStyle& style) {
    TTF_Font* font = fonts_ ? fonts_->font(style) : nullptr;
    if (!font) return fallback_.lineHeight(style);
    float px = static_cast<float>(FontLibrary::pixelSize(style.size, 1));
    return static_cast<float>(TTF_FontHeight(font)) * style.size / px;
}

bool SdlTextMeasurer::installFor(const std::shared_ptr<FontLibrary>& fonts) {
    if (!fonts || !fonts->open()) return false;
    TextMeasurer::install(std::make_shared<SdlTextMeasurer>(fonts));
    return true;
}

} // namespace tribolan
