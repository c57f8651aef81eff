/*
 * Registers a maker for each of two layout classes; the makers hold references to the services, so
 * the pieces they build share one clock, scheduler and random source.
 */
#include "screens/MenuOfficeClasses.h"

#include "platform/layout/ClassRegistry.h"
#include "screens/MenuWallClock.h"
#include "screens/PassingColleague.h"

namespace tribolan {

void MenuOfficeClasses::registerClasses(Clock& clock, Scheduler& scheduler, Random& random) {
    ClassRegistry::add("MenuWallClock", [&clock, &scheduler] {
        return std::make_shared<MenuWallClock>(clock, scheduler);
    });
    ClassRegistry::add("PassingColleague", [&scheduler, &random] {
        return std::make_shared<PassingColleague>(scheduler, random);
    });
}

} // namespace tribolan
