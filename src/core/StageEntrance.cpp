/*
 * Plays the entrance from the dialog's ADDED_TO_STAGE event; the handler captures this, so the
 * object must keep its address.
 */
#include "core/StageEntrance.h"

namespace tribolan {

StageEntrance::StageEntrance(DisplayObject& dialog, Scheduler* scheduler) {
    if (!scheduler) return;
    added_ =
        dialog.addEventListener(events::ADDED_TO_STAGE, [this, &dialog, scheduler](const Event&) {
            entrance_.play(scheduler, dialog.shared_from_this());
        });
}

} // namespace tribolan
