#pragma once
// ResultsExport: each player's results for their teachers, one row per player and category of
// the cases they answered in their current match (their newest; a new game starts another).
// A player who has answered nothing yet gets one row without a category, so that nobody is
// missing from the list.
//
//  - level: the player's office level in the current match (shared by all their categories);
//  - points: what the answers of that category scored (decisions and steps, as they were
//    scored), without the new-game bonus or the amounts of a level rise, which belong to no
//    category;
//  - cases won: the decision and every step answered right; lost: any of them wrong (each case
//    counts once per match, as in the game's own counts);
//  - last activity: when the newest of those answers reached the server, in the server's
//    wall-clock time as "YYYY-MM-DD HH:MM:SS" (empty for answers kept before the server
//    recorded times).

#include "ServerDatabase.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tribolan::server {

struct PlayerResult {
    std::string regNum;
    std::string name;
    std::optional<std::string> category; // none: nothing answered yet
    long long level = 0;                 // 0: no match yet
    long long points = 0;
    long long won = 0;
    long long lost = 0;
    std::optional<std::string> lastActivity;
};

class ResultsExport {
public:
    explicit ResultsExport(ServerDatabase& db) : db_(db) {}

    /// Every account's rows, by registration number and then category name.
    std::vector<PlayerResult> rows() const;

    /// The rows as CSV (ResultsCsv).
    std::string csv() const;

    /// Writes the CSV of the server database in `dataDir` to `file` ("-": standard output),
    /// whole or not at all; returns the number of rows. Throws std::runtime_error (no
    /// database there, a file that cannot be written).
    static std::size_t toFile(const std::filesystem::path& dataDir,
                              const std::filesystem::path& file);

private:
    ServerDatabase& db_;
};

} // namespace tribolan::server
