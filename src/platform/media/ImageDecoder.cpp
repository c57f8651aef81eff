#include "platform/media/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>

namespace tribolan {
namespace {

SDL_RWops* openBytes(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return nullptr;
    return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

} // namespace

void SurfaceDeleter::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }

SurfacePtr ImageDecoder::decode(std::string_view bytes) {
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
