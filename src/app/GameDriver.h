#pragma once
// GameDriver: drives a running game the way a player would, for automation scripts
// and end-to-end tests: it finds objects by instance path, taps them where they are
// drawn, types into input fields, presses the back key, runs frames on the virtual
// clock and waits for the network.
//
// A path is instance names joined by "/", each looked up among the descendants of the
// object the previous one found (the first among the stage's); an object made from a
// symbol or by code answers to its class name too. A path must name exactly one
// object.

#include "platform/display/DisplayObject.h"

#include "platform/events/KeyStroke.h"

#include <cstdint>
#include <string>

namespace tribolan {

class GameApp;

class GameDriver {
public:
    /// One display frame at 30 frames per second.
    static constexpr int64_t kFrameMs = 33;

    explicit GameDriver(GameApp& app) : app_(app) {}

    /// What a path named.
    enum class Lookup { Found, Nothing, Ambiguous };

    /// The one object at the path; nullptr with the reason otherwise.
    DisplayObjectPtr find(const std::string& path, std::string& error) const;
    /// The same, telling whether the path named nothing or more than one object.
    DisplayObjectPtr find(const std::string& path, std::string& error, Lookup& outcome) const;

    /// A press and release on the middle of the object, then one frame. Fails when the
    /// object is hidden or something else lies on top of it.
    bool tap(const std::string& path, std::string& error);
    /// Taps an object found some other way; `label` names it in messages.
    bool tapObject(const DisplayObjectPtr& object, const std::string& label, std::string& error);
    /// Shown to the player: the object and every ancestor visible, none fully transparent.
    /// (A tap still reaches a transparent tap zone.)
    static bool shown(const DisplayObject& object);
    bool press(const std::string& path, std::string& error);
    bool release(const std::string& path, std::string& error);
    /// Replaces the text of an input field.
    bool type(const std::string& path, const std::string& text, std::string& error);
    /// The device's back key; true when the game kept it from the system.
    bool keyBack() { return key(KeyStroke::of(Key::Back)); }
    /// A key press (then a frame); true when the game used it or kept it from the system.
    bool key(KeyStroke stroke);

    void frames(int count);
    /// Runs frames until the virtual clock has moved by ms.
    void advance(int64_t ms);
    /// Runs frames until no request is in flight, at most maxRealMs of real time.
    bool waitNet(int64_t maxRealMs = 20000);
    /// A request is in flight or a reply is still being parsed.
    bool networkBusy() const;
    /// Sleeps until the network has something to deliver, at most maxMs of real time.
    void waitForNetwork(int maxMs);

    GameApp& app() const { return app_; }

private:
    bool pointAt(const std::string& path, Point& where, std::string& error) const;
    bool pointAtObject(const DisplayObjectPtr& object, const std::string& label, Point& where,
                       std::string& error) const;
    /// Moves the pointer onto the object, then presses and/or releases, then one frame.
    bool pointer(const std::string& path, bool down, bool up, std::string& error);
    void pointerAt(Point where, bool down, bool up);

    GameApp& app_;
};

} // namespace tribolan
