/*
 * Turns each page view or event into a JSON line and passes it to emit, which appends it to the
 * file and, when a collector is set, gives it to the sender. The file is opened on the first line,
 * not in the constructor. The two outputs are independent: a file that can't be opened doesn't
 * stop sending.
 */
#include "platform/analytics/JsonLinesTracker.h"

#include "platform/log/TraceLog.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <ctime>

namespace tribolan {

JsonLinesTracker::JsonLinesTracker(Options options, const Clock& clock)
    : options_(std::move(options)), clock_(clock) {}

std::string JsonLinesTracker::isoLocalTime(int64_t epochMillis) {
    std::time_t seconds = static_cast<std::time_t>(epochMillis / 1000);
    // Integer division rounds toward zero, so times before 1970 need one second less: -1500 ms
    // gives -1, corrected to -2.
    if (epochMillis < 0 && epochMillis % 1000 != 0) --seconds;
    std::tm local{};
    localtime_r(&seconds, &local);
    int offset = static_cast<int>(local.tm_gmtoff / 60) % (24 * 60); // minutes east of UTC
    char sign = offset < 0 ? '-' : '+';
    // The sign is taken first, then dropped, so that hours and minutes both print as positive:
    // -210 becomes "-03:30".
    if (offset < 0) offset = -offset;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, sign,
                  offset / 60, offset % 60);
    return buf;
}

void JsonLinesTracker::trackPageview(const std::string& page) {
    nlohmann::ordered_json line;
    line["time"] = isoLocalTime(clock_.epochMillis());
    line["type"] = "pageview";
    line["account"] = options_.accountId;
    line["page"] = page;
    // An indent of -1 keeps the object on one line, and line breaks inside strings are escaped.
    // The replace handler substitutes invalid UTF-8, where the default would throw.
    emit(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void JsonLinesTracker::trackEvent(const std::string& category, const std::string& action,
                                  const std::string& label, int value) {
    nlohmann::ordered_json line;
    line["time"] = isoLocalTime(clock_.epochMillis());
    line["type"] = "event";
    line["account"] = options_.accountId;
    line["category"] = category;
    line["action"] = action;
    line["label"] = label;
    line["value"] = value;
    emit(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

bool JsonLinesTracker::ensureOpen() {
    if (out_.is_open()) return true;
    // A failed open is remembered, so later lines neither retry nor log again.
    if (openFailed_) return false;
    std::error_code ec;
    // With an error code, a failure to create the folder doesn't throw; it shows up as a failed
    // open below.
    if (options_.file.has_parent_path())
        std::filesystem::create_directories(options_.file.parent_path(), ec);
    out_.open(options_.file, std::ios::app | std::ios::binary);
    if (!out_.is_open()) {
        openFailed_ = true; // reported once; the game goes on without the file
        TraceLog::write("Analytics: cannot write " + options_.file.string());
        return false;
    }
    return true;
}

void JsonLinesTracker::emit(const std::string& line) {
    if (ensureOpen()) {
        out_ << line << '\n';
        out_.flush();
    }
    if (options_.collectorUrl.empty()) return;
    if (options_.sender) {
        options_.sender(options_.collectorUrl, line);
    } else if (!warnedNoSender_) {
        // Set so that the log gets this message once, not for each line.
        warnedNoSender_ = true;
        TraceLog::write("Analytics: a collector is set but nothing can send to it");
    }
}

} // namespace tribolan
