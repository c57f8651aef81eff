#include "platform/media/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstdint>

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

SDL_RWops* openBytes(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return nullptr;
    return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

} // namespace

void SurfaceDeleter::operator()(SDL_Surface* surface) const {
    SDL_FreeSurface(surface);
}

SurfacePtr ImageDecoder::decode(std::string_view bytes) {
    if (!pngChunksFit(bytes)) return nullptr;
    SDL_RWops* rw = openBytes(bytes);
    if (!rw) return nullptr;
    SDL_Surface* surface = IMG_Load_RW(rw, 1); // 1: closes rw
    if (surface && (surface->w <= 0 || surface->h <= 0)) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return SurfacePtr(surface);
}

SurfacePtr ImageDecoder::decodeSvg(std::string_view svg, int width, int height) {
    if (!isSvg(svg)) return nullptr;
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
