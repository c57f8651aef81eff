#pragma once
// DatabaseFile: reads a database file from outside the game, as someone copying or
// checking it would: one value of a statement, and a copy of the file alone.

#include <filesystem>
#include <string>

namespace tribolan::testing {

/// Runs a statement on the file that gives one value; "" when it gives none, and a
/// message starting "cannot open" when the file cannot be opened.
std::string queryFile(const std::filesystem::path& file, const std::string& sql);

/// The same through a read-only connection, for a file the running game has open: it
/// never writes the file or moves its log, as a closing read-write connection may.
std::string peekFile(const std::filesystem::path& file, const std::string& sql);

/// The same on a copy of the file without its log: what the one file holds.
std::string queryFileAlone(const std::filesystem::path& file, const std::string& sql);

/// The file's log is gone or empty: everything written is in the file itself.
bool noLogBeside(const std::filesystem::path& file);

} // namespace tribolan::testing
