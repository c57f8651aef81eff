#pragma once
// RedirectResult: what the browser brought back to the loopback redirect.

#include <string>

namespace tribolan {

/// The query parameters of the redirect, percent-decoded; absent ones are empty.
struct RedirectResult {
    std::string code;
    std::string state;
    std::string error;
    std::string errorDescription;
};

} // namespace tribolan
