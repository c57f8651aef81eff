#pragma once
// The entry point every fuzz target defines. libFuzzer calls it with each input it makes;
// the replay driver (ReplayMain.cpp) calls it with the committed corpus and mutations of it,
// so the same targets run as ordinary tests in every build.

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace tribolan::fuzz {

inline std::string_view asText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace tribolan::fuzz
