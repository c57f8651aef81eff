/*
 * Makes two passes: over the categories, searching the cases at each level, then over the cases,
 * looking for category ids the first pass did not meet. The set of known ids links them, so the
 * category pass has to run first. A gap is reported against the category's position in the list,
 * an unknown id against the case.
 */
#include "CategoryLevelRule.h"

#include <set>

namespace tribolan::server {
namespace {

bool offeredAt(const ContentCase& item, int level) {
    // Level 0 fits levels 1, 2 and 3, level 2 fits only itself, and level 4 fits none of the
    // levels asked for.
    return item.enabled && (item.level < 1 || item.level == level);
}

} // namespace

void CategoryLevelRule::check(const ContentSet& content, ContentFindings& findings) const {
    std::set<long long> known;
    for (std::size_t c = 0; c < content.categories.size(); ++c) {
        const ContentCategory& category = content.categories[c];
        // Recorded before the skip below, so a case of a disabled or deleted category is not
        // reported as unknown.
        known.insert(category.id);
        if (!category.enabled || category.deleted) continue;
        for (int level = 1; level <= kLevels; ++level) {
            bool found = false;
            for (const ContentCase& item : content.cases)
                found = found || (item.categoryId == category.id && offeredAt(item, level));
            if (found) continue;
            findings.error("categories.json", std::nullopt, "[" + std::to_string(c) + "]: ID",
                           "category " + std::to_string(category.id) + " (" + category.name +
                               ") has no enabled case at level " + std::to_string(level));
        }
    }
    for (const ContentCase& item : content.cases) {
        if (known.contains(item.categoryId)) continue;
        findings.warning(item.source, item.id, "ID_CATEGORY",
                         std::to_string(item.categoryId) +
                             " is not in categories.json: the case is never offered");
    }
}

} // namespace tribolan::server
