#pragma once
// TXTBox: a text of the library read inside the game, over the case: the title `title`,
// the text in the scroll pane `questionAcptConteiner.spane` and the close button
// `btClose`, which (like the back key) asks the box's owner to close it.

#include "game/LibraryCard.h"

namespace tribolan {

class TXTBox : public LibraryCard {
public:
    void onLayoutBuilt() override;
    const TextFieldPtr& title() const { return title_; }

private:
    TextFieldPtr title_;
};

using TXTBoxPtr = std::shared_ptr<TXTBox>;

} // namespace tribolan
