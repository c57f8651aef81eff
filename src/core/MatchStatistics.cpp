/*
 * Formats the session's play time and case counts as text.
 */
#include "core/MatchStatistics.h"

namespace tribolan {
namespace {
std::string twoDigits(int v) {
    std::string text = std::to_string(v);
    // Larger values keep all their digits, so 100 hours shows as "100".
    if (v >= 0 && v < 10) text.insert(text.begin(), '0');
    return text;
}
} // namespace

std::string MatchStatistics::formatPlayTime(int s) {
    // 3725 s gives 1 hour, 125 / 60 = 2 minutes and 5 seconds left: "01:02:05".
    int hours = s / 3600;
    int minutes = (s - 3600 * hours) / 60;
    int seconds = s - 3600 * hours - 60 * minutes;
    return twoDigits(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(seconds);
}

// Cases received are derived as won + lost: 3 and 2 show 5.
std::string MatchStatistics::text(int sessionSeconds, int won, int lost) {
    return "Tempo de Jogo : " + formatPlayTime(sessionSeconds) + "\n" +
           "Casos vencidos : " + std::to_string(won) + "\n" +
           "Casos perdidos : " + std::to_string(lost) + "\n" +
           "Casos Recebidos : " + std::to_string(won + lost);
}

} // namespace tribolan
