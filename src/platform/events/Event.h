#pragma once
// Event: what a listener receives. Named game events carry nothing but their type;
// pointer events add the stage position and the wheel delta, and key events the key.

#include <functional>
#include <string>

namespace tribolan {

class EventDispatcher;

/// Names of the platform's own events (game event names live in Constants).
namespace events {
inline constexpr const char* ENTER_FRAME = "enterFrame";
inline constexpr const char* ADDED_TO_STAGE = "addedToStage";
inline constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
inline constexpr const char* MOUSE_DOWN = "mouseDown";
inline constexpr const char* MOUSE_UP = "mouseUp";
inline constexpr const char* MOUSE_MOVE = "mouseMove"; ///< raised on the object under the pointer
inline constexpr const char* CLICK = "click";
inline constexpr const char* MOUSE_OVER = "mouseOver";
inline constexpr const char* MOUSE_OUT = "mouseOut";
inline constexpr const char* MOUSE_WHEEL = "mouseWheel";
inline constexpr const char* KEY_DOWN = "keyDown";
inline constexpr const char* TEXT_CHANGE = "change";
inline constexpr const char* TIMER = "timer";
inline constexpr const char* TIMER_COMPLETE = "timerComplete";
inline constexpr const char* ACTIVATE = "activate";
inline constexpr const char* DEACTIVATE = "deactivate";
} // namespace events

/// Keys the game reacts to (delivered with KEY_DOWN on the stage). Escape is the back key.
/// Letters and digits are Character, with the character in the event.
enum class Key { Other, Back, Enter, Backspace, Tab, F11, Space, Left, Right, Up, Down, Character };

struct Event {
    std::string type;
    EventDispatcher* target = nullptr;        ///< the object the event was raised on (or hit)
    EventDispatcher* currentTarget = nullptr; ///< the object whose listener is running
    bool bubbles = false;

    float stageX = 0; ///< pointer position on the 1280 x 720 stage
    float stageY = 0;
    int wheelDelta = 0; ///< positive: wheel turned away from the player (scroll up)
    Key key = Key::Other;
    char character = 0; ///< a Key::Character's letter (lower case) or digit

    /// Stops the event from reaching the next object of the bubble chain.
    void stopPropagation() const { propagationStopped = true; }
    /// Asks the platform not to do its own handling (the back key leaving the program).
    void preventDefault() const { defaultPrevented = true; }

    mutable bool propagationStopped = false;
    mutable bool defaultPrevented = false;
};

/// A function that hears events of one type on one object.
using Listener = std::function<void(const Event&)>;

} // namespace tribolan
