/*
 * Finds font files on disk, reads them into memory and opens faces from those bytes at the pixel
 * sizes asked for. open() must succeed first, since it starts SDL_ttf and sets the folders to
 * search; until then font() returns null. On a cache miss font() takes a path from resolve() and
 * the data from fileBytes(), then opens the face and stores it. Failures are remembered at each of
 * these steps too, so a font file that appears later may go unnoticed.
 */
#include "platform/sdl/FontLibrary.h"

#include "platform/log/TraceLog.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tribolan {
namespace {

constexpr const char* kDefaultFamily = "DejaVu Sans";

// An empty file counts as a failure, like one that does not open.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream data;
    data << in.rdbuf();
    out = data.str();
    return !out.empty();
}

} // namespace

FontLibrary::FontLibrary(std::string fontFolder) : configuredFolder_(std::move(fontFolder)) {}

FontLibrary::~FontLibrary() {
    // Faces read from the buffers in bytes_ and belong to SDL_ttf, so they are closed before
    // either goes away. A null font is a remembered failure.
    for (auto& [key, face] : faces_) {
        if (face.font) TTF_CloseFont(face.font);
    }
    faces_.clear();
    if (ttfStarted_) TTF_Quit();
}

bool FontLibrary::open() {
    if (opened_) return open_;
    opened_ = true;
    if (TTF_Init() != 0) {
        TraceLog::write(std::string("Fonts: SDL_ttf did not start: ") + TTF_GetError());
        return false;
    }
    // Kept apart from open_, so that the destructor shuts SDL_ttf down even when no font file is
    // found below.
    ttfStarted_ = true;
    folders_ = candidateFolders(configuredFolder_);
    FaceFile regular = resolve(kDefaultFamily, false, false);
    if (regular.path.empty()) {
        std::string searched;
        for (const auto& folder : folders_)
            searched += (searched.empty() ? "" : ", ") + folder;
        TraceLog::write("Fonts: DejaVuSans.ttf not found (searched " + searched +
                        "); install fonts-dejavu-core or set the font folder");
        return false;
    }
    defaultPath_ = regular.path;
    open_ = true;
    return true;
}

int FontLibrary::pixelSize(float size, float scale) {
    float px = size * scale;
    if (!(px >= 1)) return 1; // also catches NaN
    // The upper limit also keeps infinity away from lround, whose result would be unspecified.
    // Within the limits, size 13 at scale 1.5 is 19.5 and gives 20.
    if (px > 2000) return 2000;
    return static_cast<int>(std::lround(px));
}

TTF_Font* FontLibrary::font(const TextStyle& style, float scale) {
    return font(style.font, style.bold, style.italic, pixelSize(style.size, scale));
}

TTF_Font* FontLibrary::font(const std::string& family, bool bold, bool italic, int pixelSize) {
    if (!open_ || pixelSize <= 0) return nullptr;
    // The key holds the family asked for, not the file found: two unknown families that both fall
    // back to DejaVu Sans get a face each, but share the file's bytes.
    FaceKey key{family, bold, italic, pixelSize};
    auto found = faces_.find(key);
    if (found != faces_.end()) {
        // splice moves the list node without invalidating iterators, so the one stored in the face
        // stays good. The font returned is null if opening it failed before.
        lru_.splice(lru_.begin(), lru_, found->second.lru);
        return found->second.font;
    }

    FaceFile file = resolve(family, bold, italic);
    const std::string* data = file.path.empty() ? nullptr : fileBytes(file.path);
    if (!data) return nullptr;
    // The stream reads the cached bytes in place and takes its size as an int, which is why
    // fileBytes() refuses anything above INT_MAX.
    SDL_RWops* rw = SDL_RWFromConstMem(data->data(), static_cast<int>(data->size()));
    // The argument 1 hands the stream to SDL_ttf, which closes it even when opening fails.
    TTF_Font* opened = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!opened) {
        TraceLog::write("Fonts: cannot open " + file.path + ": " + TTF_GetError());
        // Remembered as missing, so a frame does not retry (and log) again.
        while (faces_.size() >= kMaxOpenFaces)
            closeOldestFace();
        lru_.push_front(key);
        faces_[key] = OpenFace{nullptr, lru_.begin()};
        return nullptr;
    }
    // Only what the file itself lacks is synthesised; a real bold file would otherwise be
    // thickened a second time.
    int synthetic = TTF_STYLE_NORMAL;
    if (file.synthBold) synthetic |= TTF_STYLE_BOLD;
    if (file.synthItalic) synthetic |= TTF_STYLE_ITALIC;
    TTF_SetFontStyle(opened, synthetic);
    // Subpixel positioning keeps widths proportional to the size, so text measured at
    // stage size lines up with the same text rasterised at a larger output scale.
    TTF_SetFontHinting(opened, TTF_HINTING_LIGHT_SUBPIXEL);
    TTF_SetFontKerning(opened, 1);
    // Without a script HarfBuzz shapes without kerning.
    TTF_SetFontScriptName(opened, "Latn");

    // Room is made before the new face goes in, so the new one cannot be the one closed and the
    // count stays within kMaxOpenFaces.
    while (faces_.size() >= kMaxOpenFaces)
        closeOldestFace();
    lru_.push_front(key);
    faces_[key] = OpenFace{opened, lru_.begin()};
    return opened;
}

// Takes the key at the back of lru_ out of both the list and the map, which must hold the same
// keys. A remembered failure fills a place like an open face but has nothing to close.
void FontLibrary::closeOldestFace() {
    if (lru_.empty()) return;
    auto oldest = faces_.find(lru_.back());
    if (oldest != faces_.end()) {
        if (oldest->second.font) TTF_CloseFont(oldest->second.font);
        faces_.erase(oldest);
    }
    lru_.pop_back();
}

std::vector<std::string> FontLibrary::candidateFolders(const std::string& configured) {
    std::vector<std::string> folders;
    if (!configured.empty()) folders.push_back(configured);
    // An empty HOME is skipped like an unset one, as it would yield "/.fonts" at the root. Order
    // matters here: findFile() takes the first hit, so the user's own folders win over the
    // system's.
    if (const char* home = std::getenv("HOME"); home && *home) {
        folders.push_back(std::string(home) + "/.local/share/fonts");
        folders.push_back(std::string(home) + "/.fonts");
    }
    for (const char* folder : {
             "/usr/share/fonts/truetype/dejavu",   // Debian, Ubuntu
             "/usr/share/fonts/dejavu-sans-fonts", // Fedora
             "/usr/share/fonts/dejavu",            // openSUSE, Alpine
             "/usr/share/fonts/TTF",               // Arch
             "/usr/share/fonts/truetype", "/usr/local/share/fonts",
             "/usr/local/share/fonts/dejavu", // FreeBSD
             "/usr/share/fonts",
             "/Library/Fonts", // macOS
             "/System/Library/Fonts",
             "C:/Windows/Fonts", // Windows
             "/system/fonts",    // Android
         }) {
        folders.emplace_back(folder);
    }
    if (const char* windir = std::getenv("WINDIR"); windir && *windir) {
        folders.push_back(std::string(windir) + "/Fonts");
    }
    return folders;
}

std::vector<std::string> FontLibrary::fileNames(const std::string& family, bool bold, bool italic) {
    std::string base;
    for (char c : family) {
        // "DejaVu Sans" becomes "DejaVuSans", and in bold "DejaVuSans-Bold.ttf". A family of
        // blanks alone ends up empty and gets the default name.
        if (c != ' ') base += c;
    }
    if (base.empty()) base = "DejaVuSans";
    if (bold && italic) return {base + "-BoldOblique.ttf", base + "-BoldItalic.ttf"};
    if (bold) return {base + "-Bold.ttf"};
    if (italic) return {base + "-Oblique.ttf", base + "-Italic.ttf"};
    return {base + ".ttf"};
}

FontLibrary::FaceFile FontLibrary::resolve(const std::string& family, bool bold, bool italic) {
    // Both separators are written whatever the style, so bold ("DejaVu Sans|b|") and italic
    // ("DejaVu Sans||i") cannot share an entry.
    std::string cacheKey = family + (bold ? "|b" : "|") + (italic ? "|i" : "|");
    if (auto it = resolved_.find(cacheKey); it != resolved_.end()) return it->second;

    FaceFile result;
    // The asked family first (with a synthetic style if need be), then the default one.
    std::vector<std::string> families{family};
    if (family != kDefaultFamily) families.emplace_back(kDefaultFamily);
    // The closest style comes first, and a real bold file is preferred to a real italic one. All
    // four are tried for one family before the next, so the asked family's regular file wins over
    // the default family's bold.
    const std::pair<bool, bool> variants[] = {
        {bold, italic}, {bold, false}, {false, italic}, {false, false}};
    for (const auto& fam : families) {
        for (const auto& [b, i] : variants) {
            if (b != bold && !bold) continue;
            if (i != italic && !italic) continue;
            for (const auto& name : fileNames(fam, b, i)) {
                std::string path = findFile(name);
                if (path.empty()) continue;
                // If bold italic is asked for and only the bold file exists, b is true and i is
                // false: bold comes from the file and italic is synthesised.
                result = FaceFile{path, bold && !b, italic && !i};
                resolved_[cacheKey] = result;
                return result;
            }
        }
    }
    // The empty path is stored as well, so the folders are not searched again for this style.
    resolved_[cacheKey] = result;
    return result;
}

std::string FontLibrary::findFile(const std::string& fileName) const {
    std::error_code ec;
    for (const auto& folder : folders_) {
        std::filesystem::path path = std::filesystem::path(folder) / fileName;
        // With the error code a folder that is missing or cannot be read gives false and the
        // search goes on, where the other overload would throw. Subfolders are not entered.
        if (std::filesystem::is_regular_file(path, ec)) return path.string();
    }
    return {};
}

const std::string* FontLibrary::fileBytes(const std::string& path) {
    auto it = bytes_.find(path);
    // This is null when an earlier read of the path failed.
    if (it != bytes_.end()) return it->second.get();
    auto data = std::make_unique<std::string>();
    if (!readFile(path, *data) || data->size() > static_cast<size_t>(INT_MAX)) {
        TraceLog::write("Fonts: cannot read " + path);
        bytes_[path] = nullptr; // not tried again
        return nullptr;
    }
    // FreeType reads the face lazily from this buffer: it lives as long as the library.
    return (bytes_[path] = std::move(data)).get();
}

} // namespace tribolan
