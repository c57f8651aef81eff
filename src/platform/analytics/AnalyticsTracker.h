#pragma once
// AnalyticsTracker: where the game reports what the player sees and does: page
// views ("/AndroidLoading") and events (category, action, label, value).

#include <string>

namespace tribolan {

class AnalyticsTracker {
public:
    virtual ~AnalyticsTracker() = default;
    virtual void trackPageview(const std::string& page) = 0;
    virtual void trackEvent(const std::string& category, const std::string& action,
                            const std::string& label, int value = 0) = 0;
};

} // namespace tribolan
