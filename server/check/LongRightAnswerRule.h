#pragma once
// LongRightAnswerRule: a warning for a step whose right answer is much longer than every
// wrong one, since the most careful-looking answer is then the one to pick without reading.
// "Much longer": at least kRatio times the longest wrong answer offered and kMinExtra
// characters more (so that short answers such as "Sim." and "Não." are left alone).

#include "ContentRule.h"

namespace tribolan::server {

class LongRightAnswerRule : public ContentRule {
public:
    static constexpr double kRatio = 1.5;
    static constexpr std::size_t kMinExtra = 10;

    void check(const ContentSet& content, ContentFindings& findings) const override;
};

} // namespace tribolan::server
