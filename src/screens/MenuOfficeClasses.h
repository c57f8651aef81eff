#pragma once
// MenuOfficeClasses: the living pieces of the menu's office, given to the layout class
// registry with the clock, scheduler and random source they run on: the wall clock
// (MenuWallClock) and the colleague who passes now and then (PassingColleague).

namespace tribolan {

class Clock;
class Random;
class Scheduler;

class MenuOfficeClasses {
public:
    /// The services must outlive every layout built afterwards.
    static void registerClasses(Clock& clock, Scheduler& scheduler, Random& random);
};

} // namespace tribolan
