#pragma once
// JsonLinesTracker: the game's own analytics. Every page view and event becomes one
// JSON object on one line of a file in the data folder:
//   {"time":"2024-05-03T14:05:09-03:00","type":"pageview","account":"UA-...","page":"/..."}
//   {"time":...,"type":"event","account":...,"category":...,"action":...,"label":...,"value":0}
// (local time with its UTC offset). The folder is created when missing, the file is
// appended to and flushed after each line, so a crash loses nothing already tracked.
// When a collector address is set, each line is also handed to an injected sender
// (the app posts it over HTTP); this class itself knows no HTTP.

#include "platform/analytics/AnalyticsTracker.h"
#include "platform/time/Clock.h"

#include <filesystem>
#include <fstream>
#include <functional>

namespace tribolan {

class JsonLinesTracker : public AnalyticsTracker {
public:
    /// Sends one line (a JSON object) to the collector address; must not block.
    using Sender = std::function<void(const std::string& url, const std::string& json)>;

    struct Options {
        std::string accountId;      ///< the analytics account id of every line
        std::filesystem::path file; ///< such as <data folder>/analytics.jsonl
        std::string collectorUrl;   ///< "" sends nothing
        Sender sender;              ///< used when collectorUrl is set
    };

    JsonLinesTracker(Options options, const Clock& clock);

    void trackPageview(const std::string& page) override;
    void trackEvent(const std::string& category, const std::string& action,
                    const std::string& label, int value = 0) override;

    const std::filesystem::path& file() const { return options_.file; }

    /// The local time of a moment as "YYYY-MM-DDTHH:MM:SS+HH:MM".
    static std::string isoLocalTime(int64_t epochMillis);

private:
    void emit(const std::string& line);
    bool ensureOpen();

    Options options_;
    const Clock& clock_;
    std::ofstream out_;
    bool openFailed_ = false;
    bool warnedNoSender_ = false;
};

} // namespace tribolan
