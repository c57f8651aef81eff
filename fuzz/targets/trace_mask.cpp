// The trace log's masking of secret query values, over any text a caller may log.
#include "FuzzTarget.h"
#include "platform/log/TraceLog.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(tribolan::fuzz::asText(data, size));
    const std::string masked = tribolan::TraceLog::maskSecrets(text);
    // Masking what is already masked changes nothing more.
    if (tribolan::TraceLog::maskSecrets(masked) != masked) __builtin_trap();
    return 0;
}
