/*
 * Writes a number into a nested text field and runs a one-shot highlight. The script put on the
 * last frame at layout time ends the run that showPosition() starts.
 */
#include "game/RankingBox.h"

#include "core/Popups.h"
#include "platform/display/TextField.h"
#include "platform/layout/LayoutRequirements.h"

namespace tribolan {
namespace {
const bool kDeclared = LayoutRequirements::declare("RankingBox", {"ranking/rankingPos"});

// Null when the holder or the field is missing, so both callers test it.
TextFieldPtr positionField(const Container& box) {
    auto holder = box.child<Container>("ranking");
    return holder ? holder->child<TextField>("rankingPos") : nullptr;
}
} // namespace

void RankingBox::onLayoutBuilt() {
    (void)kDeclared;
    addFrameScript(totalFrames(), [](Clip& clip) { clip.gotoAndStop(1); });
}

void RankingBox::showPosition(int position) {
    if (auto field = positionField(*this)) field->setText(std::to_string(position));
    gotoAndPlay(2);
}

std::string RankingBox::positionText() const {
    auto field = positionField(*this);
    return field ? field->text() : "";
}

} // namespace tribolan
