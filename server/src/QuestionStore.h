#pragma once
// QuestionStore: categories, settings and the question set in the server's database: their
// seeding from the content and the reads behind CategoriesEnabled and GetMobileSettings; the
// question set itself is read once, into the QuestionCatalog that serves it.
//
// Seeding is idempotent. Each case keeps a fingerprint of its content (with its steps,
// references and pictures); a case whose fingerprint changed is rewritten and its DT_EDIT
// (and its steps') set to the seeding time, so games that synchronised before receive it
// again. A case no longer in the content is disabled (ENABLED false, DT_EDIT now); a category
// no longer in the content is marked DELETED.

#include "Content.h"
#include "QuestionRows.h"
#include "ServerDatabase.h"

#include <optional>
#include <set>
#include <vector>

namespace tribolan::server {

struct CaseSeedCounts {
    int added = 0;
    int changed = 0;
    int unchanged = 0;
    int disabled = 0;
};

class QuestionStore {
public:
    explicit QuestionStore(ServerDatabase& db);

    void seedCategories(const std::vector<ContentCategory>& categories);
    void seedSettings(const GameSettings& settings);
    CaseSeedCounts seedCases(const std::vector<ContentCase>& cases, const ServerDate& now);

    std::vector<ContentCategory> categories() const;
    GameSettings settings() const;

    /// Every root, by id, with its steps and references (QuestionCatalog serves them).
    std::vector<RootRow> allRoots() const;

    /// The ids of a root's steps; none when there is no such root.
    std::optional<std::set<long long>> stepIdsOfRoot(long long rootId) const;

private:
    ServerDatabase& db_;
};

} // namespace tribolan::server
