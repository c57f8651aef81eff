#pragma once
// KeyShortcuts: the game's keyboard layer, on top of touch and mouse. A screen binds a
// key to an action for as long as it holds the returned subscription; an action says
// whether it used the key. A press goes to the newest binding of its key first and on to
// older ones while they decline it, so the piece that opened last (a dialog, a panel)
// hears a key before the screen beneath it. A dialog holds the keys back: while its
// hold lives, no binding made before it hears any key (an unused back key still reaches
// the shell's own key listener, which asks before leaving). While an input field has the
// focus, the keys that type (letters, digits, space) are no shortcuts.
//
// The stage owns one and asks it first at every key press.

#include "platform/events/CallbackList.h"
#include "platform/events/KeyStroke.h"

#include <functional>
#include <memory>
#include <vector>

namespace tribolan {

class KeyShortcuts {
public:
    /// Runs the shortcut; true when it used the key (false passes it on to older bindings).
    using Action = std::function<bool()>;

    KeyShortcuts();

    /// Binds the key while the subscription lives.
    [[nodiscard]] CallbackSubscription bind(KeyStroke stroke, Action action);
    /// Holds every key back from the bindings made before it, while the subscription lives.
    [[nodiscard]] CallbackSubscription holdBack();

    /// A key press: true when a binding used it. `typing`: an input field has the focus.
    bool press(KeyStroke stroke, bool typing = false);

private:
    struct Entry {
        uint64_t id = 0;
        bool hold = false; ///< a dialog's hold rather than a binding
        KeyStroke stroke;
        Action action;
    };
    struct Registry {
        std::vector<Entry> entries; ///< oldest first
        uint64_t nextId = 1;
    };
    CallbackSubscription add(Entry entry);

    std::shared_ptr<Registry> registry_;
};

} // namespace tribolan
