#pragma once
// StageToScreen: where the letterboxed stage lies on the desktop, so that a native
// window (the embedded browser) can be laid exactly over a stage rectangle. It is
// taken from the game window's position and size; the app hands a Source to the
// web view backend, which asks again whenever it places a view, so a moved or
// resized game window is followed.

#include "platform/display/Geometry.h"

#include <algorithm>
#include <functional>

struct SDL_Window;

namespace tribolan {

struct StageToScreen {
    using Source = std::function<StageToScreen()>;

    float originX = 0; ///< desktop position of the stage's top-left corner
    float originY = 0;
    float scale = 1; ///< desktop units per stage unit

    Rect toScreen(const Rect& stage) const {
        return {originX + stage.x * scale, originY + stage.y * scale, stage.width * scale,
                stage.height * scale};
    }

    /// A stage of stageW x stageH scaled to fit a window's client area, centred with
    /// bars on the two sides that have room left (as the renderer letterboxes it).
    static StageToScreen letterbox(float windowX, float windowY, float windowW, float windowH,
                                   float stageW, float stageH) {
        StageToScreen m;
        if (stageW <= 0 || stageH <= 0 || windowW <= 0 || windowH <= 0) {
            m.originX = windowX;
            m.originY = windowY;
            return m;
        }
        m.scale = std::min(windowW / stageW, windowH / stageH);
        m.originX = windowX + (windowW - stageW * m.scale) / 2;
        m.originY = windowY + (windowH - stageH * m.scale) / 2;
        return m;
    }

    /// The mapping for an SDL window showing a stage of stageW x stageH.
    static StageToScreen forWindow(SDL_Window* window, float stageW, float stageH);
};

} // namespace tribolan
