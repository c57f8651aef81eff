#pragma once
// StageEntrance: gives a pop-up or dialog its entrance (PopupEntrance) each time it
// comes onto the stage, so the code that makes and shows it needs to do nothing more.
// Held as a member of the dialog it moves.

#include "core/PopupEntrance.h"
#include "platform/events/ListenerHandle.h"

namespace tribolan {

class StageEntrance {
public:
    /// Listens on `dialog`, which must be owned by a shared_ptr when it comes onto the
    /// stage. Without a scheduler the dialog simply appears.
    StageEntrance(DisplayObject& dialog, Scheduler* scheduler);

private:
    PopupEntrance entrance_;
    ListenerHandle added_;
};

} // namespace tribolan
