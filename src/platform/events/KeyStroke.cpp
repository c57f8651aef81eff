/*
 * Lowers character keys so that shortcuts match whatever the case, and turns a stroke into its
 * key-cap label.
 */
#include "platform/events/KeyStroke.h"

#include <cctype>

namespace tribolan {

KeyStroke KeyStroke::of(char character) {
    // std::tolower accepts only unsigned char values or EOF; a negative char would be undefined
    // behaviour.
    const auto c = static_cast<unsigned char>(character);
    return {Key::Character, static_cast<char>(std::tolower(c))};
}

std::string KeyStroke::capLabel() const {
    switch (key) {
    case Key::Character:
        return std::string(1,
                           static_cast<char>(std::toupper(static_cast<unsigned char>(character))));
    case Key::Enter:
        return "Enter";
    case Key::Space:
        return "Espaço";
    case Key::Back:
        return "Esc";
    case Key::Tab:
        return "Tab";
    default:
        return "";
    }
}

} // namespace tribolan
