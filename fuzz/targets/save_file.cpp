// The saved login's text, read back at start.
#include "FuzzTarget.h"
#include "sync/SaveFile.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tribolan::SaveFile::parseId(std::string(tribolan::fuzz::asText(data, size)));
    return 0;
}
