#pragma once
// CasePicture: a case's picture from its Base64 text, fitted to a width. A text that is
// not a picture is written to the trace log and gives nothing: the case shows without it.

#include "platform/display/Bitmap.h"
#include <string>

namespace tribolan {

class CasePicture {
public:
    /// The picture, at most `maxWidth` wide; nullptr (logged) when it cannot be shown.
    static BitmapPtr fromBase64(const std::string& base64, float maxWidth, const char* what);
};

} // namespace tribolan
