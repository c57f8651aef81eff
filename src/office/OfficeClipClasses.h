#pragma once
// OfficeClipClasses: registers the code classes of the office's clips with the class
// registry: every scripted clip (FrameActionClip, by the symbols of OfficeClipScripts),
// the intern of each level (PlayerClip), the level-2 door container, the second intern,
// both boss's doors, the pausing ambient clips and the intern's desk.

namespace tribolan {

class OfficeClipClasses {
public:
    static void registerClasses();
};

} // namespace tribolan
