#pragma once
// FramePainter: puts a frame's draw list on the SDL target. Within each damaged
// rectangle it fills the background, then draws the commands that reach the rectangle,
// clipped to it, skipping any piece hidden behind an opaque piece in front of it (and
// the background when one piece covers the whole rectangle). Opaque fills and opaque
// textures at full opacity are copied without blending.

#include "platform/sdl/DamageRegion.h"
#include "platform/sdl/DrawCommand.h"

#include <optional>
#include <vector>

struct SDL_Renderer;

namespace tribolan {

class FramePainter {
public:
    struct Counts {
        int drawCalls = 0;
        int hidden = 0; ///< commands skipped because an opaque piece hides them
    };

    explicit FramePainter(SDL_Renderer* renderer) : renderer_(renderer) {}

    /// Everything blended, as if nothing were opaque (for comparison benchmarks).
    void setBlendAll(bool blendAll) { blendAll_ = blendAll; }

    /// Draws within the damaged rectangles, each on `background` (0xRRGGBB; none: the
    /// target keeps what is there under the commands).
    Counts paint(const std::vector<DrawCommand>& commands, const DamageRegion& damage,
                 std::optional<uint32_t> background);

private:
    void paintRect(const std::vector<DrawCommand>& commands, const Rect& area,
                   std::optional<uint32_t> background, Counts& counts);
    void draw(const DrawCommand& command, const Rect& area);
    void fill(const Rect& rect, uint32_t color, uint8_t alpha);
    void setClip(const Rect& rect);

    SDL_Renderer* renderer_;
    bool blendAll_ = false;
    std::vector<size_t> chosen_;
    std::vector<Rect> covers_;
    std::vector<bool> hidden_;
};

} // namespace tribolan
