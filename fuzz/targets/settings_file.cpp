// The JSON settings file, and every setting read back from it.
#include "FuzzTarget.h"
#include "platform/settings/AppSettings.h"

#include <string>

using namespace tribolan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AppSettings settings;
    if (!settings.loadText(std::string(fuzz::asText(data, size)), "fuzz.json")) return 0;
    for (const std::string& key : settings.keys()) {
        settings.getString(key);
        settings.getInt(key, 0);
        settings.getBool(key, false);
    }
    settings.redacted();
    return 0;
}
