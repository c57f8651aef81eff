/*
 * Masks each line once in write(), then passes that same masked text to the capture and to the
 * sink or standard error. The settings and the kept lines sit in one shared LogState, so a sink or
 * a capture set anywhere applies to every caller. Capturing works beside the output and does not
 * replace it.
 */
#include "platform/log/TraceLog.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace tribolan {
namespace {

struct LogState {
    TraceLog::Sink sink;
    bool quiet = false;
    bool capturing = false;
    std::vector<std::string> lines;
};

// Built on first use, so a line written from another file's static initialiser finds it ready.
LogState& state() {
    static LogState s;
    return s;
}

// The client secret and refresh tokens are masked too: nothing of the OAuth exchange
// may reach the log.
constexpr std::array<std::string_view, 6> kSecretKeys = {
    "password", "token", "accessToken", "access_token", "client_secret", "refresh_token"};

// The underscore counts as part of a key, so "access_token=" is matched as a whole and not from
// its "token" part.
bool isKeyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

std::string TraceLog::maskSecrets(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        bool masked = false;
        // A key starts after a separator (or at the start) and is followed by '='.
        bool atKeyStart = i == 0 || !isKeyChar(text[i - 1]);
        if (atKeyStart) {
            for (auto key : kSecretKeys) {
                // The '=' must follow directly, so the order of the keys does not matter: "token"
                // cannot match the start of a longer key. The size test comes before the read of
                // that character.
                if (text.compare(i, key.size(), key) == 0 && i + key.size() < text.size() &&
                    text[i + key.size()] == '=') {
                    out.append(key);
                    out.append("=***");
                    i += key.size() + 1;
                    // Skips the value but not the character that ends it, which the next round
                    // copies: "token=abc&x=1" becomes "token=***&x=1".
                    while (i < text.size() && text[i] != '&' && text[i] != ' ' && text[i] != '#' &&
                           text[i] != '\n' && text[i] != '"')
                        ++i;
                    masked = true;
                    break;
                }
            }
        }
        if (!masked) out.push_back(text[i++]);
    }
    return out;
}

void TraceLog::write(const std::string& line) {
    auto& s = state();
    std::string safe = maskSecrets(line);
    if (s.capturing) s.lines.push_back(safe);
    // Quiet matters only when no sink is set.
    if (s.sink) {
        s.sink(safe);
    } else if (!s.quiet) {
        std::fprintf(stderr, "%s\n", safe.c_str());
    }
}

void TraceLog::setSink(Sink sink) {
    state().sink = std::move(sink);
}
void TraceLog::setQuiet(bool quiet) {
    state().quiet = quiet;
}

void TraceLog::startCapture() {
    state().capturing = true;
    state().lines.clear();
}
// The kept lines stay readable until the next startCapture().
void TraceLog::stopCapture() {
    state().capturing = false;
}
// This is the live list, not a copy: lines written while capturing are added to it, and
// startCapture() empties it.
const std::vector<std::string>& TraceLog::captured() {
    return state().lines;
}

bool TraceLog::capturedContains(const std::string& text) {
    for (const auto& l : state().lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

} // namespace tribolan
