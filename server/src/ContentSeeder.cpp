/*
 * Writes one content set into the server's database by handing each part to its store inside a
 * single transaction, then reports the totals and the case changes as one log line.
 */
#include "ContentSeeder.h"

namespace tribolan::server {

ContentSeeder::ContentSeeder(ServerDatabase& db, QuestionStore& questions, AccountStore& accounts)
    : db_(db), questions_(questions), accounts_(accounts) {}

std::string ContentSeeder::seed(const ContentSet& content, const ServerDate& now) {
    ServerDatabase::Transaction transaction(db_);
    questions_.seedCategories(content.categories);
    questions_.seedSettings(content.settings);
    CaseSeedCounts counts = questions_.seedCases(content.cases, now);
    accounts_.seed(content.accounts);
    // Reached only when all four store calls have returned; an exception from one of them leaves
    // the function before the commit.
    transaction.commit();
    return "content: " + std::to_string(content.cases.size()) + " cases (" +
           std::to_string(counts.added) + " new, " + std::to_string(counts.changed) + " changed, " +
           std::to_string(counts.disabled) + " withdrawn), " +
           std::to_string(content.categories.size()) + " categories, " +
           std::to_string(content.accounts.size()) + " accounts";
}

} // namespace tribolan::server
