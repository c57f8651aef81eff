/*
 * Turns paths and keys into the pointer moves, presses and frames a player would cause, and
 * reports failures as text instead of throwing. Tap, press and release share one route: the path
 * is resolved to one object, its middle is checked by a hit test, and the stage then receives the
 * pointer events. Every input is followed by one frame, so the game has reacted before the caller
 * looks again. Nothing is sent and no frame runs when the lookup or the hit test fails. Game time
 * moves by the frame steps given here, while network waits are measured in real time.
 */
#include "app/GameDriver.h"

#include "app/GameApp.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/layout/InstancePath.h"
#include "platform/net/HttpClient.h"
#include "sync/BackgroundJsonParse.h"

#include <chrono>
#include <vector>

namespace tribolan {
namespace {

// An object whose name and class name both match still counts once, since this is a single yes or
// no per object.
bool answersTo(const DisplayObject& object, const std::string& name) {
    return object.name == name || object.className == name;
}

// Descends into matches too, so an object and a descendant that both answer to the name give two
// results and make the path ambiguous. The root itself is never a candidate.
void collect(const Container& root, const std::string& name, std::vector<DisplayObjectPtr>& out) {
    for (const auto& child : root.children()) {
        if (answersTo(*child, name)) out.push_back(child);
        if (auto c = std::dynamic_pointer_cast<Container>(child)) collect(*c, name, out);
    }
}

// An object counts as within itself, which covers the plain case of the hit test returning the
// target.
bool isWithin(const DisplayObject* object, const DisplayObject* ancestor) {
    for (const DisplayObject* o = object; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

} // namespace

DisplayObjectPtr GameDriver::find(const std::string& path, std::string& error) const {
    Lookup ignored;
    return find(path, error, ignored);
}

DisplayObjectPtr GameDriver::find(const std::string& path, std::string& error,
                                  Lookup& outcome) const {
    DisplayObjectPtr current = app_.stage().shared_from_this();
    auto names = InstancePath::split(path);
    // Set before any early return, so an empty path and a missing name both report Nothing. Only
    // the two later assignments change it.
    outcome = Lookup::Nothing;
    if (names.empty()) {
        error = "empty path";
        return nullptr;
    }
    for (const auto& name : names) {
        auto container = std::dynamic_pointer_cast<Container>(current);
        std::vector<DisplayObjectPtr> found;
        // An object that is not a container has no descendants to offer, so a path that goes on
        // below it ends as "names nothing".
        if (container) collect(*container, name, found);
        if (found.empty()) {
            error = "\"" + path + "\" names nothing (no \"" + name + "\")";
            return nullptr;
        }
        if (found.size() > 1) {
            error = "\"" + path + "\" names " + std::to_string(found.size()) + " objects (\"" +
                    name + "\" is ambiguous)";
            outcome = Lookup::Ambiguous;
            return nullptr;
        }
        current = found.front();
    }
    outcome = Lookup::Found;
    return current;
}

bool GameDriver::pointAt(const std::string& path, Point& where, std::string& error) const {
    auto object = find(path, error);
    return object && pointAtObject(object, path, where, error);
}

// Alpha is tested on each ancestor separately, so one transparent parent hides the whole branch.
// The last check rejects an object whose ancestors are all visible but which is not attached to
// the stage.
bool GameDriver::shown(const DisplayObject& object) {
    for (const DisplayObject* o = &object; o; o = o->parent())
        if (!o->visible || o->alpha <= 0) return false;
    return object.onStage();
}

bool GameDriver::pointAtObject(const DisplayObjectPtr& object, const std::string& path,
                               Point& where, std::string& error) const {
    if (!object->visibleOnStage()) {
        error = "\"" + path + "\" is not visible";
        return false;
    }
    // The target is the centre of the bounds in stage coordinates: a box at x 100 with width 40 is
    // tapped at x 120.
    Rect r = object->globalMatrix().apply(object->localBounds());
    where = {r.x + r.width / 2, r.y + r.height / 2};
    auto hit = app_.stage().hitTest(where);
    // The tap reaches the object, something inside it, or a container that takes the
    // pointer for it; anything else lies on top of it.
    if (!hit || !(isWithin(hit.get(), object.get()) || isWithin(object.get(), hit.get()))) {
        error = "\"" + path + "\" is covered by " +
                (hit ? (hit->name.empty() ? hit->className : hit->name) : std::string("the stage"));
        return false;
    }
    return true;
}

bool GameDriver::pointer(const std::string& path, bool down, bool up, std::string& error) {
    Point p;
    if (!pointAt(path, p, error)) return false;
    pointerAt(p, down, up);
    return true;
}

// The move comes first so that the stage has the pointer at the new place before the press. A tap
// sends press and release within the same frame.
void GameDriver::pointerAt(Point p, bool down, bool up) {
    Stage& stage = app_.stage();
    stage.pointerMove(p);
    if (down) stage.pointerDown(p);
    if (up) stage.pointerUp(p);
    frames(1);
}

bool GameDriver::tap(const std::string& path, std::string& error) {
    return pointer(path, true, true, error);
}

bool GameDriver::tapObject(const DisplayObjectPtr& object, const std::string& label,
                           std::string& error) {
    if (!object) {
        error = label + " is not there";
        return false;
    }
    Point p;
    if (!pointAtObject(object, label, p, error)) return false;
    pointerAt(p, true, true);
    return true;
}

bool GameDriver::press(const std::string& path, std::string& error) {
    return pointer(path, true, false, error);
}

// The path is resolved and hit-tested again, so a release fails, and sends nothing, when the press
// made the object disappear or get covered.
bool GameDriver::release(const std::string& path, std::string& error) {
    return pointer(path, false, true, error);
}

bool GameDriver::type(const std::string& path, const std::string& text, std::string& error) {
    auto field = std::dynamic_pointer_cast<TextField>(find(path, error));
    if (!field) {
        // A failed lookup has already explained itself. The message here is for an object that
        // exists but has another type, and it relies on the caller passing in an empty error.
        if (error.empty()) error = "\"" + path + "\" is not a text field";
        return false;
    }
    if (field->type != TextFieldType::Input) {
        error = "\"" + path + "\" is not an input field";
        return false;
    }
    field->setText(text);
    // The event is dispatched by hand so that listeners hear of the new text before the frame
    // runs.
    field->dispatchEvent(events::TEXT_CHANGE);
    frames(1);
    return true;
}

bool GameDriver::key(KeyStroke stroke) {
    bool kept = app_.stage().keyDown(stroke.key, stroke.character);
    frames(1);
    return kept;
}

void GameDriver::frames(int count) {
    for (int i = 0; i < count; ++i)
        app_.frame(kFrameMs);
}

// The last step is cut to what remains: 100 ms runs as 33, 33, 33 and 1. Zero or less runs no
// frame.
void GameDriver::advance(int64_t ms) {
    // A game that has ended (the window closed, a quit) gets no more frames.
    for (int64_t done = 0; done < ms && app_.running(); done += kFrameMs)
        app_.frame(std::min(kFrameMs, ms - done));
}

bool GameDriver::networkBusy() const {
    // A reply still being parsed in the background counts as in flight.
    return app_.http().inFlight() > 0 || BackgroundJsonParse::pending() > 0;
}

void GameDriver::waitForNetwork(int maxMs) {
    app_.http().waitForActivity(maxMs);
    BackgroundJsonParse::waitForAny(maxMs);
}

bool GameDriver::waitNet(int64_t maxRealMs) {
    auto start = std::chrono::steady_clock::now();
    while (networkBusy()) {
        auto spent = std::chrono::steady_clock::now() - start;
        if (std::chrono::duration_cast<std::chrono::milliseconds>(spent).count() > maxRealMs)
            return false;
        waitForNetwork(10);
        // Frames must go on during the wait, because replies are handed to the game in them, and a
        // handler may start another request, which the loop then waits for as well.
        app_.frame(kFrameMs);
    }
    // One more frame lets the game act on the last reply, and also runs when nothing was in
    // flight.
    frames(1);
    return true;
}

} // namespace tribolan
