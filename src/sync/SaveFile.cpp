/*
 * Keeps the player's id as text through a FileStore made for each call; read() returns the text
 * unchecked and parseId() decides whether it is an id.
 */
#include "sync/SaveFile.h"

#include "core/Constants.h"
#include "platform/files/FileStore.h"
#include "platform/log/TraceLog.h"

#include <limits>

namespace tribolan {

std::string SaveFile::read() const {
    FileStore store(dataDir_);
    return store.readText(Constants::SAVE_PATH).value_or("");
}

bool SaveFile::write(int playerId) const {
    FileStore store(dataDir_);
    bool ok = store.writeText(Constants::SAVE_PATH, std::to_string(playerId));
    if (!ok) TraceLog::write("Could not write the saved login");
    return ok;
}

std::optional<int> SaveFile::parseId(const std::string& text) {
    // Only what write() makes: decimal digits of an id from 1 to the largest int.
    if (text.empty() || text.size() > 10) return std::nullopt;
    for (const char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    // Ten digits at most always fit a long long, so stoll cannot throw here; 9999999999 converts
    // and is then refused by the range check.
    const long long value = std::stoll(text);
    if (value < 1 || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}

} // namespace tribolan
