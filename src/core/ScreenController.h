#pragma once
// ScreenController: the base of every screen the shell routes to. It is a display
// object (the shell adds it to the display), it raises the screen events the shell
// listens for, and it releases everything it holds when the shell raises
// CHANGE_VIEW (dispose), so a screen that has gone is never called again.
//
// The lifetime idiom of every screen: listeners, timers and web views are held as
// handles in members and cleared in dispose; a callback that cannot be cancelled (a
// network reply, a completion handed to another controller) is wrapped in whileLive,
// which holds the screen weakly and runs the callback only while it is there and not
// disposed.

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

    /// Wraps fn so that it runs only while this screen exists and is not disposed; the
    /// screen is kept alive while fn runs. For replies that may come after it has gone.
    template <class F> auto whileLive(F fn) {
        return [weak = weak_from_this(), self = this, fn = std::move(fn)](auto&&... args) {
            auto held = weak.lock();
            if (held && !self->disposed_) fn(std::forward<decltype(args)>(args)...);
        };
    }

private:
    Engine& engine_;
    ListenerHandle changeView_;
    bool disposed_ = false;
};

using ScreenControllerPtr = std::shared_ptr<ScreenController>;

} // namespace tribolan
