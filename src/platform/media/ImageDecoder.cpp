#include "platform/media/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <regex>
#include <string>

namespace tribolan {
namespace {

/// For PNG data: whether every chunk's declared length fits in the bytes. libpng
/// would otherwise spend about a second skipping a bogus multi-gigabyte chunk.
bool pngChunksFit(std::string_view bytes) {
    constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    if (bytes.substr(0, 8) != kSignature) return true; // not PNG: nothing to check
    size_t pos = 8;
    while (pos + 8 <= bytes.size()) {
        auto byte = [&](size_t i) {
            return static_cast<uint32_t>(static_cast<unsigned char>(bytes[pos + i]));
        };
        uint32_t length = (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
        if (length > bytes.size() - pos - 8) return false; // its data runs past the end
        if (bytes.substr(pos + 4, 4) == "IEND") return true;
        pos += 12 + static_cast<size_t>(length);
    }
    return pos >= bytes.size();
}

uint32_t bigEndian(std::string_view bytes, size_t at, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

bool isPng(std::string_view bytes) {
    return bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
}

bool isJpeg(std::string_view bytes) {
    return bytes.size() >= 3 && bytes.substr(0, 3) == std::string_view("\xFF\xD8\xFF", 3);
}

/// The size a PNG's header declares (its IHDR chunk comes first).
std::optional<ImageSize> pngHeaderSize(std::string_view bytes) {
    if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") return std::nullopt;
    return ImageSize{static_cast<int>(std::min<uint32_t>(bigEndian(bytes, 16, 4), INT_MAX)),
                     static_cast<int>(std::min<uint32_t>(bigEndian(bytes, 20, 4), INT_MAX))};
}

/// The size a JPEG's frame header declares: the first SOF marker's height and width.
std::optional<ImageSize> jpegHeaderSize(std::string_view bytes) {
    size_t pos = 2;
    while (pos + 4 <= bytes.size()) {
        if (static_cast<unsigned char>(bytes[pos]) != 0xFF) return std::nullopt;
        const auto marker = static_cast<unsigned char>(bytes[pos + 1]);
        if (marker == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        const uint32_t length = bigEndian(bytes, pos + 2, 2);
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 &&
                           marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (pos + 9 > bytes.size()) return std::nullopt;
            return ImageSize{static_cast<int>(bigEndian(bytes, pos + 7, 2)),
                             static_cast<int>(bigEndian(bytes, pos + 5, 2))};
        }
        if (length < 2) return std::nullopt;
        pos += 2 + length;
    }
    return std::nullopt;
}

/// The size an SVG document's root element declares: its width and height, else its
/// viewBox's; a side it does not give stays 0.
ImageSize svgDeclaredSize(std::string_view svg) {
    const size_t start = svg.substr(0, 4096).find("<svg");
    if (start == std::string_view::npos) return {};
    const size_t end = svg.find('>', start);
    const std::string tag(svg.substr(start, end == std::string_view::npos ? 4096 : end - start));
    auto number = [&](const std::regex& pattern, int group) -> double {
        std::smatch m;
        if (!std::regex_search(tag, m, pattern)) return 0;
        double value = 0;
        const std::string text = m[group].str();
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    };
    static const std::regex kWidth(R"(\swidth\s*=\s*["']\s*([0-9.eE+]+))");
    static const std::regex kHeight(R"(\sheight\s*=\s*["']\s*([0-9.eE+]+))");
    static const std::regex kViewBox(
        R"(viewBox\s*=\s*["']\s*[-0-9.eE+]+[\s,]+[-0-9.eE+]+[\s,]+([0-9.eE+]+)[\s,]+([0-9.eE+]+))");
    double width = number(kWidth, 1);
    double height = number(kHeight, 1);
    if (width <= 0) width = number(kViewBox, 1);
    if (height <= 0) height = number(kViewBox, 2);
    auto side = [](double v) { return v > 0 && v < 1e9 ? static_cast<int>(v + 0.5) : (v >= 1e9 ? INT_MAX : 0); };
    return {side(width), side(height)};
}

bool withinLimits(const ImageSize& size) {
    return size.width > 0 && size.height > 0 && size.width <= ImageDecoder::kMaxSide &&
           size.height <= ImageDecoder::kMaxSide;
}

bool withinLimitsOrUnknown(const ImageSize& size) {
    return size.width <= ImageDecoder::kMaxSide && size.height <= ImageDecoder::kMaxSide;
}

/// The size an SVG comes out at for a requested size of which one side (or both) is 0:
/// the missing sides follow the document's own size and aspect ratio (0: unknown).
ImageSize svgOutputSize(std::string_view svg, int width, int height) {
    const ImageSize declared = svgDeclaredSize(svg);
    auto scaled = [](double side, double to, double from) {
        return from > 0 ? static_cast<int>(std::min(side * to / from, double(INT_MAX))) : 0;
    };
    if (width == 0 && height == 0) return declared;
    if (width == 0) return {scaled(height, declared.width, declared.height), height};
    return {width, scaled(width, declared.height, declared.width)};
}

SDL_RWops* openBytes(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return nullptr;
    return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

} // namespace

void SurfaceDeleter::operator()(SDL_Surface* surface) const {
    SDL_FreeSurface(surface);
}

SurfacePtr ImageDecoder::decode(std::string_view bytes) {
    // Only the formats pictures come in, each checked against the size its header
    // declares before any pixel is allocated: a few bytes must not ask for gigabytes.
    SDL_Surface* (*load)(SDL_RWops*) = nullptr;
    if (isPng(bytes)) {
        auto size = pngHeaderSize(bytes);
        if (!size || !withinLimits(*size) || !pngChunksFit(bytes)) return nullptr;
        load = IMG_LoadPNG_RW;
    } else if (isJpeg(bytes)) {
        auto size = jpegHeaderSize(bytes);
        if (!size || !withinLimits(*size)) return nullptr;
        load = IMG_LoadJPG_RW;
    } else if (isSvg(bytes)) {
        if (!withinLimitsOrUnknown(svgDeclaredSize(bytes))) return nullptr;
        load = IMG_LoadSVG_RW;
    } else {
        return nullptr;
    }
    SDL_RWops* rw = openBytes(bytes);
    if (!rw) return nullptr;
    SDL_Surface* surface = load(rw);
    SDL_RWclose(rw);
    if (surface && (surface->w <= 0 || surface->h <= 0)) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return SurfacePtr(surface);
}

SurfacePtr ImageDecoder::decodeSvg(std::string_view svg, int width, int height) {
    if (!isSvg(svg) || width > kMaxSide || height > kMaxSide) return nullptr;
    if ((width == 0 || height == 0) && !withinLimitsOrUnknown(svgOutputSize(svg, width, height)))
        return nullptr;
    SDL_RWops* rw = openBytes(svg);
    if (!rw) return nullptr;
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw); // this loader leaves the stream open
    if (surface && (surface->w <= 0 || surface->h <= 0)) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return SurfacePtr(surface);
}

std::optional<ImageSize> ImageDecoder::probe(std::string_view bytes) {
    SurfacePtr surface = decode(bytes);
    if (!surface) return std::nullopt;
    return ImageSize{surface->w, surface->h};
}

bool ImageDecoder::isSvg(std::string_view bytes) {
    // SDL_image looks for the tag in the same first 4 KiB.
    return bytes.substr(0, 4096).find("<svg") != std::string_view::npos;
}

} // namespace tribolan
