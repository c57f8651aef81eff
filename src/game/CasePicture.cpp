/*
 * Decodes a Base64 text into a bitmap, gives up with null at the first step that fails, and
 * shrinks what is too wide.
 */
#include "game/CasePicture.h"

#include "platform/log/TraceLog.h"
#include "platform/media/Base64.h"

namespace tribolan {

BitmapPtr CasePicture::fromBase64(const std::string& base64, float maxWidth, const char* what) {
    // An absent picture, also written as the text "null", is normal and is not logged.
    if (base64.empty() || base64 == "null") return nullptr;
    auto bytes = Base64::decode(base64);
    if (!bytes) {
        TraceLog::write(std::string(what) + ": a imagem não é Base64 e fica de fora");
        return nullptr;
    }
    auto picture = std::make_shared<Bitmap>(std::move(*bytes));
    if (!picture->decodable()) {
        TraceLog::write(std::string(what) + ": a imagem não pôde ser lida e fica de fora");
        return nullptr;
    }
    // Height is scaled first because the ratio needs the old width: 800 by 600 with a maximum of
    // 400 becomes 400 by 300. A maximum of 0 sets no limit.
    if (maxWidth > 0 && picture->drawWidth > maxWidth) {
        picture->drawHeight *= maxWidth / picture->drawWidth;
        picture->drawWidth = maxWidth;
    }
    picture->name = "picture";
    return picture;
}

} // namespace tribolan
