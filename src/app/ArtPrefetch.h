#pragma once
// ArtPrefetch: makes the layouts' SVG art ahead, so that no screen change waits for it.
// One layout symbol a frame is built (without its code hooks) and handed to the
// renderer, which rasterises its art on a worker thread: the screens first, in the
// order the game reaches them, then the other screens and pop-ups (the parts they are
// made of come with them; symbols used only by code, made when first drawn). It waits while the
// worker is busy, and again when the output scale changes (the art is made at the drawn size).
// The first screen's art can be started before the window exists (startFirstScreen), so
// that it is made while the window and its graphics stack open.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace tribolan {

class LayoutLibrary;
class SdlRenderer;
class SvgRasterQueue;

class ArtPrefetch {
public:
    /// Symbols made first, in this order (the other screens and pop-ups follow by name).
    static const std::vector<std::string>& firstSymbols();

    /// Queues the art of the first screen on `queue`, at the sizes it will have in a window
    /// of width x height pixels; safe on any thread while the main thread opens the window.
    static void startFirstScreen(const LayoutLibrary& layouts, int width, int height,
                                 std::shared_ptr<SvgRasterQueue> queue);

    ArtPrefetch(const LayoutLibrary& layouts, SdlRenderer& renderer);

    /// One step, once a frame.
    void step();
    bool finished() const { return next_ >= order_.size(); }

private:
    const LayoutLibrary& layouts_;
    SdlRenderer& renderer_;
    std::vector<std::string> order_;
    size_t next_ = 0;
    float scale_ = 0;
};

} // namespace tribolan
