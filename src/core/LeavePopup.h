#pragma once
// LeavePopup: the "leave the game?" pop-up of the back key. The first press shows it
// above everything and keeps the system from handling the key; a press while it is up
// only brings it to the top again. "NÃO" closes it, "SIM" ends the program; either
// way it is forgotten, so the next press shows a new one. Enter or Space answers "NÃO"
// until an arrow key or Tab moves the focus to "SIM".

#include "core/PopupEntrance.h"
#include "platform/display/Container.h"

#include <functional>

namespace tribolan {

class LayoutLibrary;
class Scheduler;
class DialogKeys;

class LeavePopup {
public:
    /// The scheduler runs the pop-up's entrance (none: it simply appears).
    LeavePopup(LayoutLibrary& layouts, Container& host, Scheduler* scheduler,
               std::function<void()> quit);
    ~LeavePopup();

    /// The back key was pressed; returns true when the key's system handling is to stop.
    bool onBackKey();
    bool shown() const { return popup_ != nullptr; }
    std::shared_ptr<Container> popup() const { return popup_; }

private:
    void close();

    LayoutLibrary& layouts_;
    Container& host_;
    Scheduler* scheduler_;
    std::function<void()> quit_;
    std::shared_ptr<Container> popup_;
    DisplayObjectPtr dimmer_;
    Subscriptions buttons_;
    PopupEntrance entrance_;
    std::unique_ptr<DialogKeys> keys_;
};

} // namespace tribolan
