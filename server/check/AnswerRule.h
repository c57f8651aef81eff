#pragma once
// AnswerRule: every decision and step can be answered and learned from. The accept screen
// needs two different answers, the right one among them, and feedback for the wrong one; a
// step needs a right answer, at least two answers offered, no answer twice (the game finds
// the right answer by its text) and feedback for each wrong answer it offers.

#include "ContentRule.h"

namespace tribolan::server {

class AnswerRule : public ContentRule {
public:
    void check(const ContentSet& content, ContentFindings& findings) const override;

private:
    static void checkDecision(const ContentCase& item, ContentFindings& findings);
    static void checkStep(const ContentCase& item, std::size_t index, ContentFindings& findings);
};

} // namespace tribolan::server
