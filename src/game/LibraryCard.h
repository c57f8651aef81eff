#pragma once
// LibraryCard: what the library's list and text box share: a card laid out with the close
// button `btClose` and a scroll pane `questionAcptConteiner.spane`. The close button (like
// the back key) asks the card's owner to close it.

#include "game/LibraryOverlay.h"
#include "platform/display/Button.h"
#include "platform/display/ScrollPane.h"
#include "platform/layout/LayoutAware.h"

namespace tribolan {

class LibraryCard : public Container, public LayoutAware, public LibraryOverlay {
public:
    void onLayoutBuilt() override;
    const ButtonPtr& btClose() const { return close_; }
    const ScrollPanePtr& pane() const { return pane_; }

private:
    ButtonPtr close_;
    ScrollPanePtr pane_;
    ListenerHandle closeTap_;
};

} // namespace tribolan
