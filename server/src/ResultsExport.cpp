/*
 * Reads the players' results with one SQL query and delivers them as rows, as CSV text or as a
 * file. rows does the reading for the other two, and ResultsCsv does the formatting. toFile opens
 * its own database from a directory, while the other methods use the one given to the constructor,
 * which must outlive the object.
 */
#include "ResultsExport.h"

#include "ResultsCsv.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace tribolan::server {
namespace {

// One group per account and category of the current match's answered cases; an account
// without answers is one group with no category.
constexpr const char* kResults = R"sql(
WITH CURRENT AS (
    SELECT a.ID AS PLAYER,
           (SELECT m.ID FROM GAME_MATCH m WHERE m.ID_PLAYER = a.ID ORDER BY m.ID DESC LIMIT 1)
               AS MATCH_ID
    FROM ACCOUNT a)
SELECT a.REG_NUM, a.NAME, q.ID_CATEGORY, COALESCE(c.NAME, 'categoria ' || q.ID_CATEGORY),
       COALESCE(m.PLAYER_LEVEL, 0), COALESCE(SUM(r.POINTS), 0), COALESCE(SUM(r.WON), 0),
       COUNT(r.ID_ROOT) - COALESCE(SUM(r.WON), 0), MAX(r.ANSWERED_AT)
FROM ACCOUNT a
JOIN CURRENT cur ON cur.PLAYER = a.ID
LEFT JOIN GAME_MATCH m ON m.ID = cur.MATCH_ID
LEFT JOIN MATCH_ROOT r ON r.ID_MATCH = cur.MATCH_ID
LEFT JOIN QUESTION_ROOT q ON q.ID = r.ID_ROOT
LEFT JOIN CATEGORY c ON c.ID = q.ID_CATEGORY
GROUP BY a.ID, q.ID_CATEGORY
ORDER BY a.REG_NUM, c.NAME, q.ID_CATEGORY
)sql";

} // namespace

std::vector<PlayerResult> ResultsExport::rows() const {
    // Held until the rows are complete, because prepare takes no lock itself and stepping must not
    // interleave with another thread's work.
    auto held = db_.lock();
    std::vector<PlayerResult> rows;
    SqlStatement query = db_.prepare(kResults);
    while (query.step()) {
        PlayerResult row;
        row.regNum = query.text(0);
        row.name = query.text(1);
        // Column 2 is the category's id and decides whether there is a category at all; column 3
        // is its name, or "categoria " and the id when the CATEGORY table has no such entry.
        if (!query.isNull(2)) row.category = query.text(3);
        row.level = query.integer(4);
        row.points = query.integer(5);
        row.won = query.integer(6);
        row.lost = query.integer(7);
        if (!query.isNull(8)) row.lastActivity = query.text(8);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string ResultsExport::csv() const {
    return ResultsCsv::write(rows());
}

std::size_t ResultsExport::toFile(const std::filesystem::path& dataDir,
                                  const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    const fs::path database = dataDir / "tribolan-server.db";
    std::error_code error;
    // Checked before opening because ServerDatabase creates a missing file, so a wrong directory
    // would otherwise yield a new database and an empty export. The error argument makes a missing
    // path return false rather than throw.
    if (!fs::is_regular_file(database, error)) {
        throw std::runtime_error("no server database in " + dataDir.string() +
                                 " (give the server's --data-dir)");
    }
    ServerDatabase db(database);
    const ResultsExport results(db);
    const std::vector<PlayerResult> rows = results.rows();
    const std::string csv = ResultsCsv::write(rows);
    if (file == "-") {
        std::fwrite(csv.data(), 1, csv.size(), stdout);
        std::fflush(stdout);
        return rows.size();
    }
    // Written beside the file and renamed over it, so a reader never sees half of it.
    const fs::path partial = file.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << csv;
        // Flushing brings out write errors still hidden in the stream's buffer, before the old
        // file is replaced. The enclosing block then closes the stream ahead of the rename.
        if (!out.flush()) throw std::runtime_error("cannot write " + partial.string());
    }
    fs::rename(partial, file, error);
    if (error) {
        // This call overwrites error, so the rename's own reason is gone by the time the exception
        // is built.
        fs::remove(partial, error);
        throw std::runtime_error("cannot write " + file.string());
    }
    return rows.size();
}

} // namespace tribolan::server
