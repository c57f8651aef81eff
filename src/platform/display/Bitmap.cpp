/*
 * Stores the encoded bytes and probes them for a size; a drawn size chosen earlier is overwritten,
 * so set it after the bytes.
 */
#include "platform/display/Bitmap.h"

#include "platform/media/ImageDecoder.h"

namespace tribolan {

Bitmap::Bitmap(std::string bytes) {
    setBytes(std::move(bytes));
}

void Bitmap::setBytes(std::string bytes) {
    bytes_ = std::move(bytes);
    auto size = ImageDecoder::probe(bytes_);
    pixelWidth_ = size ? size->width : 0;
    pixelHeight_ = size ? size->height : 0;
    drawWidth = static_cast<float>(pixelWidth_);
    drawHeight = static_cast<float>(pixelHeight_);
}

} // namespace tribolan
