#pragma once
// GameSettings: the fifteen tuning integers sent to the game by GetMobileSettings. The server also
// scores uploaded answers with them.

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace tribolan::server {

class GameSettings {
public:
    static constexpr std::array<std::string_view, 15> kNames = {
        "TIME_DOOR",          "TIME_PHONE",          "TIME_PC",          "TIME_MANAGER",
        "FIRST_ANS_CORR_VAL", "FIRST_ANS_WRONG_VAL", "SEC_ANS_CORR_VAL", "SEC_ANS_WRONG_VAL",
        "MAX_QUESTIONS_DAY",  "LEVEL2_VAL",          "LEVEL3_VAL",       "LEVEL4_VAL",
        "MIN_LEVEL2_VAL",     "MIN_LEVEL3_VAL",      "MIN_LEVEL4_VAL"};

    /// The game's own defaults (as in the content format).
    GameSettings();

    /// The value of one of kNames; throws std::out_of_range for another name.
    long long get(std::string_view name) const;
    /// Sets one of kNames; throws std::out_of_range for another name.
    void set(std::string_view name, long long value);

    const std::map<std::string, long long, std::less<>>& values() const { return values_; }

private:
    std::map<std::string, long long, std::less<>> values_;
};

} // namespace tribolan::server
