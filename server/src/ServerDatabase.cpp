/*
 * Opens the SQLite file, brings its tables up to the current schema and runs SQL under one
 * recursive mutex. The constructor sets the connection's options and then calls createSchema,
 * which does its changes in a single Transaction, so a failed upgrade leaves the file's schema as
 * it was. All statements share one connection, which is why callers hold the lock across a whole
 * unit of work and not just across single calls.
 */
#include "ServerDatabase.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace tribolan::server {
namespace {

// Stored in the file as user_version. A change to the tables needs a higher number here, so that
// servers built with the lower one refuse the file.
constexpr int kSchemaVersion = 2;

// Run at each opening, so every statement must be harmless when its table or index exists. IF NOT
// EXISTS leaves an existing table's columns alone, so a new column needs an ALTER step. MATCH_ROOT
// is listed without its result columns even for new files: createSchema adds them right
// afterwards.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS CATEGORY (
    ID INTEGER PRIMARY KEY, NAME TEXT NOT NULL,
    ENABLED INTEGER NOT NULL, DELETED INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS SETTINGS (NAME TEXT PRIMARY KEY, VALUE INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS ACCOUNT (
    ID INTEGER PRIMARY KEY AUTOINCREMENT, REG_NUM TEXT NOT NULL UNIQUE,
    PASSWORD_HASH TEXT NOT NULL, NAME TEXT NOT NULL, EMAIL TEXT NOT NULL, SEX TEXT NOT NULL,
    ACTIVE INTEGER NOT NULL DEFAULT 1);
CREATE TABLE IF NOT EXISTS QUESTION_ROOT (
    ID INTEGER PRIMARY KEY, ENABLED INTEGER NOT NULL, TEXT TEXT, ANSWER_1 TEXT, ANSWER_2 TEXT,
    ID_CATEGORY INTEGER, CORRECT_ANSWER INTEGER, TITLE TEXT, ID_NEXT_STEP INTEGER,
    WRONG_ANS_FEEDBACK TEXT, IMG_URL TEXT, LEVEL INTEGER, NPC INTEGER,
    DT_INSERT TEXT, DT_EDIT TEXT, FINGERPRINT TEXT NOT NULL DEFAULT '');
CREATE INDEX IF NOT EXISTS QUESTION_ROOT_DT_INSERT ON QUESTION_ROOT (DT_INSERT);
CREATE INDEX IF NOT EXISTS QUESTION_ROOT_DT_EDIT ON QUESTION_ROOT (DT_EDIT);
CREATE TABLE IF NOT EXISTS QUESTION_STEP (
    ID INTEGER PRIMARY KEY, ID_ROOT INTEGER NOT NULL, POSITION INTEGER NOT NULL,
    WRONG_ANS_1 TEXT, WRONG_ANS_2 TEXT, WRONG_ANS_3 TEXT, WRONG_ANS_4 TEXT, CORR_ANS TEXT,
    TITLE TEXT, ID_NEXT_STEP INTEGER, PROPOSITION TEXT,
    WRONG_ANS1_FEEDBACK TEXT, WRONG_ANS2_FEEDBACK TEXT, WRONG_ANS3_FEEDBACK TEXT,
    WRONG_ANS4_FEEDBACK TEXT, IMG_URL TEXT, DT_INSERT TEXT, DT_EDIT TEXT);
CREATE INDEX IF NOT EXISTS QUESTION_STEP_ROOT ON QUESTION_STEP (ID_ROOT, POSITION);
CREATE TABLE IF NOT EXISTS REFERENCE_LIB (
    ID INTEGER PRIMARY KEY, ID_ROOT INTEGER NOT NULL, POSITION INTEGER NOT NULL,
    URL TEXT, TYPE TEXT, DESCRIPTION TEXT);
CREATE INDEX IF NOT EXISTS REFERENCE_LIB_ROOT ON REFERENCE_LIB (ID_ROOT, POSITION);
CREATE TABLE IF NOT EXISTS GAME_MATCH (
    ID INTEGER PRIMARY KEY AUTOINCREMENT, ID_PLAYER INTEGER NOT NULL,
    POINTS INTEGER NOT NULL, NEW_GAME_BONUS INTEGER NOT NULL,
    CORRECT_ANSWERS INTEGER NOT NULL, INCORRECT_ANSWERS INTEGER NOT NULL,
    PLAYER_LEVEL INTEGER NOT NULL, POINTS_ON_LVL INTEGER NOT NULL, CHARACTER_SEX TEXT NOT NULL,
    MATCH_START TEXT NOT NULL, MATCH_END TEXT, CONTINUES_FROM_MATCH_ID INTEGER);
CREATE INDEX IF NOT EXISTS GAME_MATCH_PLAYER ON GAME_MATCH (ID_PLAYER, ID);
CREATE TABLE IF NOT EXISTS MATCH_ROOT (
    ID_MATCH INTEGER NOT NULL, ID_ROOT INTEGER NOT NULL, CORRECT INTEGER NOT NULL,
    LIKE_VALUE INTEGER NOT NULL, LEVEL INTEGER NOT NULL, PRIMARY KEY (ID_MATCH, ID_ROOT));
CREATE TABLE IF NOT EXISTS MATCH_STEP (
    ID_MATCH INTEGER NOT NULL, ID_STEP INTEGER NOT NULL, ID_ROOT INTEGER NOT NULL,
    CORRECT INTEGER NOT NULL, PRIMARY KEY (ID_MATCH, ID_STEP));
)sql";

// Schema 2: each answered case keeps whether it was won, the points it scored and when it was
// answered (for the results export). Cases answered before get WON and POINTS from their
// answers and the current settings, and no time.
constexpr const char* kMatchRootResults = R"sql(
ALTER TABLE MATCH_ROOT ADD COLUMN WON INTEGER;
ALTER TABLE MATCH_ROOT ADD COLUMN POINTS INTEGER;
ALTER TABLE MATCH_ROOT ADD COLUMN ANSWERED_AT TEXT;
UPDATE MATCH_ROOT SET
    WON = CORRECT AND NOT EXISTS (SELECT 1 FROM MATCH_STEP s WHERE s.ID_MATCH = MATCH_ROOT.ID_MATCH
        AND s.ID_ROOT = MATCH_ROOT.ID_ROOT AND s.CORRECT = 0),
    POINTS = COALESCE((SELECT VALUE FROM SETTINGS WHERE NAME =
            CASE WHEN CORRECT THEN 'FIRST_ANS_CORR_VAL' ELSE 'FIRST_ANS_WRONG_VAL' END), 0) +
        COALESCE((SELECT SUM((SELECT VALUE FROM SETTINGS WHERE NAME =
            CASE WHEN s.CORRECT THEN 'SEC_ANS_CORR_VAL' ELSE 'SEC_ANS_WRONG_VAL' END))
            FROM MATCH_STEP s WHERE s.ID_MATCH = MATCH_ROOT.ID_MATCH
            AND s.ID_ROOT = MATCH_ROOT.ID_ROOT), 0);
)sql";

} // namespace

ServerDatabase::ServerDatabase(const std::filesystem::path& file) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails. It carries the error
        // message, so the message is copied first, and it still has to be closed; the destructor
        // won't run after a throw from here.
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot open database " + file.string() + ": " + message);
    }
    // Waits up to 5000 ms for another connection's lock before failing. It is set first so that it
    // already covers the statements below.
    sqlite3_busy_timeout(db_, 5000);
    // Must stay outside a transaction, since SQLite can't switch to WAL within one.
    execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
    createSchema();
}

ServerDatabase::~ServerDatabase() {
    // Statements made by prepare must be gone by now, because sqlite3_close refuses to close a
    // connection that still has some.
    sqlite3_close(db_);
}

void ServerDatabase::createSchema() {
    auto held = lock();
    SqlStatement version(db_, "PRAGMA user_version");
    version.step();
    long long current = version.integer(0);
    // Checked before anything is changed. A new file reports 0 and passes.
    if (current > kSchemaVersion) {
        throw std::runtime_error("the database was written by a newer server (schema " +
                                 std::to_string(current) + ")");
    }
    Transaction update(*this);
    execute(kSchema);
    // ADD COLUMN fails if the column exists, so the table itself is asked. New files and files of
    // the older schema both lack WON and take this step; later openings skip it.
    if (!hasColumn("MATCH_ROOT", "WON")) execute(kMatchRootResults);
    execute("PRAGMA user_version = " + std::to_string(kSchemaVersion));
    update.commit();
}

bool ServerDatabase::hasColumn(const std::string& table, const std::string& column) {
    SqlStatement columns(db_, "SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2");
    columns.bind(1, table).bind(2, column);
    return columns.step();
}

void ServerDatabase::execute(std::string_view sql) {
    // Taken again even when the caller holds it, as Transaction does; the recursive mutex allows
    // that on the same thread.
    auto held = lock();
    // sqlite3_exec needs a terminating zero, which a string_view doesn't promise.
    std::string text(sql);
    char* error = nullptr;
    // Runs the statements in turn and stops at the first failure. Outside a transaction, those
    // before it stay in effect.
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("SQL failed: " + message);
    }
}

SqlStatement ServerDatabase::prepare(std::string_view sql) {
    return SqlStatement(db_, sql);
}

long long ServerDatabase::lastInsertId() const {
    // The value belongs to the connection, not to a statement, so read it under the same lock as
    // the insert, or another thread's insert may replace it.
    return sqlite3_last_insert_rowid(db_);
}

ServerDatabase::Transaction::Transaction(ServerDatabase& db) : db_(db), lock_(db.lock()) {
    // Takes SQLite's write lock at once, so waiting for another writer happens here and not
    // halfway through the work. SQLite doesn't nest BEGIN, so a second Transaction inside this one
    // throws, although the mutex would let it in.
    db_.execute("BEGIN IMMEDIATE");
}

ServerDatabase::Transaction::~Transaction() {
    if (!done_) {
        try {
            // lock_ is released only after this body has finished, so the rollback still runs
            // under the lock. Its exception is swallowed because one leaving a destructor would
            // end the program.
            db_.execute("ROLLBACK");
        } catch (...) {
            // Nothing more can be done while unwinding.
        }
    }
}

void ServerDatabase::Transaction::commit() {
    db_.execute("COMMIT");
    // Set only once COMMIT has succeeded; if it throws, the destructor still rolls back.
    done_ = true;
}

} // namespace tribolan::server
