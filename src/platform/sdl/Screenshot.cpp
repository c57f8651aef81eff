/*
 * Draws a display tree into a memory surface through a temporary software renderer, and can save
 * the result as PNG. save builds on render and passes its error text through. The surface has to
 * outlive the software renderer, which draws straight into its pixels.
 */
#include "platform/sdl/Screenshot.h"

#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

namespace tribolan {

SurfacePtr Screenshot::render(const DisplayObject& root, const std::shared_ptr<FontLibrary>& fonts,
                              uint32_t background, std::string* error) {
    SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) {
        if (error) *error = std::string("cannot make a surface: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface.get());
    if (!software) {
        if (error) *error = std::string("cannot make a software renderer: ") + SDL_GetError();
        return nullptr;
    }
    if (fonts) fonts->open();
    {
        // A cache of its own: textures belong to the renderer that made them.
        SdlRenderer renderer(software, fonts);
        // The inner block ends this renderer's life before the SDL renderer it points to is
        // destroyed below.
        renderer.clear(background);
        renderer.render(root);
    }
    SDL_RenderFlush(software); // destroying a renderer discards commands not yet run
    SDL_DestroyRenderer(software);
    return surface;
}

bool Screenshot::save(const DisplayObject& root, const std::shared_ptr<FontLibrary>& fonts,
                      const std::string& path, uint32_t background, std::string* error) {
    SurfacePtr surface = render(root, fonts, background, error);
    // render has already set the error text, so it is left as it is.
    if (!surface) return false;
    // IMG_SavePNG returns 0 on success.
    if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
        if (error) *error = "cannot write " + path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

} // namespace tribolan
