#pragma once
// CategoryLevelRule: every category the game offers can be played at every office level.
// The game offers a case of a category at a level when the case is enabled and its LEVEL
// is that level or below 1 (every level); a category offered (enabled, not deleted) with
// no such case at some level ends the game there at once. A case whose ID_CATEGORY is not
// in categories.json is never offered: a warning.

#include "ContentRule.h"

namespace tribolan::server {

class CategoryLevelRule : public ContentRule {
public:
    /// The office levels a player goes through.
    static constexpr int kLevels = 3;

    void check(const ContentSet& content, ContentFindings& findings) const override;
};

} // namespace tribolan::server
