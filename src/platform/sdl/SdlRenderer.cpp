/*
 * Turns a display tree into a list of draw commands, keeps the textures they need in a cache, and
 * has the painter put the list on the SDL target. collect walks the tree and appends to frame_;
 * paint draws that list and swaps it into previous_, which renderChanges compares with the next
 * frame to find the damage. Scale, target size and clip stack are shared by the whole walk, so
 * they must be set before an object is drawn. prepare and prepareAhead reuse the walk with
 * preparing_ set, which queues SVG art for rasterising and throws the commands away.
 */
#include "platform/sdl/SdlRenderer.h"

#include "platform/display/Bitmap.h"
#include "platform/display/Container.h"
#include "platform/display/ScrollPane.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/log/TraceLog.h"
#include "platform/media/ImageDecoder.h"
#include "platform/sdl/DamageRegion.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/ShapeSvg.h"
#include "platform/sdl/SvgDocument.h"
#include "platform/text/TextMeasurer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

namespace tribolan {
namespace {

constexpr float kPi = 3.14159265358979f;
/// Pixel bytes of art made ahead that a frame turns into textures at most (about a
/// millisecond of copying).
constexpr size_t kAdoptBytesPerFrame = size_t{8} << 20;
/// Memos of objects that died are dropped this often (frames).
constexpr uint64_t kSweepInterval = 300;
/// Scroll bar look: a thin graphite thumb at the pane's right edge.
constexpr float kBarWidth = 6;
constexpr float kBarInset = 3;
constexpr uint32_t kBarColor = 0x3A3F47;
constexpr float kBarAlpha = 0.45f;
/// Width of an input field's caret in stage units.
constexpr float kCaretWidth = 2;

uint8_t channel(uint32_t color, int shift) {
    return static_cast<uint8_t>((color >> shift) & 0xFF);
}

uint8_t alphaByte(float alpha) {
    return static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
}

/// A cheap fingerprint of picture bytes: their size and both ends (a changed picture
/// of the same size differs there in practice: headers, then compressed data).
uint64_t fingerprint(std::string_view bytes) {
    constexpr size_t kSpan = 4096;
    std::hash<std::string_view> hash;
    uint64_t head = hash(bytes.substr(0, kSpan));
    // Up to 4096 bytes the head already covers the whole picture. For 6000 bytes the tail is bytes
    // 1904 to 5999 and overlaps the head. The multiplication below keeps an equal head and tail
    // from cancelling out in the XOR.
    uint64_t tail = bytes.size() > kSpan ? hash(bytes.substr(bytes.size() - kSpan)) : 0;
    return head ^ (tail * 0x9E3779B97F4A7C15ull) ^ (bytes.size() << 1);
}

// The texture gets its own copy of the pixels, so the surface stays with the caller, who still has
// to free it. A null surface gives a null texture, which lets callers pass on a failed decode
// untested.
SDL_Texture* textureFrom(SDL_Renderer* renderer, SDL_Surface* surface) {
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    return texture;
}

} // namespace

/// How an object's matrix places it: scale along its own axes and rotation.
struct SdlRenderer::Placement {
    float sx = 1;    ///< >= 0
    float sy = 1;    ///< negative: mirrored vertically
    float angle = 0; ///< degrees, clockwise
    bool rotated = false;

    // The length of (a, b), the mapped x axis, is sx; the determinant divided by sx is sy, so a
    // mirrored matrix gives a negative sy. For a=0, b=2, c=-2, d=0: sx is 2, sy is (0 + 4) / 2 =
    // 2, and the angle is 90. Skew has no field here and is lost.
    static Placement of(const Matrix& m) {
        Placement p;
        p.sx = std::sqrt(m.a * m.a + m.b * m.b);
        // A collapsed x axis would divide by zero below; with both scales at 0 the placement
        // reports itself degenerate.
        if (p.sx <= 0) {
            p.sy = 0;
            return p;
        }
        p.sy = (m.a * m.d - m.b * m.c) / p.sx;
        p.angle = std::atan2(m.b, m.a) * 180.0f / kPi;
        // Mirrored counts as rotated even at angle 0, because the plain copy path cannot flip a
        // texture. Where rotated is false, sy is therefore not negative.
        p.rotated = std::fabs(p.angle) > 0.01f || p.sy < 0;
        return p;
    }
    // The draw methods leave such objects out before they derive pixel sizes from the scales.
    bool degenerate() const { return std::fabs(sx) < 1e-6f || std::fabs(sy) < 1e-6f; }
};

// What a shape looked like, and at which pixel size, when its texture was last looked up. The weak
// owner tells a live shape from a new one at the same address; the weak entry leaves the cache
// free to drop the texture.
struct SdlRenderer::ShapeMemo {
    std::weak_ptr<const DisplayObject> owner;
    ShapeKind kind = ShapeKind::Rect;
    float width = 0, height = 0, radius = 0, fillAlpha = 0, strokeWidth = 0;
    uint32_t fill = 0, stroke = 0;
    std::string svg;
    int pixelWidth = 0, pixelHeight = 0;
    std::weak_ptr<TextureCache::Entry> entry;

    // The SVG text is compared last, so a difference in a number settles the matter before a long
    // string is read.
    bool matches(const Shape& s, int pw, int ph) const {
        return kind == s.kind && width == s.shapeWidth && height == s.shapeHeight &&
               radius == s.cornerRadius && fillAlpha == s.fillAlpha &&
               strokeWidth == s.strokeWidth && fill == s.fillColor && stroke == s.strokeColor &&
               pixelWidth == pw && pixelHeight == ph && svg == s.svg;
    }
    void remember(const Shape& s, int pw, int ph) {
        kind = s.kind;
        width = s.shapeWidth;
        height = s.shapeHeight;
        radius = s.cornerRadius;
        fillAlpha = s.fillAlpha;
        strokeWidth = s.strokeWidth;
        fill = s.fillColor;
        stroke = s.strokeColor;
        svg = s.svg;
        pixelWidth = pw;
        pixelHeight = ph;
    }
};

// Lines, style and pixel size describe the state the entries were made for; a change in one of
// them resets the entries together.
struct SdlRenderer::TextMemo {
    std::weak_ptr<const DisplayObject> owner;
    std::vector<std::string> lines;
    TextStyle style;
    int pixelSize = 0;
    std::vector<std::weak_ptr<TextureCache::Entry>> entries; ///< one per line
};

// Address, size and fingerprint of the bytes the texture was decoded from. The key belongs to this
// bitmap alone, so its texture can be erased as soon as the picture changes.
struct SdlRenderer::BitmapMemo {
    std::weak_ptr<const DisplayObject> owner;
    const char* data = nullptr;
    size_t size = 0;
    uint64_t print = 0;
    int pixelWidth = 0, pixelHeight = 0; ///< SVG pictures only: the size rasterised at
    std::string key;
    std::weak_ptr<TextureCache::Entry> entry;
};

// The renderer may be null, as in prepareAhead: the limits then keep their defaults. Without a
// queue passed in the renderer makes its own; a shared one lets it pick up art that another
// planner queued.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<FontLibrary> fonts,
                         size_t cacheBudgetBytes, std::shared_ptr<SvgRasterQueue> artMadeAhead)
    : renderer_(renderer), fonts_(std::move(fonts)), cache_(cacheBudgetBytes), painter_(renderer),
      raster_(artMadeAhead ? std::move(artMadeAhead) : std::make_shared<SvgRasterQueue>()) {
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) {
        // The software renderer draws into a surface that keeps its pixels between
        // frames; the others may hand back any buffer after a present.
        keepsPicture_ = info.name && std::string_view(info.name) == "software";
        if (info.max_texture_width > 0) {
            // Art is rasterised with one limit for both sides, so the smaller of the two maxima
            // applies.
            maxTextureSide_ = std::min(maxTextureSide_, info.max_texture_width);
        }
        if (info.max_texture_height > 0) {
            maxTextureSide_ = std::min(maxTextureSide_, info.max_texture_height);
        }
    }
}

SdlRenderer::~SdlRenderer() = default;

// With previous_ emptied there is nothing to compare the next frame with, so the target is
// invalidated too and gets drawn whole.
void SdlRenderer::clearCache() {
    invalidate();
    previous_.clear();
    shapeMemos_.clear();
    textMemos_.clear();
    bitmapMemos_.clear();
    cache_.clear();
}

void SdlRenderer::clear(uint32_t color) {
    if (!renderer_) return;
    SDL_SetRenderDrawColor(renderer_, channel(color, 16), channel(color, 8), channel(color, 0),
                           255);
    SDL_RenderClear(renderer_);
}

// Borrows the frame list for a single rectangle: the current commands are set aside, the fill is
// painted without a background, and the commands come back. The clip stack is emptied so that the
// rectangle is cut by the target alone.
void SdlRenderer::fill(const Rect& stageRect, uint32_t color, float alpha) {
    if (!renderer_) return;
    readTarget();
    std::vector<DrawCommand> saved;
    saved.swap(frame_);
    clips_.clear();
    fillRect(stageRect, Matrix{}, color, alpha);
    DamageRegion all;
    all.addAll(target_);
    painter_.paint(frame_, all, std::nullopt);
    frame_.swap(saved);
    // The target no longer shows what previous_ describes, so a comparison with it would miss this
    // fill.
    invalidate();
}

void SdlRenderer::render(const DisplayObject& root) {
    render(root, Matrix{});
}

void SdlRenderer::render(const DisplayObject& root, const Matrix& parent) {
    if (!renderer_) return;
    collect(root, parent);
    // On whatever the caller put there: the next renderChanges cannot trust the target.
    DamageRegion all;
    all.addAll(target_);
    paint(all, std::nullopt);
    invalidate();
}

// Returns true when something was painted and false when the target was left as it was. The tree
// is walked either way, since the new list is what shows whether anything changed.
bool SdlRenderer::renderChanges(const DisplayObject& root) {
    if (!renderer_) return false;
    Rect before = target_;
    float scaleBefore = scale_;
    collect(root, Matrix{});
    // Commands hold positions rounded for the old scale and clips cut to the old target, so a
    // change in either makes the comparison with previous_ useless.
    bool full = whole_ || !DrawCommand::equal(before, target_) || scaleBefore != scale_;
    DamageRegion damage;
    if (!full) {
        damage = DamageRegion::between(previous_, frame_);
        damage.limitTo(target_);
        // A target that may lose its pixels at a present is drawn whole or not at all.
        full = !damage.empty() && !keepsPicture_;
    }
    if (full) damage.addAll(target_);
    if (damage.empty()) {
        // Collecting has counted the commands as draw calls; nothing reached the target, so the
        // count goes back to 0.
        stats_.drawCalls = 0;
        stats_.drawn = false;
        previous_.swap(frame_);
        dropEntries(previous_);
        return false;
    }
    // The bars lie outside the target rectangle, where paint does not reach. SDL_RenderClear
    // ignores the viewport and wipes the stage as well, so it has to come before paint.
    if (full && letterboxed()) clear(letterboxColor_);
    paint(damage, stageColor_);
    whole_ = false;
    return true;
}

void SdlRenderer::setColors(uint32_t stage, uint32_t letterbox) {
    // A new colour changes pixels without changing a command, so comparing the lists would not
    // notice it.
    if (stage != stageColor_ || letterbox != letterboxColor_) invalidate();
    stageColor_ = stage;
    letterboxColor_ = letterbox;
}

// The order matters: the target is read before sizes are derived from it, and finished art is
// adopted before the walk, so that the walk finds it in the cache instead of rasterising it again.
void SdlRenderer::collect(const DisplayObject& root, const Matrix& parent) {
    stats_ = {};
    cache_.beginFrame();
    ++frames_;
    readTarget();
    adoptPrepared();
    clips_.clear();
    frame_.clear();
    drawObject(root, parent * root.localMatrix(), root.alpha);
    clips_.clear();
    stats_.commands = static_cast<int>(frame_.size());
    // Runs at frames 300, 600 and so on; a memo whose object died in between is recognised by its
    // expired owner.
    if (frames_ % kSweepInterval == 0) sweepMemos();
}

void SdlRenderer::paint(const DamageRegion& damage, std::optional<uint32_t> background) {
    FramePainter::Counts counts = painter_.paint(frame_, damage, background);
    // Replaces the number counted while collecting with what the painter drew, which differs when
    // pieces are hidden or several rectangles are damaged.
    stats_.drawCalls = counts.drawCalls;
    stats_.hidden = counts.hidden;
    stats_.drawn = true;
    stats_.damagedArea = damage.area();
    // The textures may go once drawn; the list stays to compare the next frame with.
    previous_.swap(frame_);
    dropEntries(previous_);
}

// Gives up the list's share in the textures so that it does not keep them alive between frames.
// textureId stays in the command and still tells textures apart.
void SdlRenderer::dropEntries(std::vector<DrawCommand>& commands) {
    for (DrawCommand& command : commands)
        command.entry.reset();
}

bool SdlRenderer::letterboxed() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return true;
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer_, &viewport);
    float covered = static_cast<float>(viewport.w) * scale_;
    float high = static_cast<float>(viewport.h) * scale_;
    return std::lround(covered) < w || std::lround(high) < h;
}

// Expects m and alpha with the object's own matrix and alpha already multiplied in. Children are
// visited in order, so later ones come later in the list and end up in front. Outside preparing,
// an alpha under half a step of 255 is skipped with its whole subtree, as it would round to 0.
void SdlRenderer::drawObject(const DisplayObject& object, const Matrix& m, float alpha) {
    // Art is made ahead for hidden pieces too (they may show later), unless only the
    // picture as it shows now is wanted.
    if ((!preparing_ || preparingAsShown_) && (!object.visible || alpha <= 0.5f / 255.0f)) return;
    ++stats_.objects;

    if (auto* shape = dynamic_cast<const Shape*>(&object)) {
        // While preparing there is no memo: rasteriseSvg returns null then, so there would be no
        // entry to remember.
        drawShape(*shape, m, alpha, Placement::of(m), !preparing_);
        return;
    }
    if (preparing_) {
        // Text and bitmaps are made on the main thread, when drawn.
        if (auto* container = dynamic_cast<const Container*>(&object)) {
            // No pane clip is pushed here, so art scrolled out of a pane is still prepared if it
            // lies on the stage. When hidden art counts, the children's alpha is left out of the
            // product.
            for (const auto& child : container->children())
                if (child)
                    drawObject(*child, m * child->localMatrix(),
                               preparingAsShown_ ? alpha * child->alpha : alpha);
        }
        return;
    }
    if (auto* bitmap = dynamic_cast<const Bitmap*>(&object)) {
        drawBitmap(*bitmap, m, alpha, Placement::of(m));
        return;
    }
    if (auto* field = dynamic_cast<const TextField*>(&object)) {
        drawText(*field, m, alpha, Placement::of(m));
        return;
    }
    auto* container = dynamic_cast<const Container*>(&object);
    if (!container) return;

    auto* pane = dynamic_cast<const ScrollPane*>(container);
    // A false result has pushed nothing, so returning without popClip keeps the stack balanced;
    // the pane's contents could not show anyway.
    if (pane && !pushClip(m.apply(Rect{0, 0, pane->paneWidth(), pane->paneHeight()}))) return;
    for (const auto& child : container->children()) {
        if (child) drawObject(*child, m * child->localMatrix(), alpha * child->alpha);
    }
    if (pane) {
        // After the children, so the bar lies on top of them, and before popClip, so it stays
        // within the pane.
        drawScrollBar(*pane, m, alpha);
        popClip();
    }
}

void SdlRenderer::readTarget() {
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    // The larger axis decides, so art is not rasterised too coarsely for either one. The floor of
    // 0.01 matters because positions are divided by this scale.
    scale_ = std::max({sx, sy, 0.01f});
    int lw = 0, lh = 0;
    SDL_RenderGetLogicalSize(renderer_, &lw, &lh);
    // Without a logical size the output size is converted to stage units: 1920 pixels at scale 1.5
    // make 1280 units.
    if (lw <= 0 || lh <= 0) {
        SDL_GetRendererOutputSize(renderer_, &lw, &lh);
        lw = static_cast<int>(static_cast<float>(lw) / scale_);
        lh = static_cast<int>(static_cast<float>(lh) / scale_);
    }
    target_ = {0, 0, static_cast<float>(lw), static_cast<float>(lh)};
}

// Output pixels for a length in stage units: 100.4 at scale 1.5 is 150.6, so 151. A tiny piece
// still gets 1 pixel, and a huge one stops at the texture limit and is stretched when drawn.
int SdlRenderer::pixelSide(float units) const {
    long px = std::lround(units * scale_);
    return static_cast<int>(std::clamp<long>(px, 1, maxTextureSide_));
}

// Looks for the texture in three steps, cheapest first: the shape's memo, the cache by key, then
// rasterising. Plain rectangles skip all three and become fills.
void SdlRenderer::drawShape(const Shape& shape, const Matrix& m, float alpha, const Placement& p,
                            bool memoise) {
    if (shape.shapeWidth <= 0 || shape.shapeHeight <= 0 || p.degenerate()) return;
    Rect local{0, 0, shape.shapeWidth, shape.shapeHeight};
    // Tested before the lookups, so a shape outside the clip costs no rasterising.
    if (!visibleInClip(m.apply(local))) {
        ++stats_.culled;
        return;
    }
    bool primitive = shape.kind != ShapeKind::Svg;
    if (primitive && shape.fillAlpha <= 0 && shape.strokeWidth <= 0) return; // a hit area

    // Square corners, no stroke, not rotated: a filled rectangle needs no texture.
    if (shape.kind == ShapeKind::Rect && shape.cornerRadius <= 0 && shape.strokeWidth <= 0 &&
        !p.rotated) {
        fillRect(local, m, shape.fillColor, alpha * std::min(1.0f, shape.fillAlpha));
        return;
    }

    int pw = pixelSide(shape.shapeWidth * p.sx);
    int ph = pixelSide(shape.shapeHeight * std::fabs(p.sy));

    ShapeMemo* memo = nullptr;
    if (memoise) {
        // A shape not held by a shared_ptr gives no sign of its death, so a memo under its address
        // could outlive it; it goes straight to the cache.
        auto owner = shape.weak_from_this();
        if (!owner.expired()) {
            auto& slot = shapeMemos_[&shape];
            // An expired owner under this address means that a new shape was allocated where a
            // dead one stood.
            if (!slot || slot->owner.expired()) {
                slot = std::make_unique<ShapeMemo>();
                slot->owner = owner;
            }
            memo = slot.get();
            if (memo->matches(shape, pw, ph)) {
                // The cache may have dropped the texture although the shape is unchanged; then the
                // code below makes it again.
                if (EntryPtr entry = memo->entry.lock()) {
                    cache_.touch(*entry);
                    // An entry without a texture stands for art that could not be made. Returning
                    // all the same avoids another attempt while the entry lives.
                    if (entry->texture) drawTexture(entry, local, m, alpha, p);
                    return;
                }
            }
        }
    }

    EntryPtr entry;
    if (primitive) {
        // The generated document serves as the key, so shapes that produce the same document share
        // one texture.
        std::string document = ShapeSvg::document(shape, pw, ph);
        entry = cache_.find(document);
        if (!entry) entry = rasteriseSvg(document, document, pw, ph, "shape '" + shape.name + "'");
    } else {
        // The pixel size is part of the key because the same SVG text is fitted to a different
        // document at each size.
        std::string key = "svg:" + std::to_string(pw) + "x" + std::to_string(ph) + ":" + shape.svg;
        entry = cache_.find(key);
        if (!entry) {
            std::string document =
                SvgDocument::fitTo(shape.svg, pw, ph, {shape.shapeWidth, shape.shapeHeight});
            entry = rasteriseSvg(key, document, pw, ph, "SVG shape '" + shape.name + "'");
        }
    }
    if (memo) {
        memo->remember(shape, pw, ph);
        memo->entry = entry;
    }
    if (entry && entry->texture) drawTexture(entry, local, m, alpha, p);
}

// Drawing and preparing part here. Preparing submits the job and returns null; drawing returns an
// entry, whose texture is null if rasterising failed, so callers test both.
SdlRenderer::EntryPtr SdlRenderer::rasteriseSvg(const std::string& key, const std::string& document,
                                                int width, int height, const std::string& what) {
    if (preparing_) {
        // Counts cached textures, queued work and this piece at four bytes a pixel, so a 512 x 512
        // shape adds 1048576 bytes. Over three quarters of the budget the piece is left for the
        // frame that draws it.
        size_t wanted = cache_.bytes() + raster_->outstandingBytes() +
                        static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
        // Made ahead only while the cache keeps room for what the frames draw.
        if (wanted <= cache_.budget() / 4 * 3) raster_->submit(key, document, width, height);
        return nullptr;
    }
    SurfacePtr surface;
    bool opaque = false;
    // The art may be finished in the queue but not yet adopted; taking it here saves rasterising
    // it a second time.
    if (auto ahead = raster_->take(key)) {
        surface = std::move(ahead->surface);
        opaque = ahead->opaque;
    } else {
        surface = ImageDecoder::decodeSvg(document, width, height);
        opaque = SvgRasterQueue::opaque(surface.get());
    }
    SDL_Texture* texture = textureFrom(renderer_, surface.get());
    if (!texture) {
        TraceLog::write("Renderer: cannot rasterise the " + what + " at " + std::to_string(width) +
                        "x" + std::to_string(height) + ": " + SDL_GetError());
    } else {
        ++stats_.rasterised;
    }
    return cache_.insert(key, texture, texture && opaque);
}

// The planner has no renderer to ask, so scale and stage size come from the caller. Both must
// match the later frames: the pixel size is part of the key or document, and art made for another
// scale would not be found. Its own cache goes away with it; the queue is what carries the result.
void SdlRenderer::prepareAhead(const DisplayObject& tree, float scale, const Rect& stageSize,
                               std::shared_ptr<SvgRasterQueue> queue) {
    SdlRenderer planner(nullptr, nullptr, TextureCache::kDefaultBudget, std::move(queue));
    planner.scale_ = scale;
    planner.target_ = stageSize;
    planner.preparingAsShown_ = true;
    planner.walkForArt(tree);
}

void SdlRenderer::prepare(const DisplayObject& tree) {
    if (!renderer_) return;
    readTarget();
    walkForArt(tree);
}

// Starts from an empty clip stack and lets the walk append to a scratch list. Swapping both back
// discards those commands and leaves a frame in progress as it was.
void SdlRenderer::walkForArt(const DisplayObject& tree) {
    std::vector<DrawCommand> saved;
    saved.swap(frame_);
    std::vector<Rect> savedClips;
    savedClips.swap(clips_);
    preparing_ = true;
    drawObject(tree, tree.localMatrix(), 1);
    preparing_ = false;
    frame_.swap(saved);
    clips_.swap(savedClips);
}

// Textures need the renderer, so finished art is turned into them here, a bounded amount per
// frame: 8 << 20 is 8388608 bytes, as much as two pictures of 1024 x 1024 at four bytes a pixel.
void SdlRenderer::adoptPrepared() {
    for (SvgRasterQueue::Result& result : raster_->takeDone(kAdoptBytesPerFrame)) {
        if (cache_.find(result.key)) continue; // made meanwhile by a frame that needed it
        SDL_Texture* texture = textureFrom(renderer_, result.surface.get());
        if (texture) ++stats_.adopted;
        cache_.insert(result.key, texture, texture && result.opaque);
    }
}

void SdlRenderer::drawBitmap(const Bitmap& bitmap, const Matrix& m, float alpha,
                             const Placement& p) {
    if (bitmap.drawWidth <= 0 || bitmap.drawHeight <= 0 || p.degenerate()) return;
    const std::string& bytes = bitmap.bytes();
    if (bytes.empty()) return;
    Rect local{0, 0, bitmap.drawWidth, bitmap.drawHeight};
    if (!visibleInClip(m.apply(local))) {
        ++stats_.culled;
        return;
    }

    // SVG pictures are rasterised at the size they are drawn; others at their own size.
    bool vector = ImageDecoder::isSvg(bytes);
    // Pictures that are not SVG keep 0 here, so a change of scale does not make the memo differ
    // and the picture is not decoded again.
    int pw = vector ? pixelSide(bitmap.drawWidth * p.sx) : 0;
    int ph = vector ? pixelSide(bitmap.drawHeight * std::fabs(p.sy)) : 0;

    auto owner = bitmap.weak_from_this();
    BitmapMemo* memo = nullptr;
    std::string key;
    if (!owner.expired()) {
        auto& slot = bitmapMemos_[&bitmap];
        if (!slot || slot->owner.expired()) {
            // The slot belonged to a dead bitmap at the same address. Its key is unique to it, so
            // nothing else would look up that texture.
            if (slot) cache_.erase(slot->key);
            slot = std::make_unique<BitmapMemo>();
            slot->owner = owner;
        }
        memo = slot.get();
        uint64_t print = fingerprint(bytes);
        // Address and size alone would miss bytes rewritten in place, hence the fingerprint as
        // well. An SVG picture also has to be made again when its pixel size changes.
        bool same = memo->data == bytes.data() && memo->size == bytes.size() &&
                    memo->print == print && memo->pixelWidth == pw && memo->pixelHeight == ph;
        if (same) {
            if (EntryPtr entry = memo->entry.lock()) {
                cache_.touch(*entry);
                if (entry->texture) drawTexture(entry, local, m, alpha, p);
                return;
            }
        }
        if (!memo->key.empty()) cache_.erase(memo->key);
        memo->data = bytes.data();
        memo->size = bytes.size();
        memo->print = print;
        memo->pixelWidth = pw;
        memo->pixelHeight = ph;
        // A fresh number for each new texture, so the key cannot lead back to an older picture of
        // this bitmap.
        memo->key = "bitmap#" + std::to_string(nextBitmapId_++);
        key = memo->key;
    } else {
        // Not owned by a shared_ptr: cached by content instead.
        key = "bitmap:" + std::to_string(std::hash<std::string_view>{}(bytes)) + ":" +
              std::to_string(pw) + "x" + std::to_string(ph);
        if (EntryPtr entry = cache_.find(key)) {
            if (entry->texture) drawTexture(entry, local, m, alpha, p);
            return;
        }
    }

    SurfacePtr surface =
        vector ? ImageDecoder::decodeSvg(bytes, pw, ph) : ImageDecoder::decode(bytes);
    SDL_Texture* texture = textureFrom(renderer_, surface.get());
    if (!texture) {
        TraceLog::write("Renderer: cannot decode the picture of bitmap '" + bitmap.name + "'");
    } else {
        ++stats_.rasterised;
    }
    EntryPtr entry = cache_.insert(key, texture, texture && SvgRasterQueue::opaque(surface.get()));
    if (memo) memo->entry = entry;
    if (entry->texture) drawTexture(entry, local, m, alpha, p);
}

// Returns null for an empty line. Otherwise it returns an entry, whose texture is null when the
// font or the rendering is missing, so callers test both.
SdlRenderer::EntryPtr SdlRenderer::textLine(const std::string& line, const TextStyle& style,
                                            int pixelSize) {
    if (line.empty()) return nullptr;
    // The key names what changes the glyphs; alignment and leading only move the line and are left
    // out. Bold alone gives "|b|" after the font name, neither style gives "||".
    std::string key = "text:" + style.font + (style.bold ? "|b" : "|") +
                      (style.italic ? "i|" : "|") + ShapeSvg::hexColor(style.color) + "|" +
                      std::to_string(pixelSize) + "|" + line;
    if (EntryPtr entry = cache_.find(key)) return entry;

    TTF_Font* font =
        fonts_ ? fonts_->font(style.font, style.bold, style.italic, pixelSize) : nullptr;
    SDL_Texture* texture = nullptr;
    if (font) {
        // The colour is baked in at full alpha; the object's own alpha is applied when the texture
        // is drawn.
        SDL_Color color{channel(style.color, 16), channel(style.color, 8), channel(style.color, 0),
                        255};
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font, line.c_str(), color);
        texture = textureFrom(renderer_, surface);
        if (surface) SDL_FreeSurface(surface);
        if (texture) ++stats_.rasterised;
    }
    return cache_.insert(key, texture);
}

void SdlRenderer::drawText(const TextField& field, const Matrix& m, float alpha,
                           const Placement& p) {
    if (p.degenerate()) return;
    const TextStyle& style = field.style();
    if (style.size <= 0) return;
    Rect box = field.localBounds();
    // A field with a fixed box cuts its text to it and can be culled as a whole. Other fields are
    // tested line by line below.
    bool clipped = field.autoSize() == AutoSize::None;
    Rect screenBox = m.apply(box);
    if (clipped && !visibleInClip(screenBox)) {
        ++stats_.culled;
        return;
    }
    const std::vector<std::string>& lines = field.lines();

    // Glyphs at the size they cover on the output, so scaled-up text stays crisp.
    float glyphScale = scale_ * std::max(p.sx, std::fabs(p.sy));
    int pixelSize = FontLibrary::pixelSize(style.size, glyphScale);

    // A field not held by a shared_ptr uses this throwaway memo, so its lines are looked up in the
    // cache each time.
    TextMemo scratch;
    TextMemo* memo = &scratch;
    auto owner = field.weak_from_this();
    if (!owner.expired()) {
        auto& slot = textMemos_[&field];
        if (!slot || slot->owner.expired()) {
            slot = std::make_unique<TextMemo>();
            slot->owner = owner;
        }
        memo = slot.get();
    }
    // Also keeps entries as long as lines, which the loop below relies on when it indexes both
    // with i.
    if (memo->pixelSize != pixelSize || !(memo->style == style) || memo->lines != lines) {
        memo->pixelSize = pixelSize;
        memo->style = style;
        memo->lines = lines;
        memo->entries.assign(lines.size(), {});
    }

    // Clips are upright rectangles, so a rotated box cannot serve as one.
    bool clipping = clipped && !p.rotated;
    if (clipping && !pushClip(screenBox)) return;

    float unitsPerPixel = style.size / static_cast<float>(pixelSize);
    float step = TextMeasurer::current().lineHeight(style) + style.leading;
    float caretX = box.x;
    float caretY = box.y;
    for (size_t i = 0; i < lines.size(); ++i) {
        float y = box.y + static_cast<float>(i) * step;
        // Set before empty lines are skipped, so the caret also finds its place on an empty last
        // line: at the left, middle or right of the box by alignment. A line with a texture moves
        // it to the end of the text.
        caretY = y;
        caretX = box.x;
        if (style.align == TextAlign::Center) caretX = box.x + box.width / 2;
        if (style.align == TextAlign::Right) caretX = box.x + box.width;
        if (lines[i].empty()) continue;

        EntryPtr entry = memo->entries[i].lock();
        if (entry) {
            cache_.touch(*entry);
        } else {
            entry = textLine(lines[i], style, pixelSize);
            memo->entries[i] = entry;
        }
        if (!entry || !entry->texture) continue;
        float w = static_cast<float>(entry->width) * unitsPerPixel;
        float h = static_cast<float>(entry->height) * unitsPerPixel;
        float x = box.x;
        // A line of 60 units in a box of 200 starts 70 units in when centred, and 140 when aligned
        // right.
        if (style.align == TextAlign::Center) x = box.x + (box.width - w) / 2;
        if (style.align == TextAlign::Right) x = box.x + box.width - w;
        caretX = x + w;
        Rect local{x, y, w, h};
        if (!visibleInClip(m.apply(local))) {
            ++stats_.culled;
            continue;
        }
        drawTexture(entry, local, m, alpha, p);
    }

    // The caret of the focused input field, after the last character.
    if (field.type == TextFieldType::Input && !p.rotated) {
        Stage* stage = field.stage();
        // Drawn before popClip, so the caret is cut to the box like the text.
        if (stage && stage->focus().get() == &field) {
            float height = TextMeasurer::current().lineHeight(style);
            fillRect({caretX, caretY, kCaretWidth, height}, m, style.color, alpha);
        }
    }
    if (clipping) popClip();
}

// Draws the thumb as a temporary shape, without a memo because its address means nothing after the
// call. The rounded corners send it through the SVG path, where the cache finds it by its
// document. In a pane 300 wide it starts at 300 - 6 - 3 = 291.
void SdlRenderer::drawScrollBar(const ScrollPane& pane, const Matrix& m, float alpha) {
    ScrollBarState bar = pane.barState();
    if (!bar.visible || bar.thumbHeight <= 0) return;
    Shape thumb;
    thumb.kind = ShapeKind::Rect;
    thumb.shapeWidth = kBarWidth;
    thumb.shapeHeight = bar.thumbHeight;
    thumb.cornerRadius = kBarWidth / 2;
    thumb.fillColor = kBarColor;
    thumb.fillAlpha = kBarAlpha;
    Matrix at =
        m * Matrix::fromTransform(pane.paneWidth() - kBarWidth - kBarInset, bar.thumbY, 1, 1, 0);
    drawShape(thumb, at, alpha, Placement::of(at), false);
}

void SdlRenderer::drawTexture(const EntryPtr& entry, const Rect& local, const Matrix& m,
                              float alpha, const Placement& p) {
    if (!entry || !entry->texture) return;
    DrawCommand command;
    command.clip = currentClip();
    command.alpha = alphaByte(alpha);
    // Id and opacity are copied into the command because the entry itself is released after
    // painting.
    command.textureId = entry->id;
    command.opaqueTexture = entry->opaque;
    command.entry = entry;
    Point origin = m.apply(Point{local.x, local.y});
    float w = local.width * p.sx;
    float h = local.height * p.sy;
    ++stats_.drawCalls;
    if (!p.rotated) {
        // Edges on whole output pixels keep text and thin lines crisp.
        float left = std::round(origin.x * scale_) / scale_;
        // At scale 1.5 a top of 10.2 is 15.3 output pixels, rounded to 15, which is 10 units.
        float top = std::round(origin.y * scale_) / scale_;
        float right = std::round((origin.x + w) * scale_) / scale_;
        float bottom = std::round((origin.y + h) * scale_) / scale_;
        // Rounding may close a thin piece up entirely; it keeps one output pixel instead of
        // vanishing.
        if (right <= left) right = left + 1 / scale_;
        if (bottom <= top) bottom = top + 1 / scale_;
        command.kind = DrawCommand::Kind::Copy;
        command.dst = {left, top, right - left, bottom - top};
        frame_.push_back(std::move(command));
        return;
    }
    // Rotate about the object's mapped corner; a mirrored object flips the texture.
    command.kind = DrawCommand::Kind::CopyRotated;
    // With a negative height the picture lies above its origin. For origin y 100 and h -40 the
    // target starts at 60 with height 40, and the centre at 40 within it is y 100 again, the
    // corner to turn about.
    command.dst = {origin.x + std::min(0.0f, w), origin.y + std::min(0.0f, h), std::fabs(w),
                   std::fabs(h)};
    command.center = {-std::min(0.0f, w), -std::min(0.0f, h)};
    command.angle = p.angle;
    command.flipVertical = h < 0;
    frame_.push_back(std::move(command));
}

void SdlRenderer::fillRect(const Rect& local, const Matrix& m, uint32_t color, float alpha) {
    uint8_t a = alphaByte(alpha);
    if (a == 0) return;
    Rect r = m.apply(local);
    float left = std::round(r.x * scale_) / scale_;
    float top = std::round(r.y * scale_) / scale_;
    float right = std::round(r.right() * scale_) / scale_;
    float bottom = std::round(r.bottom() * scale_) / scale_;
    // Unlike a texture, a fill whose edges round to the same pixel is dropped.
    if (right <= left || bottom <= top) return;
    DrawCommand command;
    command.kind = DrawCommand::Kind::Fill;
    command.dst = {left, top, right - left, bottom - top};
    command.clip = currentClip();
    command.color = color & 0xFFFFFF;
    command.alpha = a;
    frame_.push_back(std::move(command));
    ++stats_.drawCalls;
}

// Narrows the current clip and pushes the result. False means nothing is left and nothing was
// pushed, so popClip belongs after a true result only. Edges round inwards, 10.3 to 50.7 becoming
// 11 to 50, while the 0.001 keeps a float error such as 100.0004 from costing a whole unit.
bool SdlRenderer::pushClip(const Rect& renderRect) {
    Rect current = clips_.empty() ? target_ : clips_.back();
    Rect clip = intersection(current, renderRect);
    // Whole render units: SDL clips on integer rectangles.
    float left = std::ceil(clip.x - 0.001f), top = std::ceil(clip.y - 0.001f);
    float right = std::floor(clip.right() + 0.001f), bottom = std::floor(clip.bottom() + 0.001f);
    if (right <= left || bottom <= top) return false;
    clips_.push_back({left, top, right - left, bottom - top});
    return true;
}

void SdlRenderer::popClip() {
    if (!clips_.empty()) clips_.pop_back();
}

// The reference may point into clips_, so it has to be copied before the next push or pop.
const Rect& SdlRenderer::currentClip() const {
    return clips_.empty() ? target_ : clips_.back();
}

bool SdlRenderer::visibleInClip(const Rect& renderRect) const {
    // Ahead of time, pieces outside the stage are made too: they may move in.
    return (preparing_ && !preparingAsShown_) || overlaps(currentClip(), renderRect);
}

// Shape and text textures are left to the cache, as other objects may share their keys. Bitmap
// textures are not shared in that way, so their memos are walked by hand to erase the texture
// first.
void SdlRenderer::sweepMemos() {
    std::erase_if(shapeMemos_, [](const auto& item) { return item.second->owner.expired(); });
    std::erase_if(textMemos_, [](const auto& item) { return item.second->owner.expired(); });
    for (auto it = bitmapMemos_.begin(); it != bitmapMemos_.end();) {
        if (it->second->owner.expired()) {
            cache_.erase(it->second->key); // no other object can use this texture
            it = bitmapMemos_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace tribolan
