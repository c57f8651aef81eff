/*
 * Turns the JSON text of style sheets and symbol files into a StyleSheet and a list of SymbolDef,
 * checking keys, types and ranges on the way. The two LayoutParser methods at the end are the
 * entry points: they parse the text, then hand each nested object down through helpers that
 * recurse for children. A Context copied at each level carries the error list and the current
 * position, so problems are recorded with their place and parsing goes on. Reader helpers return
 * an empty optional both for a missing key and for a value already reported. The style sheet has
 * to be filled before symbols are parsed, because colours and text styles are resolved
 * immediately.
 */
#include "platform/layout/LayoutParser.h"
#include "platform/files/FileText.h"

#include "platform/layout/StyleSheet.h"
#include "platform/media/ImageDecoder.h"
#include "platform/sdl/SvgDocument.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace tribolan {
namespace {

using json = nlohmann::json;

/// Where the parser is, for messages.
struct Context {
    // A reference, so copies of a Context made for nested levels still append to the same list.
    // This is also why error() can be const.
    std::vector<LayoutError>& errors;
    // May be null: then colours must be written as hex, text starts from a plain TextStyle, named
    // text styles are reported as unknown and SVG text keeps its palette placeholders.
    const StyleSheet* sheet = nullptr;
    // Base for files named by instances: SVG art is read from its svg subfolder, images directly
    // from it.
    std::string folder;
    std::string file;
    std::string symbol;
    std::string where; ///< "instance 'btOk'", "track 'door'"...

    // Prefixes the message with the position when there is one: with where set to "instance
    // 'btOk'" the text becomes "instance 'btOk': missing 'type'". At file or symbol level where is
    // empty and the message stands alone.
    void error(const std::string& message) const {
        errors.push_back({file, symbol, where.empty() ? message : where + ": " + message});
    }
};

// Words the actual JSON type for the end of a message, as in "'x' must be a number, not a string".
// Null is what remains once the other JSON types have been ruled out.
std::string kindOf(const json& value) {
    if (value.is_number()) return "a number";
    if (value.is_boolean()) return "true/false";
    if (value.is_string()) return "a string";
    if (value.is_array()) return "an array";
    if (value.is_object()) return "an object";
    return "null";
}

/// Keys whose name starts with "_" are notes for people and are skipped.
bool isNote(const std::string& key) {
    return !key.empty() && key[0] == '_';
}

// Reports misspelt or misplaced keys without stopping: a "widht" is reported here, and the reader
// of "width" then simply finds nothing. The allowed set has to match the keys the calling code
// reads, or a valid key would be reported as unknown.
void checkKeys(const json& object, const std::set<std::string>& allowed, const Context& ctx) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!allowed.count(it.key()) && !isNote(it.key())) {
            ctx.error("unknown key '" + it.key() + "'");
        }
    }
}

// Returns a pointer into the given object, valid while that object lives unchanged. A key whose
// value is JSON null still gives a non-null pointer, so it counts as present and the typed readers
// report it as the wrong type.
const json* member(const json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Absent gives nothing silently; a wrong type gives nothing plus an error. Callers that require
// the key therefore test the key's presence with member() before reporting it missing, so one
// mistake doesn't yield two messages. Whole and fractional numbers are both accepted. The other
// typed readers below follow the same contract.
std::optional<float> number(const json& object, const char* key, const Context& ctx) {
    const json* value = member(object, key);
    if (!value) return std::nullopt;
    if (!value->is_number()) {
        ctx.error("'" + std::string(key) + "' must be a number, not " + kindOf(*value));
        return std::nullopt;
    }
    return value->get<float>();
}

// Requires the JSON value to be written as an integer: 3 passes, but 3.0 is stored as a
// floating-point number and is refused. A value below min is reported and dropped, not raised to
// min, so the caller's own default applies.
std::optional<int> integer(const json& object, const char* key, int min, const Context& ctx) {
    const json* value = member(object, key);
    if (!value) return std::nullopt;
    if (!value->is_number_integer()) {
        ctx.error("'" + std::string(key) + "' must be a whole number, not " + kindOf(*value));
        return std::nullopt;
    }
    int n = value->get<int>();
    if (n < min) {
        ctx.error("'" + std::string(key) + "' must be at least " + std::to_string(min));
        return std::nullopt;
    }
    return n;
}

// Accepts the JSON literals alone; 0, 1 and "true" are reported as wrong types.
std::optional<bool> boolean(const json& object, const char* key, const Context& ctx) {
    const json* value = member(object, key);
    if (!value) return std::nullopt;
    if (!value->is_boolean()) {
        ctx.error("'" + std::string(key) + "' must be true or false, not " + kindOf(*value));
        return std::nullopt;
    }
    return value->get<bool>();
}

// An empty string is a value like others and is returned as such, so callers for whom it is
// meaningless have to test for it.
std::optional<std::string> string(const json& object, const char* key, const Context& ctx) {
    const json* value = member(object, key);
    if (!value) return std::nullopt;
    if (!value->is_string()) {
        ctx.error("'" + std::string(key) + "' must be a string, not " + kindOf(*value));
        return std::nullopt;
    }
    return value->get<std::string>();
}

/// A colour value: a palette name or "#RRGGBB"; "none" gives nothing without an error.
std::optional<uint32_t> color(const json& object, const char* key, const Context& ctx,
                              bool* none = nullptr) {
    // A non-string colour has already been reported by string(), so the empty return needs no
    // second message.
    auto text = string(object, key, ctx);
    if (!text) return std::nullopt;
    if (*text == "none") {
        if (none) *none = true;
        return std::nullopt;
    }
    // With a sheet the lookup goes through the palette, so the colours must have been added to it
    // by now. A name defined later would be reported as unknown here.
    auto value = ctx.sheet ? ctx.sheet->color(*text) : StyleSheet::parseHex(*text);
    if (!value) {
        ctx.error("'" + std::string(key) + "': unknown colour '" + *text +
                  "' (a palette name or #RRGGBB)");
    }
    return value;
}

// Maps a word to an enum value by exact, case-sensitive comparison. The names are gathered while
// searching, so after a failed search the list is complete: "middle" for align gives "'align':
// 'middle' is not one of left, center, right". Callers name T explicitly because it can't be
// deduced from a braced list.
template <class T>
std::optional<T> choice(const json& object, const char* key,
                        const std::vector<std::pair<const char*, T>>& options, const Context& ctx) {
    auto text = string(object, key, ctx);
    if (!text) return std::nullopt;
    std::string names;
    for (const auto& [name, value] : options) {
        if (*text == name) return value;
        names += (names.empty() ? "" : ", ") + std::string(name);
    }
    ctx.error("'" + std::string(key) + "': '" + *text + "' is not one of " + names);
    return std::nullopt;
}

/// Parses JSON (comments allowed); reports a syntax error with its line and column.
std::optional<json> parseJson(const std::string& text, const Context& ctx) {
    try {
        // The arguments after the text are: no callback, throw on errors, and skip comments.
        // Throwing is what provides the position text used in the message below.
        return json::parse(text, nullptr, true, true);
    } catch (const json::parse_error& e) {
        std::string what = e.what();
        // Drop the "[json.exception.parse_error.101] " prefix: the rest says it all.
        if (auto close = what.find("] ");
            what.rfind("[json", 0) == 0 && close != std::string::npos) {
            // Moves past the two characters "] " so that the message starts at the description
            // itself.
            what = what.substr(close + 2);
        }
        ctx.error("not valid JSON: " + what);
    } catch (const std::exception& e) {
        // Catches the remaining standard exceptions too, so a failed parse reaches the caller as
        // an empty result.
        ctx.error(std::string("not valid JSON: ") + e.what());
    }
    return std::nullopt;
}

// Keys accepted on every instance type. parseInstance reads their values before it branches on the
// type, except for "type" itself, which selects the branch. A new common property has to be added
// both here and there.
const std::set<std::string> kCommonKeys = {
    "name",         "type",          "x",         "y",     "scaleX",
    "scaleY",       "scale",         "rotation",  "alpha", "visible",
    "mouseEnabled", "mouseChildren", "buttonMode"};

// Builds the allowed set for one instance type on a copy, leaving the shared set unchanged.
std::set<std::string> withCommon(std::initializer_list<const char*> keys) {
    std::set<std::string> all = kCommonKeys;
    for (const char* k : keys)
        all.insert(k);
    return all;
}

// Declared early because parsing is mutually recursive: parseChildren calls parseInstance, which
// calls parseChildren again for groups. The Context is taken by value, so each level has its own
// position.
void parseInstance(const json& object, InstanceDef& def, Context ctx);

/// width and height, either given or taken from the picture's own size (keeping its
/// aspect when only one is given).
void sizeFrom(InstanceDef& def, std::optional<SvgSize> own, const Context& ctx) {
    // Explicit sizes win and may distort the picture; its own size is then not consulted, so art
    // without one is accepted.
    if (def.width && def.height) return;
    // The test for zero or negative sizes also protects the divisions below.
    if (!own || own->width <= 0 || own->height <= 0) {
        if (!def.width || !def.height) {
            ctx.error("needs 'width' and 'height' (the picture has no size of its own)");
        }
        return;
    }
    // Scales the missing side by the picture's aspect. For art of 200 by 100, a width of 50 gives
    // a height of 50 * 100 / 200 = 25, and a height of 50 gives a width of 50 * 200 / 100 = 100.
    if (def.width) {
        def.height = *def.width * own->height / own->width;
    } else if (def.height) {
        def.width = *def.height * own->width / own->height;
    } else {
        def.width = own->width;
        def.height = own->height;
    }
}

// Reads the fill and stroke of rects and ellipses. Each pair works alike: the colour decides
// whether the paint is set, and its alpha or width defaults to 1 when the colour is given alone.
void parseShapePaint(const json& object, InstanceDef& def, const Context& ctx) {
    bool noFill = false;
    auto fill = color(object, "fill", ctx, &noFill);
    auto fillAlpha = number(object, "fillAlpha", ctx);
    if (fill) {
        def.fill = *fill;
        def.fillAlpha = fillAlpha.value_or(1);
    } else if (fillAlpha && !noFill && !member(object, "fill")) {
        ctx.error("'fillAlpha' without 'fill'");
    }
    bool noStroke = false;
    auto stroke = color(object, "stroke", ctx, &noStroke);
    auto strokeWidth = number(object, "strokeWidth", ctx);
    if (stroke) {
        def.stroke = *stroke;
        def.strokeWidth = strokeWidth.value_or(1);
    } else if (strokeWidth && !noStroke && !member(object, "stroke")) {
        ctx.error("'strokeWidth' without 'stroke'");
    }
}

// Resolves the text style in layers: the sheet's default, then the named style, then single keys
// on the instance. With a named style of size 20 and bold, an instance that adds "size": 14 ends
// up at 14 and still bold.
void parseText(const json& object, InstanceDef& def, const Context& ctx) {
    def.text = string(object, "text", ctx).value_or("");
    def.style = ctx.sheet ? ctx.sheet->defaultTextStyle() : TextStyle{};
    if (auto name = string(object, "style", ctx)) {
        const TextStyle* named = ctx.sheet ? ctx.sheet->textStyle(*name) : nullptr;
        if (named) {
            // Replaces the whole default style, so this must come before the single overrides
            // below, which it would otherwise wipe out. An unknown name leaves the default in
            // place.
            def.style = *named;
        } else {
            ctx.error("unknown text style '" + *name + "'");
        }
    }
    if (auto size = number(object, "size", ctx)) {
        if (*size > 0) {
            def.style.size = *size;
        } else {
            ctx.error("'size' must be above 0");
        }
    }
    if (auto c = color(object, "color", ctx)) def.style.color = *c;
    if (auto bold = boolean(object, "bold", ctx)) def.style.bold = *bold;
    if (auto italic = boolean(object, "italic", ctx)) def.style.italic = *italic;
    if (auto font = string(object, "font", ctx)) def.style.font = *font;
    if (auto leading = number(object, "leading", ctx)) def.style.leading = *leading;
    if (auto align = choice<TextAlign>(
            object, "align",
            {{"left", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right}},
            ctx)) {
        def.style.align = *align;
    }
    if (auto autoSize = choice<AutoSize>(object, "autoSize",
                                         {{"none", AutoSize::None},
                                          {"left", AutoSize::Left},
                                          {"center", AutoSize::Center},
                                          {"right", AutoSize::Right}},
                                         ctx)) {
        def.autoSize = *autoSize;
    }
    // These settings aren't part of a TextStyle, so their fallbacks are fixed here. A missing or
    // mistyped key gives the same default.
    def.wordWrap = boolean(object, "wordWrap", ctx).value_or(false);
    def.multiline = boolean(object, "multiline", ctx).value_or(true);
    def.input = boolean(object, "input", ctx).value_or(false);
    def.password = boolean(object, "password", ctx).value_or(false);
    // Negative limits are reported and become 0, the same value as when the key is absent.
    def.maxChars = integer(object, "maxChars", 0, ctx).value_or(0);
}

// Appends one definition per array element in array order, including elements that had errors, so
// one bad child doesn't shift or remove its siblings. Something that isn't an array leaves the
// output untouched.
void parseChildren(const json& array, std::vector<InstanceDef>& out, const Context& parent) {
    if (!array.is_array()) {
        parent.error("'children' must be an array, not " + kindOf(array));
        return;
    }
    std::set<std::string> names;
    for (size_t i = 0; i < array.size(); ++i) {
        // A fresh copy for each child keeps its label out of the messages of the next sibling and
        // of the parent.
        Context ctx = parent;
        std::string prefix = parent.where.empty() ? "" : parent.where + " > ";
        const json& item = array[i];
        // Position label for children without a usable name, counted from 1. Nested labels are
        // chained, giving for example "instance 'panel' > instance #2". The label is worked out
        // before parsing so that errors inside the child already carry it.
        std::string label = "instance #" + std::to_string(i + 1);
        if (item.is_object()) {
            if (auto it = item.find("name"); it != item.end() && it->is_string()) {
                label = "instance '" + it->get<std::string>() + "'";
            }
        }
        ctx.where = prefix + label;
        InstanceDef def;
        parseInstance(item, def, ctx);
        // Unnamed children may repeat freely. A duplicate is reported but still kept. Names are
        // compared among direct siblings only, so children of different groups can share one.
        if (!def.name.empty() && !names.insert(def.name).second) {
            ctx.error("a sibling already has the name '" + def.name + "'");
        }
        out.push_back(std::move(def));
    }
}

// Fills def in three steps: find the type, read the properties common to the types, then check and
// read those of the one type. Errors are recorded and reading continues where it can, so the
// caller may receive a partly filled definition.
void parseInstance(const json& object, InstanceDef& def, Context ctx) {
    if (!object.is_object()) {
        ctx.error("an instance must be an object, not " + kindOf(object));
        return;
    }
    std::string type;
    if (auto t = string(object, "type", ctx)) {
        type = *t;
    } else if (member(object, "symbol")) {
        type = "symbol";
    } else if (!member(object, "type")) {
        ctx.error("missing 'type'");
        return;
    } else {
        // Here "type" is present but isn't a string, which string() has reported; without a type
        // the rest can't be checked.
        return;
    }

    def.name = string(object, "name", ctx).value_or("");
    // Placement values stay optional, so a property left out remains distinguishable from one set
    // to 0 or false.
    def.x = number(object, "x", ctx);
    def.y = number(object, "y", ctx);
    // The common scale goes first so that a single axis can override it: "scale": 2 with "scaleY":
    // 3 gives 2 across and 3 down. Reversing the order would lose the axis value.
    if (auto scale = number(object, "scale", ctx)) def.scaleX = def.scaleY = *scale;
    if (auto sx = number(object, "scaleX", ctx)) def.scaleX = *sx;
    if (auto sy = number(object, "scaleY", ctx)) def.scaleY = *sy;
    def.rotation = number(object, "rotation", ctx);
    def.alpha = number(object, "alpha", ctx);
    def.visible = boolean(object, "visible", ctx);
    def.mouseEnabled = boolean(object, "mouseEnabled", ctx);
    def.mouseChildren = boolean(object, "mouseChildren", ctx);
    def.buttonMode = boolean(object, "buttonMode", ctx);

    // Reports mouseChildren on types that take no children, even when it is false. It looks at the
    // value already stored in def, so it has to run after the common properties are read.
    auto noChildren = [&] {
        if (def.mouseChildren) {
            ctx.error("'mouseChildren' is only for symbols, groups and scroll panes");
        }
    };

    if (type == "symbol") {
        def.type = InstanceType::Symbol;
        checkKeys(object, withCommon({"symbol", "texts"}), ctx);
        auto symbol = string(object, "symbol", ctx);
        if (!symbol || symbol->empty()) {
            // A value of the wrong type was reported by string(); this message is for a missing
            // key, as with an explicit "type": "symbol" alone.
            if (!member(object, "symbol")) ctx.error("missing 'symbol' (the class name)");
        } else {
            // Stored as a name without checking that such a symbol exists, since it may be defined
            // in a file that is read later.
            def.symbol = *symbol;
        }
        if (const json* texts = member(object, "texts")) {
            if (!texts->is_object()) {
                ctx.error("'texts' must be an object of name: text, not " + kindOf(*texts));
            } else {
                for (auto it = texts->begin(); it != texts->end(); ++it) {
                    if (!it->is_string()) {
                        ctx.error("'texts': the text of '" + it.key() + "' must be a string");
                        // Skips just this entry; the other texts are still kept.
                        continue;
                    }
                    def.texts.emplace_back(it.key(), it->get<std::string>());
                }
            }
        }
    } else if (type == "group") {
        def.type = InstanceType::Group;
        checkKeys(object, withCommon({"children"}), ctx);
        if (const json* children = member(object, "children")) {
            parseChildren(*children, def.children, ctx);
        }
    } else if (type == "rect" || type == "ellipse") {
        bool rect = type == "rect";
        def.type = rect ? InstanceType::Rect : InstanceType::Ellipse;
        if (rect) {
            checkKeys(object,
                      withCommon({"width", "height", "radius", "fill", "fillAlpha", "stroke",
                                  "strokeWidth"}),
                      ctx);
        } else {
            checkKeys(object,
                      withCommon({"width", "height", "fill", "fillAlpha", "stroke", "strokeWidth"}),
                      ctx);
        }
        noChildren();
        def.width = number(object, "width", ctx);
        def.height = number(object, "height", ctx);
        // A shape has no size of its own to fall back on, so both sides are required, unlike for
        // svg and image.
        if (!def.width || !def.height) ctx.error("needs 'width' and 'height'");
        if (rect) def.radius = number(object, "radius", ctx).value_or(0);
        parseShapePaint(object, def, ctx);
    } else if (type == "svg") {
        def.type = InstanceType::Svg;
        checkKeys(object, withCommon({"width", "height", "svg", "file"}), ctx);
        noChildren();
        def.width = number(object, "width", ctx);
        def.height = number(object, "height", ctx);
        auto inlineSvg = string(object, "svg", ctx);
        auto file = string(object, "file", ctx);
        std::string text;
        if (inlineSvg && file) {
            ctx.error("give either 'svg' or 'file', not both");
        } else if (inlineSvg) {
            text = *inlineSvg;
        } else if (file) {
            std::filesystem::path path = std::filesystem::path(ctx.folder) / "svg" / *file;
            if (!FileText::read(path, text)) ctx.error("cannot read svg/" + *file);
        } else if (!member(object, "svg") && !member(object, "file")) {
            ctx.error("needs 'svg' (the SVG text) or 'file' (a file under svg/)");
        }
        if (!text.empty()) {
            std::vector<std::string> unknown;
            // Palette placeholders are filled in first, so the checks and the size lookup below
            // work on the final SVG text. Names the palette doesn't know are collected and
            // reported one by one.
            def.svg = ctx.sheet ? ctx.sheet->substitutePalette(text, &unknown) : text;
            for (const auto& name : unknown)
                ctx.error("unknown palette colour '{" + name + "}'");
            if (!ImageDecoder::isSvg(def.svg)) ctx.error("the SVG text has no <svg> element");
            sizeFrom(def, SvgDocument::naturalSize(def.svg), ctx);
        }
    } else if (type == "image") {
        def.type = InstanceType::Image;
        checkKeys(object, withCommon({"file", "width", "height"}), ctx);
        noChildren();
        def.width = number(object, "width", ctx);
        def.height = number(object, "height", ctx);
        auto file = string(object, "file", ctx);
        if (!file) {
            if (!member(object, "file")) ctx.error("needs 'file' (a picture in the layout folder)");
        } else if (!FileText::read(std::filesystem::path(ctx.folder) / *file, def.imageBytes)) {
            ctx.error("cannot read the picture '" + *file + "'");
        } else if (auto size = ImageDecoder::probe(def.imageBytes)) {
            sizeFrom(def,
                     SvgSize{static_cast<float>(size->width), static_cast<float>(size->height)},
                     ctx);
        } else {
            ctx.error("the picture '" + *file + "' cannot be decoded");
        }
    } else if (type == "text") {
        def.type = InstanceType::Text;
        checkKeys(object,
                  withCommon({"text", "style", "size", "color", "bold", "italic", "font", "align",
                              "leading", "width", "height", "autoSize", "wordWrap", "multiline",
                              "input", "password", "maxChars"}),
                  ctx);
        noChildren();
        def.width = number(object, "width", ctx);
        def.height = number(object, "height", ctx);
        parseText(object, def, ctx);
        // Checked after parseText, which is what sets wordWrap.
        if (def.wordWrap && !def.width) ctx.error("'wordWrap' needs a 'width' to wrap at");
    } else if (type == "scrollpane") {
        def.type = InstanceType::ScrollPane;
        checkKeys(object, withCommon({"width", "height", "content"}), ctx);
        def.width = number(object, "width", ctx);
        def.height = number(object, "height", ctx);
        if (!def.width || !def.height) ctx.error("needs 'width' and 'height'");
        if (const json* content = member(object, "content")) {
            // The content is one instance, not an array, so it gets its own position label instead
            // of going through parseChildren. It becomes the pane's single child; a pane without
            // content has none.
            Context inner = ctx;
            inner.where = ctx.where + " > content";
            InstanceDef contentDef;
            parseInstance(*content, contentDef, inner);
            def.children.push_back(std::move(contentDef));
        }
    } else {
        // def keeps its default type here, and the properties read so far remain.
        ctx.error("unknown type '" + type +
                  "' (symbol, group, rect, ellipse, svg, image, text, scrollpane)");
    }
}

// Reads the keyframes of one child. Those without a valid, unused frame within 1 to frames are
// dropped; the rest are returned in file order, not sorted. A bad value in another field leaves
// that field at its fallback and keeps the keyframe.
std::vector<Keyframe> parseTrack(const json& array, int frames, const Context& ctx) {
    std::vector<Keyframe> keys;
    if (!array.is_array()) {
        ctx.error("a track must be an array of keyframes, not " + kindOf(array));
        return keys;
    }
    std::set<int> seen;
    for (size_t i = 0; i < array.size(); ++i) {
        Context kctx = ctx;
        kctx.where = ctx.where + " keyframe #" + std::to_string(i + 1);
        const json& object = array[i];
        if (!object.is_object()) {
            kctx.error("a keyframe must be an object, not " + kindOf(object));
            continue;
        }
        checkKeys(object,
                  {"frame", "x", "y", "scaleX", "scaleY", "scale", "rotation", "alpha", "visible",
                   "childFrame", "tween", "ease"},
                  kctx);
        Keyframe key;
        auto frame = integer(object, "frame", 1, kctx);
        if (!frame) {
            if (!member(object, "frame")) kctx.error("missing 'frame'");
            continue;
        }
        // With 10 frames, a key at 10 is accepted and one at 12 is dropped. The upper limit is the
        // frame count of the symbol that owns the track.
        if (*frame > frames) {
            kctx.error("frame " + std::to_string(*frame) + " is past the last frame (" +
                       std::to_string(frames) + ")");
            continue;
        }
        // The first keyframe at a frame wins. Frames are recorded after the range check, so
        // rejected ones don't count as used.
        if (!seen.insert(*frame).second) {
            kctx.error("a second keyframe at frame " + std::to_string(*frame));
            continue;
        }
        key.frame = *frame;
        key.x = number(object, "x", kctx);
        key.y = number(object, "y", kctx);
        if (auto scale = number(object, "scale", kctx)) key.scaleX = key.scaleY = *scale;
        if (auto sx = number(object, "scaleX", kctx)) key.scaleX = *sx;
        if (auto sy = number(object, "scaleY", kctx)) key.scaleY = *sy;
        key.rotation = number(object, "rotation", kctx);
        key.alpha = number(object, "alpha", kctx);
        key.visible = boolean(object, "visible", kctx);
        // Checked against the lower bound alone: the limit passed to this function belongs to the
        // owning symbol, not to the child.
        key.childFrame = integer(object, "childFrame", 1, kctx);
        key.tween = boolean(object, "tween", kctx).value_or(false);
        key.ease = choice<Ease>(object, "ease",
                                {{"linear", Ease::Linear},
                                 {"in", Ease::In},
                                 {"out", Ease::Out},
                                 {"inOut", Ease::InOut}},
                                kctx)
                       .value_or(Ease::Linear);
        keys.push_back(key);
    }
    return keys;
}

// Parses one symbol in an order that matters: the kind sets the default frame count, the frame
// count bounds labels and tracks, and the children have to exist before track names are matched to
// them. Even a malformed symbol comes back with its class name and file.
SymbolDef parseSymbol(const std::string& className, const json& object, Context ctx) {
    SymbolDef def;
    def.className = className;
    def.file = ctx.file;
    if (!object.is_object()) {
        ctx.error("a symbol must be an object, not " + kindOf(object));
        return def;
    }
    checkKeys(object, {"kind", "frames", "labels", "stop", "children", "tracks"}, ctx);
    def.kind = choice<SymbolKind>(object, "kind",
                                  {{"container", SymbolKind::Container},
                                   {"clip", SymbolKind::Clip},
                                   {"button", SymbolKind::Button}},
                                  ctx)
                   .value_or(SymbolKind::Container);
    bool timeline = def.kind != SymbolKind::Container;
    // Defaults before the "frames" key is read: 3 for a button, 1 otherwise. A missing or invalid
    // "frames" leaves this in force.
    def.frames = def.kind == SymbolKind::Button ? 3 : 1;
    if (auto frames = integer(object, "frames", 1, ctx)) def.frames = *frames;
    def.stop = boolean(object, "stop", ctx).value_or(false);
    // Each timeline key on a plain container is reported separately. The values are still read, so
    // mistakes inside them show up in the same run.
    if (!timeline) {
        for (const char* key : {"frames", "labels", "stop", "tracks"}) {
            if (member(object, key)) {
                ctx.error("'" + std::string(key) +
                          "' needs a timeline: set \"kind\": \"clip\" (or \"button\")");
            }
        }
    }

    if (const json* children = member(object, "children")) {
        parseChildren(*children, def.children, ctx);
    }

    if (const json* labels = member(object, "labels")) {
        if (!labels->is_object()) {
            ctx.error("'labels' must be an object of label: frame, not " + kindOf(*labels));
        } else {
            for (auto it = labels->begin(); it != labels->end(); ++it) {
                // The type test has to come first: get<int>() throws on a string, and the
                // short-circuit keeps it from being reached. With 5 frames, labels at 1 and 5 pass
                // while 0 and 6 are reported and skipped.
                if (!it->is_number_integer() || it->get<int>() < 1 || it->get<int>() > def.frames) {
                    ctx.error("label '" + it.key() + "' must be a frame from 1 to " +
                              std::to_string(def.frames));
                    continue;
                }
                def.labels.emplace_back(it.key(), it->get<int>());
            }
        }
    }

    if (const json* tracks = member(object, "tracks")) {
        if (!tracks->is_object()) {
            ctx.error("'tracks' must be an object of instance name: keyframes, not " +
                      kindOf(*tracks));
        } else {
            for (auto it = tracks->begin(); it != tracks->end(); ++it) {
                Context tctx = ctx;
                tctx.where = "track '" + it.key() + "'";
                bool found = false;
                // Looks at direct children only; an instance nested inside a group can't be the
                // target of this symbol's track.
                for (const auto& child : def.children)
                    found = found || child.name == it.key();
                if (!found) {
                    tctx.error("the symbol has no child instance named '" + it.key() + "'");
                }
                // Parsed even when no child matches, so errors in the keyframes are reported as
                // well. Tracks that end up without a usable keyframe are left out.
                auto keys = parseTrack(*it, def.frames, tctx);
                if (!keys.empty()) def.tracks.emplace_back(it.key(), std::move(keys));
            }
        }
    }
    return def;
}

} // namespace

// The folder isn't accessed here; it is used when a symbol names an SVG file or picture.
LayoutParser::LayoutParser(std::string folder, std::vector<LayoutError>& errors)
    : folder_(std::move(folder)), errors_(errors) {}

// Adds to the given sheet without clearing it. Text that isn't valid JSON or isn't an object
// leaves the sheet unchanged; otherwise the valid entries are stored and the faulty ones reported.
void LayoutParser::parseStyleSheet(const std::string& text, const std::string& file,
                                   StyleSheet& sheet) {
    // The context points at the very sheet being filled, so colours stored below can be looked up
    // by the text styles after them. The two empty strings are the symbol and the position, which
    // don't apply at file level.
    Context ctx{errors_, &sheet, folder_, file, "", ""};
    auto root = parseJson(text, ctx);
    if (!root) return;
    if (!root->is_object()) {
        ctx.error("the style sheet must be an object with \"colors\" and \"textStyles\"");
        return;
    }
    checkKeys(*root, {"colors", "textStyles"}, ctx);

    // Must run before the text styles, whose "color" may name a palette entry. It works wherever
    // the two sections stand in the file.
    if (const json* colors = member(*root, "colors")) {
        if (!colors->is_object()) {
            ctx.error("'colors' must be an object of name: \"#RRGGBB\"");
        } else {
            for (auto it = colors->begin(); it != colors->end(); ++it) {
                // Palette values have to be hex; one entry can't refer to another by name. The
                // type test guards the string conversion, which would throw on other types.
                auto value =
                    it->is_string() ? StyleSheet::parseHex(it->get<std::string>()) : std::nullopt;
                if (!value) {
                    ctx.error("colour '" + it.key() + "' must be \"#RRGGBB\"");
                    continue;
                }
                sheet.setColor(it.key(), *value);
            }
        }
    }

    if (const json* styles = member(*root, "textStyles")) {
        if (!styles->is_object()) {
            ctx.error("'textStyles' must be an object of name: style");
            return;
        }
        for (auto it = styles->begin(); it != styles->end(); ++it) {
            Context sctx = ctx;
            sctx.where = "text style '" + it.key() + "'";
            const json& object = *it;
            if (!object.is_object()) {
                sctx.error("must be an object, not " + kindOf(object));
                continue;
            }
            checkKeys(object, {"font", "bold", "italic", "size", "color", "align", "leading"},
                      sctx);
            // Starts from a plain TextStyle, not from the sheet's default style, so keys left out
            // take the values built into TextStyle.
            TextStyle style;
            if (auto font = string(object, "font", sctx)) style.font = *font;
            if (auto bold = boolean(object, "bold", sctx)) style.bold = *bold;
            if (auto italic = boolean(object, "italic", sctx)) style.italic = *italic;
            if (auto size = number(object, "size", sctx)) {
                if (*size > 0) {
                    style.size = *size;
                } else {
                    sctx.error("'size' must be above 0");
                }
            }
            if (auto c = color(object, "color", sctx)) style.color = *c;
            if (auto leading = number(object, "leading", sctx)) style.leading = *leading;
            if (auto align = choice<TextAlign>(object, "align",
                                               {{"left", TextAlign::Left},
                                                {"center", TextAlign::Center},
                                                {"right", TextAlign::Right}},
                                               sctx)) {
                style.align = *align;
            }
            // Stored even when some of its keys were faulty, so instances using the style aren't
            // also reported for an unknown name.
            sheet.setTextStyle(it.key(), style);
        }
    }
}

// Returns the symbols of one file, including those with errors inside. The result is empty when
// the file as a whole is unusable. The sheet is only read, and its colours and styles are copied
// into the definitions, so later changes to it don't reach symbols already parsed.
std::vector<SymbolDef> LayoutParser::parseSymbols(const std::string& text, const std::string& file,
                                                  const StyleSheet& sheet) {
    std::vector<SymbolDef> symbols;
    Context ctx{errors_, &sheet, folder_, file, "", ""};
    auto root = parseJson(text, ctx);
    if (!root) return symbols;
    if (!root->is_object()) {
        ctx.error("a symbol file must be an object: { \"symbols\": { ... } }");
        return symbols;
    }
    checkKeys(*root, {"symbols"}, ctx);
    const json* all = member(*root, "symbols");
    if (!all) {
        ctx.error("missing \"symbols\"");
        return symbols;
    }
    if (!all->is_object()) {
        ctx.error("'symbols' must be an object of class name: symbol");
        return symbols;
    }
    for (auto it = all->begin(); it != all->end(); ++it) {
        // Copied per symbol so that its class name appears in its own messages and not in those of
        // the next one.
        Context sctx = ctx;
        sctx.symbol = it.key();
        if (it.key().empty()) {
            sctx.error("a symbol needs a class name");
            continue;
        }
        symbols.push_back(parseSymbol(it.key(), *it, sctx));
    }
    return symbols;
}

} // namespace tribolan
