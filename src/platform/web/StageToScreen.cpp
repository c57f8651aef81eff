/*
 * Reads the window's current bounds at each call and leaves the fitting to letterbox().
 */
#include "platform/web/StageToScreen.h"

#include <SDL.h>

namespace tribolan {

StageToScreen StageToScreen::forWindow(SDL_Window* window, float stageW, float stageH) {
    if (!window) return {};
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y); // the client area, in desktop units
    SDL_GetWindowSize(window, &w, &h);
    // A 1000x600 window at (100, 50) with an 800x600 stage gives scale 1 and origin (200, 50).
    return letterbox(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                     static_cast<float>(h), stageW, stageH);
}

} // namespace tribolan
