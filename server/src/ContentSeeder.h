#pragma once
// ContentSeeder: writes a content set into the server's database in one transaction, through
// the stores' seeding (idempotent: running it again with the same content changes nothing).

#include "AccountStore.h"
#include "Content.h"
#include "QuestionStore.h"

#include <string>

namespace tribolan::server {

class ContentSeeder {
public:
    ContentSeeder(ServerDatabase& db, QuestionStore& questions, AccountStore& accounts);

    /// Seeds everything and returns a one-line summary for the log.
    std::string seed(const ContentSet& content, const ServerDate& now);

private:
    ServerDatabase& db_;
    QuestionStore& questions_;
    AccountStore& accounts_;
};

} // namespace tribolan::server
