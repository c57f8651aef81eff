/*
 * Counts, for each category on offer, how many of its enabled cases are won with the first answer,
 * takes the rest as won with the second, and warns when the larger group reaches the limits.
 */
#include "DecisionBalanceRule.h"

namespace tribolan::server {

void DecisionBalanceRule::check(const ContentSet& content, ContentFindings& findings) const {
    for (std::size_t c = 0; c < content.categories.size(); ++c) {
        const ContentCategory& category = content.categories[c];
        if (!category.enabled || category.deleted) continue;
        std::size_t cases = 0, first = 0;
        for (const ContentCase& item : content.cases) {
            if (item.categoryId != category.id || !item.enabled) continue;
            ++cases;
            first += item.correctAnswer == 1;
        }
        const std::size_t same = std::max(first, cases - first);
        // Both limits are inclusive: 3 of 3 and 4 of 5 (0.8 * 5 = 4) are warned about, 3 of 4
        // (below 3.2) is not.
        if (cases < kMinCases || static_cast<double>(same) < kShare * static_cast<double>(cases))
            continue;
        // An even split would read as ANSWER_1 here, but half is below kShare and has already been
        // skipped.
        const char* answer =
            same == first ? "ANSWER_1 (the accept button)" : "ANSWER_2 (the reject button)";
        findings.warning("categories.json", std::nullopt, "[" + std::to_string(c) + "]: ID",
                         "category " + std::to_string(category.id) + " (" + category.name +
                             "): " + std::to_string(same) + " of its " + std::to_string(cases) +
                             " cases are won with " + answer + ": the decision gives itself away");
    }
}

} // namespace tribolan::server
