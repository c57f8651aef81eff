/*
 * Builds the plate text from a name and writes it into the text field, if there is one.
 * setPlayerName relies on plateText, which cuts at a character boundary found by prefixBytes.
 */
#include "office/PlayerName.h"

#include "core/Popups.h"
#include "platform/display/TextField.h"
#include "platform/layout/LayoutRequirements.h"

namespace tribolan {
namespace {
const bool kDeclared = LayoutRequirements::declare("PlayerName_283", {"nameText"});

/// Byte length of the first `count` UTF-8 characters of `text` (all of it when shorter).
size_t prefixBytes(const std::string& text, size_t count) {
    size_t i = 0;
    for (size_t chars = 0; i < text.size() && chars < count; ++chars) {
        ++i;
        // Bytes of the form 10xxxxxx continue a character, so "é" advances by two bytes but counts
        // once.
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
    }
    return i;
}
} // namespace

std::string PlayerName::plateText(const std::string& name) {
    (void)kDeclared;
    const size_t cut = prefixBytes(name, kMaxShown);
    // A name of exactly 16 characters gives cut == size and gets no dots.
    std::string shown = cut < name.size() ? name.substr(0, cut) + "..." : name;
    return "Estagiário(a): " + shown;
}

void PlayerName::setPlayerName(const std::string& name) {
    if (auto field = Popups::textField(*this, "nameText")) field->setText(plateText(name));
}

} // namespace tribolan
