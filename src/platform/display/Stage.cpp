/*
 * Finds the object under each pointer input, updates the hover, then sends the event from that
 * object up through its parents. Press, release and click share a small state: pointerDown records
 * what was pressed, listeners may cancel the click, and pointerUp decides whether one is raised.
 * Hovered, pressed and focused objects are held weakly, so the stage does not keep removed objects
 * alive and each use must lock and check them. Keys take a separate path: shortcuts, then keyDown
 * listeners, then the focused field.
 */
#include "platform/display/Stage.h"

#include "platform/display/Clip.h"
#include "platform/display/ScrollPane.h"

#include <optional>

namespace tribolan {
namespace {

/// The stage point in an object's space; nothing when its transform squashes it flat.
std::optional<Point> toLocal(const Matrix& global, Point stagePoint) {
    // Matrix::inverted answers a flat matrix with the identity, which would compare stage
    // coordinates with local bounds and report false hits on an object scaled to 0.
    if (global.a * global.d - global.b * global.c == 0) return std::nullopt;
    return global.inverted().apply(stagePoint);
}

/// Whether children may be hit at this local point (a scroll pane clips its content).
bool childrenReachable(const Container& container, Point local) {
    auto* pane = dynamic_cast<const ScrollPane*>(&container);
    // Content scrolled out of the window still has its place in the tree: in a pane 200 high, a
    // child at local y 250 must not be hit.
    return !pane || pane->clipRect().contains(local);
}

/// Whether the point lands on the visible content of the object or of anything below
/// it, whatever their mouseEnabled (for containers that take their children's hits).
bool touches(const DisplayObject& object, const Matrix& global, Point stagePoint) {
    if (!object.visible) return false;
    auto local = toLocal(global, stagePoint);
    if (!local) return false;
    if (auto* container = dynamic_cast<const Container*>(&object)) {
        if (childrenReachable(*container, *local)) {
            const auto& children = container->children();
            // Later children lie in front, so the list is walked backwards.
            for (auto it = children.rbegin(); it != children.rend(); ++it) {
                if (touches(**it, global * (*it)->localMatrix(), stagePoint)) return true;
            }
        }
    }
    return object.hitTestLocal(*local);
}

/// The topmost object under the point within `object` (itself included), or nullptr.
DisplayObjectPtr pick(const DisplayObjectPtr& object, const Matrix& parentGlobal,
                      Point stagePoint) {
    if (!object->visible) return nullptr;
    Matrix global = parentGlobal * object->localMatrix();
    auto* container = dynamic_cast<Container*>(object.get());
    // With mouseChildren false the container answers for its whole subtree. The children's
    // mouseEnabled flags are ignored here, but the container's own flag still counts.
    if (container && !container->mouseChildren) {
        return container->mouseEnabled && touches(*container, global, stagePoint) ? object
                                                                                  : nullptr;
    }
    auto local = toLocal(global, stagePoint);
    if (!local) return nullptr;
    if (container && childrenReachable(*container, *local)) {
        const auto& children = container->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (auto hit = pick(*it, global, stagePoint)) return hit;
        }
    }
    // The object's own content comes after its children, being behind them. With mouseEnabled
    // false the result is nullptr, and the caller goes on to the siblings behind.
    return object->mouseEnabled && object->hitTestLocal(*local) ? object : nullptr;
}

// Parents come before their descendants, so an outer clip ticks before the clips nested in it.
void collectClips(const Container& container, std::vector<std::shared_ptr<Clip>>& out) {
    for (const auto& child : container.children()) {
        if (auto clip = std::dynamic_pointer_cast<Clip>(child)) out.push_back(clip);
        if (auto* nested = dynamic_cast<const Container*>(child.get())) collectClips(*nested, out);
    }
}

} // namespace

Stage::Stage() = default;

DisplayObjectPtr Stage::hitTest(Point stagePoint) const {
    Matrix global = localMatrix();
    const auto& all = children();
    // The search starts at the children, so the stage is never returned; callers read nullptr as a
    // hit on the stage itself.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (auto hit = pick(*it, global, stagePoint)) return hit;
    }
    return nullptr;
}

void Stage::pointerMove(Point p) {
    DisplayObjectPtr target = hitTest(p);
    updateHover(target, p);
    dispatchPointer(events::MOUSE_MOVE, target, p);
}

void Stage::pointerDown(Point p) {
    DisplayObjectPtr target = hitTest(p);
    updateHover(target, p);
    auto field = std::dynamic_pointer_cast<TextField>(target);
    if (field && field->type == TextFieldType::Input) {
        setFocus(field);
    } else {
        focus_.reset();
    }
    // Set before the mouseDown listeners run, so that a cancelClick made by one of them holds and
    // pointerIsDown is already true for them.
    pointerDown_ = true;
    clickPending_ = true;
    pressed_ = target;
    // Kept apart from pressed_, because an expired pressed_ also locks to nullptr: without the
    // flag, a pressed object destroyed before the release would look like a press on the
    // background.
    pressedStage_ = target == nullptr;
    dispatchPointer(events::MOUSE_DOWN, target, p);
}

void Stage::pointerUp(Point p) {
    DisplayObjectPtr target = hitTest(p);
    updateHover(target, p);
    // The press is copied out and cleared before mouseUp goes out, so listeners find the pointer
    // already up.
    pointerDown_ = false;
    DisplayObjectPtr pressed = pressed_.lock();
    bool pressedStage = pressedStage_;
    pressed_.reset();
    pressedStage_ = false;
    dispatchPointer(events::MOUSE_UP, target, p);

    bool click = clickPending_; // a mouseUp listener may have cancelled it too
    clickPending_ = false;
    if (!click) return;
    if (pressedStage) {
        dispatchPointer(events::CLICK, nullptr, p);
        return;
    }
    // A mouseUp listener may have taken the pressed object off the stage; then there is no click.
    if (!pressed || !target || pressed->stage() != this) return;
    auto* pressedContainer = dynamic_cast<Container*>(pressed.get());
    // Press a button and release over its label: the button gets the click. Press a label that
    // takes hits itself and release on the button around it: no click, as the label does not
    // contain the button.
    if (target == pressed || (pressedContainer && pressedContainer->contains(target.get()))) {
        dispatchPointer(events::CLICK, pressed, p);
    }
}

void Stage::wheel(Point p, int delta) {
    dispatchPointer(events::MOUSE_WHEEL, hitTest(p), p, delta);
}

bool Stage::keyDown(Key key, char character) {
    // A shortcut that takes the key ends the handling here: no keyDown is raised and Backspace
    // edits nothing. The second argument tells the shortcuts whether a text field has the focus.
    if (shortcuts_.press({key, key == Key::Character ? character : char(0)},
                         focusOnStage() != nullptr))
        return true;
    Event event;
    event.type = events::KEY_DOWN;
    event.key = key;
    event.character = key == Key::Character ? character : char(0);
    dispatchEvent(event);
    if (!event.defaultPrevented && key == Key::Backspace) {
        if (auto field = focusOnStage()) field->backspace();
    }
    return event.defaultPrevented;
}

void Stage::click(const DisplayObjectPtr& object) {
    if (!object || object->stage() != this) return;
    // There is no hit test on this path to skip hidden objects, so the ancestors' visibility is
    // checked by hand.
    for (const DisplayObject* o = object.get(); o; o = o->parent())
        if (!o->visible) return;
    const Rect box = object->localBounds();
    // Bounds of 100 x 40 from (0, 0) on an unscaled object at (200, 300) give the stage point
    // (250, 320).
    const Point middle = object->localToGlobal({box.x + box.width / 2, box.y + box.height / 2});
    dispatchPointer(events::CLICK, object, middle);
}

void Stage::textInput(const std::string& utf8) {
    if (auto field = focusOnStage()) field->typeText(utf8);
}

void Stage::setFocus(const TextFieldPtr& field) {
    focus_ = field;
}

void Stage::enterFrame() {
    dispatchEvent(events::ENTER_FRAME);
    // Taken before any clip runs: scripts may add or remove clips. Clips added now
    // start next frame; clips removed now are skipped.
    std::vector<std::shared_ptr<Clip>> clips;
    // Collected after the enterFrame listeners, so a clip they add already ticks in this frame.
    // The shared pointers keep each clip alive until its turn, even if an earlier one drops it.
    collectClips(*this, clips);
    for (auto& clip : clips) {
        if (clip->stage() == this) clip->tick();
    }
}

void Stage::activate() {
    dispatchEvent(events::ACTIVATE);
}

void Stage::deactivate() {
    dispatchEvent(events::DEACTIVATE);
}

void Stage::dispatchPointer(const std::string& type, const DisplayObjectPtr& target, Point p,
                            int wheelDelta) {
    Event event;
    event.type = type;
    event.bubbles = true;
    event.stageX = p.x;
    event.stageY = p.y;
    event.wheelDelta = wheelDelta;
    DisplayObject* start = target ? target.get() : this;
    event.target = start;
    // The chain is fixed before any listener runs, and its objects are kept alive,
    // so a listener that rearranges or drops the tree cannot break the walk.
    std::vector<DisplayObject*> chain;
    std::vector<std::shared_ptr<DisplayObject>> keepAlive;
    for (DisplayObject* o = start; o; o = o->parent()) {
        chain.push_back(o);
        // The lock is empty for an object that no shared_ptr owns, such as a stage held by value;
        // its owner must then keep it alive.
        if (auto owned = o->weak_from_this().lock()) keepAlive.push_back(std::move(owned));
    }
    for (DisplayObject* o : chain) {
        o->dispatchEvent(event);
        if (event.propagationStopped) break;
    }
}

void Stage::updateHover(const DisplayObjectPtr& target, Point p) {
    DisplayObjectPtr old = hovered_.lock();
    if (old == target) return;
    // Stored before the events go out, so a listener that asks for hovered() or causes another
    // update sees the new object. An old object that has been destroyed gets no mouseOut.
    hovered_ = target;
    if (old) dispatchPointer(events::MOUSE_OUT, old, p);
    if (target) dispatchPointer(events::MOUSE_OVER, target, p);
}

// focus_ is not cleared when a field leaves the stage, so typing and Backspace go through this
// check.
TextFieldPtr Stage::focusOnStage() const {
    TextFieldPtr field = focus_.lock();
    return field && field->stage() == this ? field : nullptr;
}

} // namespace tribolan
