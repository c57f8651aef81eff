/*
 * Wraps one SQLite statement from prepare to finalize and turns SQLite's error codes into
 * exceptions. Values are bound first, then step() moves to a row, and the column readers take
 * their values from that row until the next step or reset. To run the statement again, call
 * reset() before binding, as SQLite refuses to bind while a run is under way. The connection is
 * only borrowed, for error messages too, so it has to outlive the statement.
 */
#include "SqlStatement.h"

#include <sqlite3.h>

#include <stdexcept>

namespace tribolan::server {
namespace {

[[noreturn]] void fail(sqlite3* db, std::string_view what) {
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

} // namespace

SqlStatement::SqlStatement(sqlite3* db, std::string_view sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr) !=
        SQLITE_OK) {
        // Throwing here skips the destructor, but nothing leaks: SQLite leaves the statement null
        // when prepare fails.
        fail(db, "SQL prepare failed");
    }
}

SqlStatement::~SqlStatement() {
    if (statement_) sqlite3_finalize(statement_);
}

SqlStatement::SqlStatement(SqlStatement&& other) noexcept
    : db_(other.db_), statement_(other.statement_) {
    // Only one object may finalize the statement; the emptied one's destructor then does nothing.
    other.statement_ = nullptr;
}

SqlStatement& SqlStatement::bind(int index, long long value) {
    if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) fail(db_, "SQL bind failed");
    return *this;
}

SqlStatement& SqlStatement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the caller's view may point
    // to a temporary.
    if (sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
        fail(db_, "SQL bind failed");
    }
    return *this;
}

SqlStatement& SqlStatement::bind(int index, const std::optional<std::string>& text) {
    return text ? bind(index, std::string_view(*text)) : bindNull(index);
}

SqlStatement& SqlStatement::bind(int index, const std::optional<long long>& value) {
    return value ? bind(index, *value) : bindNull(index);
}

SqlStatement& SqlStatement::bindNull(int index) {
    if (sqlite3_bind_null(statement_, index) != SQLITE_OK) fail(db_, "SQL bind failed");
    return *this;
}

bool SqlStatement::step() {
    int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    fail(db_, "SQL step failed");
}

void SqlStatement::run() {
    while (step()) {
    }
}

// The result of sqlite3_reset is ignored because it only repeats a failure of the last step, which
// step() has already thrown.
void SqlStatement::reset() {
    sqlite3_reset(statement_);
}

bool SqlStatement::isNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

long long SqlStatement::integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

std::string SqlStatement::text(int column) const {
    const unsigned char* value = sqlite3_column_text(statement_, column);
    // SQL NULL reads as an empty string here; optionalText() keeps the two apart.
    if (!value) return {};
    // The length is asked for after sqlite3_column_text, which may convert the value and so change
    // its size. Using it keeps zero bytes inside the text.
    return std::string(reinterpret_cast<const char*>(value),
                       static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

std::optional<std::string> SqlStatement::optionalText(int column) const {
    if (isNull(column)) return std::nullopt;
    return text(column);
}

std::optional<long long> SqlStatement::optionalInteger(int column) const {
    if (isNull(column)) return std::nullopt;
    return integer(column);
}

} // namespace tribolan::server
