#pragma once
// MatchStatistics: the text of the end-of-match statistics box.

#include <string>

namespace tribolan {

class MatchStatistics {
public:
    /// "hh:mm:ss", each part with at least two digits.
    static std::string formatPlayTime(int seconds);
    /// The box's four lines.
    static std::string text(int sessionSeconds, int won, int lost);
};

} // namespace tribolan
