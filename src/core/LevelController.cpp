/*
 * Keeps the last level screen in one static weak pointer shared by all level controllers, so it
 * yields null once the screen's owners let it go.
 */
#include "core/LevelController.h"

namespace tribolan {
namespace {
std::weak_ptr<Container>& lastScreenSlot() {
    static std::weak_ptr<Container> screen;
    return screen;
}
} // namespace

std::shared_ptr<Container> LevelController::lastLevelScreen() {
    return lastScreenSlot().lock();
}

void LevelController::setLastLevelScreen(const std::shared_ptr<Container>& screen) {
    lastScreenSlot() = screen;
}

} // namespace tribolan
