/*
 * Formats the two counts through ScoreRules and shows them; without the text line, setScore() does
 * nothing and text() is empty.
 */
#include "game/NumCases.h"

#include "game/ScoreRules.h"

namespace tribolan {

void NumCases::onLayoutBuilt() {
    line_ = std::dynamic_pointer_cast<TextCaseScore>(findDescendant("textCaseScore"));
}

void NumCases::setScore(int won, int lost) {
    if (line_) line_->setScore(ScoreRules::casesLine(won, lost));
}

std::string NumCases::text() const {
    return line_ ? line_->text() : "";
}

} // namespace tribolan
