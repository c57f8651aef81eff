#pragma once
// PictureRule: every picture a case or step names can be shown by the game. The server
// sends a picture as the Base64 text of its file; the game decodes that text and then the
// image (PNG, JPEG or SVG) with its own decoder, and a picture that fails either is left
// out of the case without a word. Here both are tried with the game's own code, and a
// name that finds no file in images/ is an error too.

#include "ContentRule.h"

#include <optional>
#include <string>

namespace tribolan::server {

class PictureRule : public ContentRule {
public:
    void check(const ContentSet& content, ContentFindings& findings) const override;

    /// What is wrong with a picture as served ("" when it can be shown).
    static std::string problemOf(const std::string& imageFile,
                                 const std::optional<std::string>& base64);
};

} // namespace tribolan::server
