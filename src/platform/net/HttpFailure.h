#pragma once
// HttpFailure: a request that ended below HTTP (refused, unresolvable, timed out, TLS
// error, unsupported address): curl's message and result code.

#include <string>

namespace tribolan {

struct HttpFailure {
    std::string message;
    /// curl's result code (CURLcode).
    int code = 0;
    /// True when the connect or whole-exchange time-out ran out.
    bool timedOut = false;
};

} // namespace tribolan
