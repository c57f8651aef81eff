/*
 * Makes the function that draws a channel's random arrival delay from the question times held in
 * the Singleton.
 */
#include "core/Constants.h"

#include "core/Singleton.h"
#include "platform/time/Random.h"

#include <algorithm>

namespace tribolan {

std::function<int()> Constants::getDelayClosure(int channel) {
    const int longestClose = std::max(
        {getCloseDoorDelay(), getCloseEmailDelay(), getClosePhoneDelay(), getCloseManagerDelay()});
    auto& state = Singleton::getInstance();
    // With the present close delays this is 2 * 5000 + 200 = 10200 ms; a channel outside
    // questionTimes gets the cap itself.
    const int cap = 2 * longestClose + 200;
    const int questionTime = channel >= 0 && channel < static_cast<int>(state.questionTimes.size())
                                 ? state.questionTimes[channel]
                                 : cap;
    // Fixed now: a later change of the question times does not reach this function.
    const int d = std::min(questionTime, cap);
    return [d] {
        Random* random = Singleton::getInstance().random;
        const double r = random ? random->next() : 0.0;
        // With d = 10200, r = 0.5 gives 7650 ms; without a Random, r stays 0 and the delay is half
        // of d.
        return static_cast<int>(0.5 * d * (1.0 + r));
    };
}

} // namespace tribolan
