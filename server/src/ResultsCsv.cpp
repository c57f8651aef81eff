/*
 * Builds the whole CSV in memory, passing each text value of a row through one quoting function
 * and appending numbers directly. The header line goes in as it stands, so its titles must not
 * need quoting.
 */
#include "ResultsCsv.h"

namespace tribolan::server {

std::string ResultsCsv::text(const std::string& value) {
    std::string field = "\"";
    if (!value.empty() && std::string("=+-@\t\r").find(value.front()) != std::string::npos)
        field += '\'';
    for (char c : value) {
        // Doubles a quote inside the value: a"b becomes "a""b".
        if (c == '"') field += '"';
        field += c;
    }
    return field + '"';
}

std::string ResultsCsv::write(const std::vector<PlayerResult>& rows) {
    std::string csv = "\xEF\xBB\xBF";
    csv += kHeader;
    csv += "\r\n";
    for (const PlayerResult& row : rows) {
        // An absent category or last activity comes out as a quoted empty field, which keeps the
        // column count the same in each row.
        csv += text(row.regNum) + ',' + text(row.name) + ',' + text(row.category.value_or("")) +
               ',' + std::to_string(row.level) + ',' + std::to_string(row.points) + ',' +
               std::to_string(row.won) + ',' + std::to_string(row.lost) + ',' +
               text(row.lastActivity.value_or("")) + "\r\n";
    }
    return csv;
}

} // namespace tribolan::server
