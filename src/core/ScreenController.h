#pragma once
// ScreenController: the base of every screen the shell routes to. It is a display
// object (the shell adds it to the display), it raises the screen events the shell
// listens for, and it releases everything it holds when the shell raises
// CHANGE_VIEW (dispose), so a screen that has gone is never called again.

#include "platform/display/Container.h"

namespace tribolan {

class Engine;

class ScreenController : public Container {
public:
    explicit ScreenController(Engine& engine);
    ~ScreenController() override;

    Engine& engine() const { return engine_; }
    /// Releases listeners, timers and web views; called once, on the shell's CHANGE_VIEW.
    virtual void dispose() {}
    bool disposed() const { return disposed_; }

private:
    Engine& engine_;
    ListenerHandle changeView_;
    bool disposed_ = false;
};

using ScreenControllerPtr = std::shared_ptr<ScreenController>;

} // namespace tribolan
