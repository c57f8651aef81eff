#pragma once
// callLogged: runs a call that must not throw into its caller (a listener, a timer
// callback, a reply handler): whatever it throws is written to the trace log and goes
// no further, so the caller carries on with the next listener or the rest of its work.

#include "platform/log/TraceLog.h"

#include <exception>
#include <string>
#include <type_traits>
#include <utility>

namespace tribolan {

/// Runs fn. What it throws is logged as `where`, then `separator`, then the reason
/// ("unknown exception" for anything that is not a std::exception). `where` is a text
/// or a function giving one, called only on failure (so a hot path builds no text).
/// True when fn returned normally.
template <class F, class Where>
bool callLogged(F&& fn, Where&& where, const char* separator = ": ") {
    auto describe = [&](const std::string& reason) {
        std::string line;
        if constexpr (std::is_invocable_v<Where&>)
            line = where();
        else
            line = std::string(where);
        TraceLog::write(line + separator + reason);
    };
    try {
        std::forward<F>(fn)();
        return true;
    } catch (const std::exception& e) {
        describe(e.what());
    } catch (...) {
        describe("unknown exception");
    }
    return false;
}

} // namespace tribolan
