#pragma once
// LevelScreenClasses: registers the code classes of the office levels' symbols (the
// three level screens, the ranking box, and every office clip) with the
// class registry. The program calls it once at start; tests that build the level
// layouts call it too.

namespace tribolan {

class LevelScreenClasses {
public:
    static void registerClasses();
};

} // namespace tribolan
