#pragma once
// SessionStateJson: every field of the session state as one JSON object, for the
// automation's dump-state and expect-state commands and for bug reports.

#include <string>

namespace tribolan {

class Singleton;

class SessionStateJson {
public:
    /// The fields as a JSON object text (pretty-printed when indent >= 0).
    static std::string dump(const Singleton& state, int indent = 2);
    /// One field's value as text: strings without quotes, other values as JSON.
    /// False when the field does not exist.
    static bool field(const Singleton& state, const std::string& name, std::string& value);
};

} // namespace tribolan
