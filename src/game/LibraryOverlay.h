#pragma once
// LibraryOverlay: a piece of the library that the back key closes (the panel, a list, a
// text box). Closing asks its owner, which alone knows what else changes with it (the
// highlights, the blinking button); a close button of the piece asks the same way.

#include "platform/display/ClosableOverlay.h"

#include <functional>

namespace tribolan {

class LibraryOverlay : public ClosableOverlay {
public:
    /// Set by the owner; the piece cannot close without it.
    std::function<void()> closeRequested;

    bool closeOverlay() override {
        if (!closeRequested) return false;
        auto close = closeRequested; // the owner may forget the piece while closing it
        close();
        return true;
    }
};

} // namespace tribolan
