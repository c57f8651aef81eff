#pragma once
// KeyStroke: one key as a shortcut names it: a named key (Enter, Space, the back key,
// an arrow) or a character key with its letter (lower case) or digit.

#include "platform/events/Event.h"

#include <string>

namespace tribolan {

struct KeyStroke {
    Key key = Key::Other;
    char character = 0; ///< set for Key::Character only

    static KeyStroke of(Key named) { return {named, 0}; }
    static KeyStroke of(char character);
    static KeyStroke of(const Event& event) {
        return {event.key, event.key == Key::Character ? event.character : char(0)};
    }

    /// Keys that type text (letters, digits, space): an input field with the focus has them.
    bool types() const { return key == Key::Character || key == Key::Space; }
    /// What a key cap shows: the letter in upper case, the digit, or the key's short name.
    std::string capLabel() const;

    bool operator==(const KeyStroke&) const = default;
};

} // namespace tribolan
