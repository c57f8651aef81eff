#pragma once
// TextFitRule: the texts the game shows in fixed boxes fit them without clipping: a case's
// title and its two answers on the accept screen, and each offered category's name on the
// category card (ScreenTextBoxes measures them as the game lays them out).

#include "ContentRule.h"
#include "ScreenTextBoxes.h"

namespace tribolan::server {

class TextFitRule : public ContentRule {
public:
    explicit TextFitRule(const ScreenTextBoxes& boxes) : boxes_(boxes) {}

    void check(const ContentSet& content, ContentFindings& findings) const override;

    /// The finding's message for a text that does not fit ("" when it fits).
    static std::string problemOf(const ScreenTextBoxes::Fit& fit, const std::string& text);

private:
    const ScreenTextBoxes& boxes_;
};

} // namespace tribolan::server
