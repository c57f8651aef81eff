/*
 * Keeps the settings in a map that the constructor fills once, so get and set accept just the
 * names already in it.
 */
#include "GameSettings.h"

#include <stdexcept>

namespace tribolan::server {

GameSettings::GameSettings() {
    // Values pair with kNames by position, so the two lists must keep the same order: LEVEL2_VAL
    // gets -100 and MIN_LEVEL4_VAL 160000.
    constexpr std::array<long long, 15> kDefaults = {
        28500, 30000, 27500, 45000, 100, -30, 100, -70, 59, -100, 600, 100000, 700, 2000, 160000};
    for (std::size_t i = 0; i < kNames.size(); ++i)
        values_.emplace(kNames[i], kDefaults[i]);
}

long long GameSettings::get(std::string_view name) const {
    auto found = values_.find(name);
    if (found == values_.end()) throw std::out_of_range("no setting " + std::string(name));
    return found->second;
}

void GameSettings::set(std::string_view name, long long value) {
    auto found = values_.find(name);
    if (found == values_.end()) throw std::out_of_range("no setting " + std::string(name));
    found->second = value;
}

} // namespace tribolan::server
