#include "platform/time/Clock.h"

namespace tribolan {

SystemClock::SystemClock() : start_(std::chrono::steady_clock::now()) {}

int64_t SystemClock::millis() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start_)
        .count();
}

int64_t SystemClock::epochMillis() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A fixed, ordinary working morning, so tests do not depend on the real date.
VirtualClock::VirtualClock() {
    setLocalNow({2026, 3, 9, 9, 0, 0});
}

void VirtualClock::setLocalNow(const DateTime& local) {
    epochAtStart_ = local.toEpochMillisLocal() - millis_;
}

} // namespace tribolan
