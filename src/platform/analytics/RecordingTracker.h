#pragma once
// RecordingTracker: the analytics of tests. It keeps every page view and event in
// order, so a test can ask whether the game reported what it should.

#include "platform/analytics/AnalyticsTracker.h"

#include <vector>

namespace tribolan {

class RecordingTracker : public AnalyticsTracker {
public:
    struct Record {
        enum class Type { Pageview, Event };
        Type type = Type::Pageview;
        std::string page;     ///< page views
        std::string category; ///< events
        std::string action;
        std::string label;
        int value = 0;
    };

    void trackPageview(const std::string& page) override;
    void trackEvent(const std::string& category, const std::string& action,
                    const std::string& label, int value = 0) override;

    const std::vector<Record>& records() const { return records_; }
    void clear() { records_.clear(); }
    bool hasPageview(const std::string& page) const;
    bool hasEvent(const std::string& category, const std::string& action,
                  const std::string& label) const;
    /// How many events of that category and action were tracked (any label).
    int eventCount(const std::string& category, const std::string& action) const;

private:
    std::vector<Record> records_;
};

} // namespace tribolan
