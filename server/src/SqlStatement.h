#pragma once
// SqlStatement: one prepared SQLite statement with bound values; finalized when it goes away.
// Failures throw std::runtime_error carrying SQLite's message.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace tribolan::server {

class SqlStatement {
public:
    SqlStatement(sqlite3* db, std::string_view sql);
    ~SqlStatement();
    SqlStatement(SqlStatement&& other) noexcept;
    SqlStatement& operator=(SqlStatement&&) = delete;
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    /// Binds parameter index (1-based).
    SqlStatement& bind(int index, long long value);
    SqlStatement& bind(int index, int value) { return bind(index, static_cast<long long>(value)); }
    SqlStatement& bind(int index, bool value) { return bind(index, value ? 1LL : 0LL); }
    SqlStatement& bind(int index, std::string_view text);
    SqlStatement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
    SqlStatement& bind(int index, const std::string& text) {
        return bind(index, std::string_view(text));
    }
    SqlStatement& bind(int index, const std::optional<std::string>& text);
    SqlStatement& bind(int index, const std::optional<long long>& value);
    SqlStatement& bindNull(int index);

    /// Steps once: true when a row is ready to read, false when the statement is done.
    bool step();
    /// Steps to the end, ignoring rows.
    void run();
    /// Clears the bindings' results so the statement can run again (bindings are kept).
    void reset();

    bool isNull(int column) const;
    long long integer(int column) const;
    std::string text(int column) const;
    std::optional<std::string> optionalText(int column) const;
    std::optional<long long> optionalInteger(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

} // namespace tribolan::server
