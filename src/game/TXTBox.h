#pragma once
// TXTBox: a text of the library read inside the game, over the case: the title `title`,
// the text in the scroll pane `questionAcptConteiner.spane` and the close button
// `btClose`, which (like the back key) asks the box's owner to close it.

#include "game/LibraryOverlay.h"
#include "platform/display/Button.h"
#include "platform/display/ScrollPane.h"
#include "platform/layout/LayoutAware.h"

namespace tribolan {

class TXTBox : public Container, public LayoutAware, public LibraryOverlay {
public:
    void onLayoutBuilt() override;
    const TextFieldPtr& title() const { return title_; }
    const ButtonPtr& btClose() const { return close_; }
    const ScrollPanePtr& pane() const { return pane_; }

private:
    TextFieldPtr title_;
    ButtonPtr close_;
    ScrollPanePtr pane_;
    ListenerHandle closeTap_;
};

using TXTBoxPtr = std::shared_ptr<TXTBox>;

} // namespace tribolan
