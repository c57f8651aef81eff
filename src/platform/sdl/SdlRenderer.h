#pragma once
// SdlRenderer: draws a display list onto an SDL_Renderer. It walks the tree back to
// front, composing each object's transform with its parent's and multiplying alpha
// down the tree; invisible objects and fully transparent ones draw nothing, nor do
// their children. Shapes and SVG art are rasterised anti-aliased (through SDL_image's
// SVG reader) at the pixel size they cover on the output, text is rasterised by
// SDL_ttf at size x output scale, and every picture is kept in a bounded texture
// cache. Each object remembers which cache entries it drew with, so a frame in which
// nothing changed makes no texture and hashes no text. Scroll panes clip their
// content (nested clips intersect); text fields clip to their box unless auto-sized.
// Rotated objects are drawn with SDL_RenderCopyEx (scale taken from the matrix; skew
// is not drawn). Plain unrotated rectangles are filled directly, without a texture.
//
// A frame is first walked into a list of draw commands, then painted. `renderChanges`
// compares the list with the last frame's: when nothing differs it draws nothing and
// says so (the window then presents nothing); otherwise, on a target that keeps its
// pixels (the software renderer), only the damaged rectangles are drawn again, and on
// other targets the whole frame. Anything that changes the picture changes the list:
// a moved, faded, hidden, added or removed piece, a clip's new frame, new text, a new
// texture (cache entries are never reused), another output scale or window size.
// Opaque pieces are copied without blending and pieces hidden behind them are skipped.
//
// The output scale (pixels per stage unit) is read from the renderer's logical-size
// scale at each frame. The SDL_Renderer must outlive this object.

#include "platform/display/Geometry.h"
#include "platform/sdl/DrawCommand.h"
#include "platform/sdl/FramePainter.h"
#include "platform/sdl/SvgRasterQueue.h"
#include "platform/sdl/TextureCache.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Rect;

namespace tribolan {

class Bitmap;
class DamageRegion;
class DisplayObject;
class FontLibrary;
class Shape;
class TextField;
class ScrollPane;
struct TextStyle;

class SdlRenderer {
public:
    struct FrameStats {
        int objects = 0;       ///< objects drawn or walked through
        int drawCalls = 0;     ///< textures copied and rectangles filled
        int culled = 0;        ///< pictures outside the target or the clip
        int rasterised = 0;    ///< textures made in this frame
        int commands = 0;      ///< draw commands the frame is made of
        int hidden = 0;        ///< commands not drawn: behind an opaque piece
        bool drawn = false;    ///< false: nothing changed, nothing was drawn
        float damagedArea = 0; ///< render units squared drawn again
        int adopted = 0;       ///< textures made from art prepared ahead
    };

    /// `artMadeAhead`: a queue that may already hold art for the first frames (made by
    /// prepareAhead before the renderer existed); a new one when none is given.
    SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<FontLibrary> fonts,
                size_t cacheBudgetBytes = TextureCache::kDefaultBudget,
                std::shared_ptr<SvgRasterQueue> artMadeAhead = nullptr);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    /// Clears the whole target (letterbox bars included) to 0xRRGGBB.
    void clear(uint32_t color);
    /// Fills a rectangle of the stage with 0xRRGGBB (the stage's background).
    void fill(const Rect& stageRect, uint32_t color, float alpha = 1);
    /// Draws a tree placed by its own transform on the stage. Does not present.
    void render(const DisplayObject& root);
    /// Draws a tree whose parent space maps to the stage by `parent`.
    void render(const DisplayObject& root, const Matrix& parent);
    /// Draws what changed of the stage since the last call, each damaged part on the
    /// stage colour (the letterbox bars too when everything is drawn). False: the
    /// picture is the same and nothing was drawn.
    bool renderChanges(const DisplayObject& root);
    /// The stage's background and the colour of the letterbox bars (0xRRGGBB).
    void setColors(uint32_t stage, uint32_t letterbox);
    /// The next renderChanges draws everything (the window lost or resized its picture).
    void invalidate() { whole_ = true; }
    /// Makes the SVG art of a tree (shapes and vector pictures, hidden ones too) on a
    /// worker thread, at the sizes it would be drawn at on the stage at the current
    /// output scale; later frames take the results into the cache, and a frame that
    /// needs one still under way waits for it rather than making it twice. Nothing is
    /// made ahead past three quarters of the cache's budget.
    void prepare(const DisplayObject& tree);
    /// As prepare, with no renderer yet, on any thread, for the tree as it shows now
    /// (hidden pieces and those off the stage are left for prepare): its art is queued on
    /// `queue` at the sizes it will have on a target of `stageSize` stage units drawn at
    /// `scale` pixels per unit. A renderer made later with that queue takes the results.
    static void prepareAhead(const DisplayObject& tree, float scale, const Rect& stageSize,
                             std::shared_ptr<SvgRasterQueue> queue);
    /// Art still being made ahead (queued, under way, or done and not yet taken).
    size_t preparing() const { return raster_->outstanding(); }
    /// Blocks until the worker has made everything asked for (benchmarks and tests).
    void waitForPrepared() { raster_->waitIdle(); }

    /// Whether the target keeps its pixels between frames (found from the renderer's
    /// kind; without it, a frame that changed is drawn whole).
    bool keepsPicture() const { return keepsPicture_; }
    void setKeepsPicture(bool keeps) { keepsPicture_ = keeps; }
    /// Draws every piece blended and hides nothing, as the renderer once did (for
    /// comparison benchmarks).
    void setBlendAll(bool blendAll) { painter_.setBlendAll(blendAll); }

    /// Pixels per stage unit in the last frame.
    float outputScale() const { return scale_; }
    const FrameStats& lastFrame() const { return stats_; }
    TextureCache& cache() { return cache_; }
    /// Drops every texture (they are made again when next drawn).
    void clearCache();

    /// Largest side of a texture made for one picture (bigger ones are stretched).
    static constexpr int kMaxTextureSide = 4096;

private:
    struct Placement;
    struct ShapeMemo;
    struct TextMemo;
    struct BitmapMemo;
    using EntryPtr = TextureCache::EntryPtr;

    void drawObject(const DisplayObject& object, const Matrix& m, float alpha);
    /// Queues the art of a tree (hidden parts too) at the current scale and target.
    void walkForArt(const DisplayObject& tree);
    void drawShape(const Shape& shape, const Matrix& m, float alpha, const Placement& p,
                   bool memoise);
    void drawBitmap(const Bitmap& bitmap, const Matrix& m, float alpha, const Placement& p);
    void drawText(const TextField& field, const Matrix& m, float alpha, const Placement& p);
    void drawScrollBar(const ScrollPane& pane, const Matrix& m, float alpha);
    void drawTexture(const EntryPtr& entry, const Rect& local, const Matrix& m, float alpha,
                     const Placement& p);
    void fillRect(const Rect& local, const Matrix& m, uint32_t color, float alpha);

    EntryPtr rasteriseSvg(const std::string& key, const std::string& document, int width,
                          int height, const std::string& what);
    EntryPtr textLine(const std::string& line, const TextStyle& style, int pixelSize);
    int pixelSide(float units) const;
    /// Reads the output scale and the target's extent in render coordinates.
    void readTarget();

    /// Clip rectangles in render coordinates; false when the new clip is empty.
    bool pushClip(const Rect& renderRect);
    void popClip();
    bool visibleInClip(const Rect& renderRect) const;
    const Rect& currentClip() const;
    void sweepMemos();

    /// Walks the tree into frame_ (textures made as needed).
    void collect(const DisplayObject& root, const Matrix& parent);
    void paint(const DamageRegion& damage, std::optional<uint32_t> background);
    static void dropEntries(std::vector<DrawCommand>& commands);
    bool letterboxed() const;
    /// Turns art made ahead into textures (a bounded amount per frame).
    void adoptPrepared();

    SDL_Renderer* renderer_;
    std::shared_ptr<FontLibrary> fonts_;
    TextureCache cache_;
    float scale_ = 1;
    int maxTextureSide_ = kMaxTextureSide;
    FrameStats stats_;
    uint64_t frames_ = 0;
    uint64_t nextBitmapId_ = 1;
    Rect target_;             ///< the whole target in render coordinates
    std::vector<Rect> clips_; ///< render coordinates, innermost last
    std::unordered_map<const DisplayObject*, std::unique_ptr<ShapeMemo>> shapeMemos_;
    std::unordered_map<const DisplayObject*, std::unique_ptr<TextMemo>> textMemos_;
    std::unordered_map<const DisplayObject*, std::unique_ptr<BitmapMemo>> bitmapMemos_;
    FramePainter painter_;
    std::vector<DrawCommand> frame_;    ///< this frame's commands
    std::vector<DrawCommand> previous_; ///< the last painted frame's (without textures)
    std::shared_ptr<SvgRasterQueue> raster_;
    bool preparing_ = false;
    bool preparingAsShown_ = false; ///< prepareAhead: only what the tree shows now
    bool keepsPicture_ = false;
    bool whole_ = true;
    uint32_t stageColor_ = 0xFFFFFF;
    uint32_t letterboxColor_ = 0;
};

} // namespace tribolan
