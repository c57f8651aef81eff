/*
 * Checks font lookup and text measuring against real font files through SDL_ttf, so DejaVu Sans
 * has to be installed. A FontLibrary is opened first and then hands out raw TTF_Font pointers that
 * it keeps and reuses, and the tests never close them. SdlTextMeasurer shares such a library and
 * turns its faces into widths and line heights. The width checks compare one text with another
 * instead of naming exact pixels.
 */
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/SdlTextMeasurer.h"

#include <SDL_ttf.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace tribolan {
namespace {

namespace fs = std::filesystem;

// Asks SDL_ttf directly, so the face itself is judged and not the measurer. The check does not
// stop the test, hence the zeros to start from.
int widthOf(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    EXPECT_EQ(TTF_SizeUTF8(font, text.c_str(), &w, &h), 0);
    return w;
}

class FontLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can count on
        // an open library.
        ASSERT_TRUE(fonts_.open()) << "DejaVu Sans is needed (fonts-dejavu-core)";
    }
    FontLibrary fonts_;
};

TEST_F(FontLibraryTest, FindsDejaVuSansAndKeepsOneFacePerStyleAndSize) {
    EXPECT_EQ(fs::path(fonts_.defaultFontPath()).filename(), "DejaVuSans.ttf");
    TTF_Font* regular = fonts_.font("DejaVu Sans", false, false, 22);
    ASSERT_NE(regular, nullptr);
    EXPECT_EQ(fonts_.font("DejaVu Sans", false, false, 22), regular) << "cached";
    EXPECT_NE(fonts_.font("DejaVu Sans", false, false, 23), regular);

    TextStyle style;
    style.size = 22;
    // Size 22 at scale 2 gives 44 pixels, which must lead to the very same cached face as asking
    // for 44.
    EXPECT_EQ(fonts_.font(style, 2), fonts_.font("DejaVu Sans", false, false, 44))
        << "rasterised at size x scale";
}

TEST_F(FontLibraryTest, BoldAndItalicAreDistinctFaces) {
    TTF_Font* regular = fonts_.font("DejaVu Sans", false, false, 30);
    TTF_Font* bold = fonts_.font("DejaVu Sans", true, false, 30);
    TTF_Font* italic = fonts_.font("DejaVu Sans", false, true, 30);
    ASSERT_TRUE(regular && bold && italic);
    // If the bold request were answered with the regular face, both widths would be equal.
    EXPECT_GT(widthOf(bold, "Tribunal de Justiça"), widthOf(regular, "Tribunal de Justiça"));
    // An oblique file, or the regular one slanted by SDL_ttf when it is not installed.
    bool obliqueFile =
        std::string(TTF_FontFaceStyleName(italic)).find("Oblique") != std::string::npos;
    // The style is a set of bits, so the italic one is masked out instead of compared as a whole.
    EXPECT_TRUE(obliqueFile || (TTF_GetFontStyle(italic) & TTF_STYLE_ITALIC));
}

TEST_F(FontLibraryTest, AnUnknownFamilyFallsBackToDejaVuSans) {
    TTF_Font* unknown = fonts_.font("Comic Lawyer", false, false, 22);
    ASSERT_NE(unknown, nullptr);
    // The family is read from the opened face, which shows what was really loaded and not what was
    // asked for.
    EXPECT_STREQ(TTF_FontFaceFamilyName(unknown), "DejaVu Sans");
}

TEST_F(FontLibraryTest, FacesAreShapedWithKerning) {
    // Without the Latin script HarfBuzz does not kern, and "AV" is as wide as A and V apart.
    TTF_Font* font = fonts_.font("DejaVu Sans", false, false, 60);
    ASSERT_NE(font, nullptr);
    EXPECT_LT(widthOf(font, "AV"), widthOf(font, "A") + widthOf(font, "V"));
}

TEST_F(FontLibraryTest, OpenFacesAreBounded) {
    // Asks for twice as many sizes as may be open at once, so about half of the faces have to be
    // given up along the way.
    for (int size = 8; size < 8 + 2 * static_cast<int>(FontLibrary::kMaxOpenFaces); ++size) {
        ASSERT_NE(fonts_.font("DejaVu Sans", false, false, size), nullptr);
    }
    EXPECT_LE(fonts_.openFaceCount(), FontLibrary::kMaxOpenFaces);
    // Size 8 was the first one asked for; whether or not it is still open, the caller must get a
    // usable face.
    EXPECT_NE(fonts_.font("DejaVu Sans", false, false, 8), nullptr) << "reopened after eviction";
}

TEST_F(FontLibraryTest, AConfiguredFolderIsSearchedFirst) {
    fs::path folder = fs::temp_directory_path() / ("tribolan-fonts-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // Overwriting lets the copy succeed even if a folder from an earlier run with the same process
    // id is still there.
    fs::copy_file(fonts_.defaultFontPath(), folder / "DejaVuSans.ttf",
                  fs::copy_options::overwrite_existing);
    {
        // The inner block ends this library, and with it its open faces, before the folder is
        // deleted.
        FontLibrary configured(folder.string());
        ASSERT_TRUE(configured.open());
        EXPECT_EQ(fs::path(configured.defaultFontPath()), folder / "DejaVuSans.ttf");
        EXPECT_NE(configured.font("DejaVu Sans", false, false, 20), nullptr);
    }
    fs::remove_all(folder);
    EXPECT_EQ(FontLibrary::candidateFolders("/my/fonts").front(), "/my/fonts");
}

TEST(FontLibraryNamesTest, FileNamesFollowTheDejaVuNaming) {
    struct Case {
        bool bold, italic;
        const char* first;
    };
    for (const auto& c :
         {Case{false, false, "DejaVuSans.ttf"}, Case{true, false, "DejaVuSans-Bold.ttf"},
          Case{false, true, "DejaVuSans-Oblique.ttf"},
          Case{true, true, "DejaVuSans-BoldOblique.ttf"}}) {
        EXPECT_EQ(FontLibrary::fileNames("DejaVu Sans", c.bold, c.italic).front(), c.first);
    }
    // 22 x 1.5 is 33, while 0.2 x 1 lies below one pixel and still gives 1, so a tiny text never
    // asks for size 0.
    EXPECT_EQ(FontLibrary::pixelSize(22, 1.5f), 33);
    EXPECT_EQ(FontLibrary::pixelSize(0.2f, 1), 1);
}

TEST(SdlTextMeasurerTest, MeasuresWithTheRealFaces) {
    auto fonts = std::make_shared<FontLibrary>();
    ASSERT_TRUE(fonts->open());
    SdlTextMeasurer measurer(fonts);
    TextStyle style;
    style.size = 22;
    float narrow = measurer.textWidth("iiii", style);
    float wide = measurer.textWidth("MMMM", style);
    // Both texts have four letters, so a measurer with one fixed advance would find them equally
    // wide.
    EXPECT_GT(wide, 2 * narrow) << "proportional, unlike the fixed-advance stand-in";
    EXPECT_EQ(measurer.textWidth("", style), 0);

    TextStyle big = style;
    big.size = 44;
    // Twice the size is only roughly twice the width, because glyph advances are fitted to the
    // pixel grid at each size.
    EXPECT_NEAR(measurer.textWidth("Processo em análise", big),
                2 * measurer.textWidth("Processo em análise", style), 3);
    EXPECT_GT(measurer.lineHeight(style), style.size);
    EXPECT_LT(measurer.lineHeight(style), style.size * 1.5f);
}

TEST(SdlTextMeasurerTest, InstallsItselfOnlyWhenTheFontsOpen) {
    auto fonts = std::make_shared<FontLibrary>();
    ASSERT_TRUE(SdlTextMeasurer::installFor(fonts));
    EXPECT_NE(dynamic_cast<SdlTextMeasurer*>(&TextMeasurer::current()), nullptr);
    // The current measurer is shared by the whole process, so it is taken out again before later
    // tests measure text.
    TextMeasurer::install(nullptr);
    // Without a library the call reports failure and must not make an SdlTextMeasurer current.
    EXPECT_FALSE(SdlTextMeasurer::installFor(nullptr));
    EXPECT_EQ(dynamic_cast<SdlTextMeasurer*>(&TextMeasurer::current()), nullptr);
}

} // namespace
} // namespace tribolan
