/*
 * Walks the display tree from the root down and hands the clock to each timed clip, a parent
 * before its children; other objects are only passed through.
 */
#include "office/OfficeTimed.h"

#include "platform/display/Container.h"

namespace tribolan {

void OfficeTimed::attachAll(DisplayObject& root, Scheduler& scheduler, Random& random) {
    if (auto* timed = dynamic_cast<OfficeTimed*>(&root)) timed->attachTime(scheduler, random);
    if (auto* container = dynamic_cast<Container*>(&root))
        for (const DisplayObjectPtr& child : container->children())
            attachAll(*child, scheduler, random);
}

} // namespace tribolan
