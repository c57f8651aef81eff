/*
 * Checks which bytes ImageDecoder turns into a surface and which it answers with null. The
 * pictures are made in memory: an SDL surface is encoded by SDL_image into a plain buffer, and SVG
 * is given as text, so no picture files are needed. The same kinds of bytes go through the size
 * probe, the general decoder and the SVG decoder that takes a target size. The last test feeds a
 * Bitmap good bytes and then bad ones, to see its size follow them.
 */
#include "platform/media/ImageDecoder.h"
#include "platform/display/Bitmap.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tribolan {
namespace {

/// The PNG file of a 3 x 2 picture whose top-left pixel is pure red, the rest blue.
std::string tinyPng() {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32));
    EXPECT_NE(surface, nullptr);
    SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, 0, 0, 255, 255));
    SDL_Rect corner{0, 0, 1, 1};
    SDL_FillRect(surface.get(), &corner, SDL_MapRGBA(surface->format, 255, 0, 0, 255));

    // A memory stream cannot grow, so the buffer has to be larger than the encoded picture or the
    // save fails.
    std::vector<char> buffer(64 * 1024);
    SDL_RWops* out = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    EXPECT_EQ(IMG_SavePNG_RW(surface.get(), out, 0), 0);
    // The write position after saving is the length of the PNG. It is read before the close, which
    // frees the stream but not the buffer beneath it.
    auto length = static_cast<size_t>(SDL_RWtell(out));
    SDL_RWclose(out);
    // The length is passed explicitly because PNG data holds zero bytes, at which a plain C string
    // would end.
    return std::string(buffer.data(), length);
}

const std::string kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">)"
                         R"(<rect width="40" height="20" fill="#00ff00"/></svg>)";

TEST(ImageDecoderTest, DecodesPngBytesWithTheirPixels) {
    SurfacePtr surface = ImageDecoder::decode(tinyPng());
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->w, 3);
    EXPECT_EQ(surface->h, 2);

    // RGBA32 means the byte order R, G, B, A on either endianness. Pixel 0 is bytes 0 to 3 and
    // pixel 1 is bytes 4 to 7, so 4 + 2 is the blue of the second pixel.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGBA32, 0));
    auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
    EXPECT_EQ(pixels[0], 255); // red top-left
    EXPECT_EQ(pixels[2], 0);
    EXPECT_EQ(pixels[4 + 2], 255); // blue next to it
}

TEST(ImageDecoderTest, DecodesSvgAtItsOwnSizeOrAGivenOne) {
    auto size = ImageDecoder::probe(kSvg);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->width, 40);
    EXPECT_EQ(size->height, 20);

    // A height of 0 leaves it to follow from the width: 80 / 40 doubles the picture, so 20 becomes
    // 40.
    SurfacePtr scaled = ImageDecoder::decodeSvg(kSvg, 80, 0);
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->w, 80);
    EXPECT_EQ(scaled->h, 40) << "the aspect ratio is kept";
    EXPECT_EQ(ImageDecoder::decodeSvg(tinyPng(), 10, 10), nullptr) << "not SVG";
}

TEST(ImageDecoderTest, UndecodableBytesGiveNothing) {
    std::string png = tinyPng();
    std::string garbage;
    // 7919 is odd, so the low byte takes all 256 values before it repeats, and the garbage is the
    // same on each run.
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>((i * 7919) & 0xFF);
    const std::string cases[] = {
        "",
        "not a picture",
        png.substr(0, 30),                        // cut short after the header
        png.substr(0, 8) + std::string(200, 'x'), // PNG signature, then nonsense
        garbage,
        "<svg this is not closed",
    };
    for (const auto& bytes : cases) {
        EXPECT_EQ(ImageDecoder::decode(bytes), nullptr) << bytes.size() << " bytes";
        // The probe has to refuse the same bytes, so that no size is given for a picture that
        // cannot be decoded.
        EXPECT_FALSE(ImageDecoder::probe(bytes).has_value());
    }
}

/// A real picture of the given size in a format SDL_image writes ("png" or "jpg").
std::string encoded(int width, int height, const std::string& format) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB24));
    EXPECT_NE(surface, nullptr);
    // Roomier than the buffer of tinyPng, because the tests ask for pictures with a side of
    // kMaxSide + 8.
    std::vector<char> buffer(4 * 1024 * 1024);
    SDL_RWops* out = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    // Whatever format is not "png" is written as JPEG, at quality 80.
    EXPECT_EQ(format == "png" ? IMG_SavePNG_RW(surface.get(), out, 0)
                              : IMG_SaveJPG_RW(surface.get(), out, 0, 80),
              0);
    auto length = static_cast<size_t>(SDL_RWtell(out));
    SDL_RWclose(out);
    return std::string(buffer.data(), length);
}

TEST(ImageDecoderTest, RefusesHugePicturesAndOtherFormatsBeforeDecoding) {
    // Pictures just over the limit, which the image library itself would decode.
    const int tooLong = ImageDecoder::kMaxSide + 8;
    const std::string svgTooWide = R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" +
                                   std::to_string(tooLong) + R"(" height="2"></svg>)";
    // Without width and height the size can come from the view box alone, so the limit has to
    // cover that route too.
    const std::string svgViewBoxTooTall = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 2 )" +
                                          std::to_string(tooLong) + R"("></svg>)";
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The count of 16 keeps the bytes after the embedded zero in the "gimp xcf" string, where a
    // string made from the pointer alone would stop.
    const Case cases[] = {
        {"PNG too wide", encoded(tooLong, 1, "png")},
        {"JPEG too tall", encoded(8, tooLong, "jpg")},
        {"SVG too wide", svgTooWide},
        {"SVG whose view box is too tall", svgViewBoxTooTall},
        {"GIMP picture", std::string("gimp xcf \xc9\xff\xef\xd3\x03\x00\xb0", 16) + std::string(40, '\r')},
        {"Windows bitmap", "BM" + std::string(60, '\x10')},
        {"GIF", "GIF89a" + std::string(40, '\x01')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageDecoder::decode(c.bytes), nullptr) << c.what;
    EXPECT_EQ(ImageDecoder::decodeSvg(kSvg, ImageDecoder::kMaxSide + 1, 0), nullptr);
    // The limit applies to the size asked for: the picture is kMaxSide + 8 by 2, so height 4 would
    // make it 2 * (kMaxSide + 8) wide.
    EXPECT_EQ(ImageDecoder::decodeSvg(svgTooWide, 0, 4), nullptr) << "twice as wide at height 4";
    // A side of exactly kMaxSide is still accepted.
    EXPECT_NE(ImageDecoder::decode(encoded(ImageDecoder::kMaxSide, 1, "png")), nullptr);
    EXPECT_NE(ImageDecoder::decode(encoded(16, 9, "jpg")), nullptr);
}

TEST(ImageDecoderTest, BitmapLearnsItsSizeFromItsBytes) {
    Bitmap picture(tinyPng());
    EXPECT_TRUE(picture.decodable());
    EXPECT_EQ(picture.pixelWidth(), 3);
    EXPECT_FLOAT_EQ(picture.drawWidth, 3);
    EXPECT_FLOAT_EQ(picture.localBounds().height, 2);

    // New bytes replace the old size as well; the 3 x 2 of the first picture must not linger.
    picture.setBytes("broken");
    EXPECT_FALSE(picture.decodable());
    EXPECT_TRUE(picture.localBounds().empty());
}

} // namespace
} // namespace tribolan
