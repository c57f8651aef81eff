#pragma once
// OfficeTimed: an office clip that waits or draws lots on its own (the second intern,
// the ambient people, the hammer). The level screen hands it the game's scheduler and
// random source when the level opens; until then it holds still.

namespace tribolan {

class Scheduler;
class Random;
class DisplayObject;

class OfficeTimed {
public:
    virtual ~OfficeTimed() = default;
    /// Both outlive the clip (the program's services, or a test's).
    virtual void attachTime(Scheduler& scheduler, Random& random) = 0;
    /// Attaches every OfficeTimed clip at or below `root`.
    static void attachAll(DisplayObject& root, Scheduler& scheduler, Random& random);
};

} // namespace tribolan
