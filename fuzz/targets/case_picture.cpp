// A case picture as it arrives from the server: Base64 text decoded, then the bytes decoded
// as an image (PNG, JPEG, SVG or anything else the image library reads).
#include "FuzzTarget.h"
#include "platform/media/Base64.h"
#include "platform/media/ImageDecoder.h"

using namespace tribolan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    if (auto bytes = Base64::decode(text)) {
        if (Base64::decode(Base64::encode(*bytes)) != *bytes) __builtin_trap(); // round trip
        ImageDecoder::probe(*bytes);
    }
    // The raw bytes as a picture too, so the image readers are reached directly.
    ImageDecoder::probe(text);
    return 0;
}
