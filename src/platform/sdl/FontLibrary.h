#pragma once
// FontLibrary: the game's TrueType faces. It looks for the DejaVu files in a folder
// given by setting and then in the usual font folders of each platform (no
// fontconfig), keeps each file's bytes in memory once read, and opens one TTF_Font
// per (family, bold, italic, pixel size) on first use. Every face gets the Latin
// script for HarfBuzz, so kerning applies. Open faces are kept in a bounded cache,
// the least recently used closed first. A family it cannot find falls back to
// DejaVu Sans; a missing bold or oblique file falls back to the regular file with
// SDL_ttf's synthetic style.
//
// Text is measured at pixel size = style size; the renderer asks for size x output
// scale so that text stays crisp on a stretched stage.

#include "platform/text/TextStyle.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

namespace tribolan {

class FontLibrary {
public:
    /// `fontFolder`: a folder searched before the system folders ("" for none).
    explicit FontLibrary(std::string fontFolder = "");
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    /// Starts SDL_ttf and finds the regular DejaVu Sans file; false (logged) without it.
    /// Safe to call again; later calls return the first answer.
    bool open();
    bool isOpen() const { return open_; }
    /// Path of the regular DejaVu Sans file in use ("" before open() found it).
    const std::string& defaultFontPath() const { return defaultPath_; }

    /// The face for a style at an output scale (pixel size = round(size x scale)).
    /// nullptr when the library is not open or the face cannot be opened.
    /// The pointer stays valid until the next call that opens a face.
    TTF_Font* font(const TextStyle& style, float scale = 1);
    TTF_Font* font(const std::string& family, bool bold, bool italic, int pixelSize);

    /// Pixel size used for a style size at a scale (at least 1).
    static int pixelSize(float size, float scale);
    /// Folders searched, in order: the configured one, then the system ones.
    static std::vector<std::string> candidateFolders(const std::string& configured);
    /// File names that hold a family's face, best first ("DejaVuSans-BoldOblique.ttf").
    static std::vector<std::string> fileNames(const std::string& family, bool bold, bool italic);

    /// Largest number of faces kept open at once.
    static constexpr size_t kMaxOpenFaces = 48;
    size_t openFaceCount() const { return faces_.size(); }

private:
    struct FaceKey {
        std::string family;
        bool bold = false;
        bool italic = false;
        int pixelSize = 0;
        auto operator<=>(const FaceKey&) const = default;
    };
    struct FaceFile {
        std::string path;
        bool synthBold = false;
        bool synthItalic = false;
    };
    struct OpenFace {
        TTF_Font* font = nullptr;
        std::list<FaceKey>::iterator lru;
    };

    /// The file for a family and style, with the synthetic styles it needs ("" path if none).
    FaceFile resolve(const std::string& family, bool bold, bool italic);
    std::string findFile(const std::string& fileName) const;
    const std::string* fileBytes(const std::string& path);
    void closeOldestFace();

    std::string configuredFolder_;
    std::vector<std::string> folders_;
    bool opened_ = false; ///< open() was called
    bool open_ = false;   ///< open() succeeded
    bool ttfStarted_ = false;
    std::string defaultPath_;
    std::map<std::string, FaceFile> resolved_;                  ///< "family|b|i"
    std::map<std::string, std::unique_ptr<std::string>> bytes_; ///< path -> file data
    std::map<FaceKey, OpenFace> faces_;
    std::list<FaceKey> lru_; ///< front: most recently used
};

} // namespace tribolan
