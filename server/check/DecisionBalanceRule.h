#pragma once
// DecisionBalanceRule: a warning for a category whose accept decisions are nearly all won by
// the same answer, since a player soon learns to tap that button without reading. Counted
// over the category's enabled cases: at least kMinCases of them, and one answer right in
// kShare of them or more.

#include "ContentRule.h"

namespace tribolan::server {

class DecisionBalanceRule : public ContentRule {
public:
    static constexpr std::size_t kMinCases = 3;
    static constexpr double kShare = 0.8;

    void check(const ContentSet& content, ContentFindings& findings) const override;
};

} // namespace tribolan::server
