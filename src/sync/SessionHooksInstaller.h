#pragma once
// installSessionHooks: gives the session state (Singleton) its database-backed
// operations: making the database controller, the query for the stored match of the
// player (isNewPlayer) and the available-questions query (parseQuestionsNoDoor).
// The program calls it once at start, before the shell boots the database.

#include <string>

namespace tribolan {

/// Installs makeDatabase (DbController::create on these folders), queryPlayerMatches
/// and queryAvailableQuestions into Singleton::getInstance().hooks.
void installSessionHooks(const std::string& dataDir, const std::string& installDir);

} // namespace tribolan
