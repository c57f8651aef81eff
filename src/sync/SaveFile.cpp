#include "sync/SaveFile.h"

#include "core/Constants.h"
#include "platform/files/FileStore.h"
#include "platform/log/TraceLog.h"

#include <cctype>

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

int SaveFile::parseId(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    long long value = 0;
    bool any = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) &&
           value < 1000000000) {
        value = value * 10 + (text[i] - '0');
        any = true;
        ++i;
    }
    return any ? static_cast<int>(value) : 0;
}

} // namespace tribolan
