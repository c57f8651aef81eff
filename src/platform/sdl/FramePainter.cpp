/*
 * Paints a draw list one damaged rectangle at a time, in two passes over the commands that touch
 * it. The first pass runs from front to back and marks what a single opaque piece hides; the
 * second draws the rest from back to front, over the background. chosen_, covers_ and hidden_ are
 * scratch lists refilled for each rectangle, and hidden_ runs parallel to chosen_.
 */
#include "platform/sdl/FramePainter.h"

#include <SDL.h>

namespace tribolan {
namespace {

uint8_t channel(uint32_t color, int shift) {
    return static_cast<uint8_t>((color >> shift) & 0xFF);
}

// One cover must contain the area by itself: two covers that each hide half of it do not count
// together, so such a piece is still drawn.
bool hiddenBy(const std::vector<Rect>& covers, const Rect& area) {
    for (const Rect& cover : covers)
        if (inside(area, cover)) return true;
    return false;
}

} // namespace

FramePainter::Counts FramePainter::paint(const std::vector<DrawCommand>& commands,
                                         const DamageRegion& damage,
                                         std::optional<uint32_t> background) {
    Counts counts;
    if (!renderer_) return counts;
    for (const Rect& area : damage.rects())
        paintRect(commands, area, background, counts);
    // SDL keeps the clip after painting, so it is lifted here or later drawing on this renderer
    // would stay cut to the last rectangle.
    SDL_RenderSetClipRect(renderer_, nullptr);
    return counts;
}

void FramePainter::paintRect(const std::vector<DrawCommand>& commands, const Rect& area,
                             std::optional<uint32_t> background, Counts& counts) {
    chosen_.clear();
    for (size_t i = 0; i < commands.size(); ++i)
        if (overlaps(commands[i].reach(), area)) chosen_.push_back(i);

    // Front to back: what an opaque piece hides needs no drawing.
    covers_.clear();
    hidden_.assign(chosen_.size(), false);
    for (size_t k = chosen_.size(); k-- > 0;) {
        const DrawCommand& command = commands[chosen_[k]];
        // Leaving before a cover is recorded keeps covers_ empty and hidden_ false throughout, so
        // the background and the chosen commands are drawn.
        if (blendAll_) break;
        if (hiddenBy(covers_, intersection(command.reach(), area))) {
            hidden_[k] = true;
            ++counts.hidden;
            continue;
        }
        // Recorded after the command's own test, so a piece is compared with those in front of it
        // and not with itself.
        Rect cover = intersection(command.cover(), area);
        if (!cover.empty()) covers_.push_back(cover);
    }

    if (background && !hiddenBy(covers_, area)) {
        setClip(area);
        fill(area, *background, 255);
        ++counts.drawCalls;
    }
    // List order puts later commands on top of earlier ones.
    for (size_t k = 0; k < chosen_.size(); ++k) {
        if (hidden_[k]) continue;
        draw(commands[chosen_[k]], area);
        ++counts.drawCalls;
    }
}

void FramePainter::draw(const DrawCommand& command, const Rect& area) {
    Rect clip = intersection(command.clip, area);
    if (clip.empty()) return; // (an empty SDL clip would clip nothing)
    setClip(clip);
    if (command.kind == DrawCommand::Kind::Fill) {
        fill(command.dst, command.color, command.alpha);
        return;
    }
    SDL_Texture* texture = command.entry ? command.entry->texture : nullptr;
    if (!texture) return;
    bool opaque = !blendAll_ && command.opaqueTexture && command.alpha == 255;
    // Blend mode and alpha stay on a texture between copies, and commands may share one, so both
    // are set before each copy.
    SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(texture, command.alpha);
    SDL_FRect dst{command.dst.x, command.dst.y, command.dst.width, command.dst.height};
    if (command.kind == DrawCommand::Kind::Copy) {
        SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
        return;
    }
    SDL_FPoint center{command.center.x, command.center.y};
    SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, command.angle, &center,
                      command.flipVertical ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

void FramePainter::fill(const Rect& rect, uint32_t color, uint8_t alpha) {
    bool opaque = alpha == 255 && !blendAll_;
    SDL_SetRenderDrawBlendMode(renderer_, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, channel(color, 16), channel(color, 8), channel(color, 0),
                           alpha);
    SDL_FRect dst{rect.x, rect.y, rect.width, rect.height};
    SDL_RenderFillRectF(renderer_, &dst);
}

void FramePainter::setClip(const Rect& rect) {
    // The casts drop fractions (10.9 becomes 10), so an exact clip needs whole units.
    SDL_Rect clip{static_cast<int>(rect.x), static_cast<int>(rect.y), static_cast<int>(rect.width),
                  static_cast<int>(rect.height)};
    SDL_RenderSetClipRect(renderer_, &clip);
}

} // namespace tribolan
