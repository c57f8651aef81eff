/*
 * Appends each call to one list, and the queries scan that list. Page views and events share the
 * same record type, so each query tests the type before comparing fields. Matching is exact and
 * case-sensitive, and an empty list gives false or 0.
 */
#include "platform/analytics/RecordingTracker.h"

#include <algorithm>

namespace tribolan {

void RecordingTracker::trackPageview(const std::string& page) {
    Record r;
    r.type = Record::Type::Pageview;
    r.page = page;
    records_.push_back(std::move(r));
}

void RecordingTracker::trackEvent(const std::string& category, const std::string& action,
                                  const std::string& label, int value) {
    // The values follow the declaration order of Record's fields; the second is the page, which
    // events don't use.
    records_.push_back({Record::Type::Event, "", category, action, label, value});
}

bool RecordingTracker::hasPageview(const std::string& page) const {
    return std::any_of(records_.begin(), records_.end(), [&](const Record& r) {
        return r.type == Record::Type::Pageview && r.page == page;
    });
}

bool RecordingTracker::hasEvent(const std::string& category, const std::string& action,
                                const std::string& label) const {
    // The value isn't compared; a check on it has to go through records().
    return std::any_of(records_.begin(), records_.end(), [&](const Record& r) {
        return r.type == Record::Type::Event && r.category == category && r.action == action &&
               r.label == label;
    });
}

int RecordingTracker::eventCount(const std::string& category, const std::string& action) const {
    // Events that differ only in label add up: "Ligado" then "Desligado" for one action counts 2.
    return static_cast<int>(std::count_if(records_.begin(), records_.end(), [&](const Record& r) {
        return r.type == Record::Type::Event && r.category == category && r.action == action;
    }));
}

} // namespace tribolan
