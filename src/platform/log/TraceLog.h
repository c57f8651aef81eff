#pragma once
// TraceLog: the game's developer console. Every trace line goes through write(),
// which masks the values of secret query keys (password, token, accessToken,
// access_token) wherever they appear, so no caller can leak one by accident.
// Lines go to standard error unless a sink is installed; tests capture them.

#include <functional>
#include <string>
#include <vector>

namespace tribolan {

class TraceLog {
public:
    using Sink = std::function<void(const std::string&)>;

    /// Writes one line (secrets masked) to the sink and to the capture, if any.
    static void write(const std::string& line);

    /// Installs a sink; an empty function restores standard error.
    static void setSink(Sink sink);

    /// Silences standard error (the sink still receives lines when one is set).
    static void setQuiet(bool quiet);

    /// Returns text with the value of every secret query key replaced by "***".
    static std::string maskSecrets(const std::string& text);

    /// Starts keeping every written line in memory (clears what was kept).
    static void startCapture();
    static void stopCapture();
    /// The lines kept since startCapture().
    static const std::vector<std::string>& captured();
    /// True when some captured line contains the given text.
    static bool capturedContains(const std::string& text);
};

} // namespace tribolan
