/*
 * Builds a display tree by mutual recursion: buildSymbol makes a symbol's object and fills it
 * through buildInstance, which calls buildSymbol again for nested symbols. A symbol's object is
 * made first, then gets its children, then its timeline; the caller adds placement and texts and
 * runs the hook last. stack_ holds the symbols still open and is what stops cycles and runaway
 * nesting. Problems go through report and cost at most the part concerned, so the rest of the tree
 * is still built.
 */
#include "platform/layout/LayoutBuilder.h"

#include "platform/display/Bitmap.h"
#include "platform/display/Button.h"
#include "platform/display/ScrollPane.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/layout/ClassRegistry.h"
#include "platform/layout/InstancePath.h"
#include "platform/layout/LayoutAware.h"
#include "platform/layout/LayoutLibrary.h"
#include "platform/log/TraceLog.h"

#include <exception>

namespace tribolan {
namespace {

std::string describe(const InstanceDef& def) {
    return def.name.empty() ? "an unnamed instance" : "instance '" + def.name + "'";
}

} // namespace

LayoutBuilder::LayoutBuilder(const LayoutLibrary& library, std::vector<LayoutError>* errors,
                             Mode mode)
    : library_(library), errors_(errors), mode_(mode) {}

// `where` is the symbol whose definition holds the problem; with nullptr both file and symbol stay
// empty and the text is the message alone.
void LayoutBuilder::report(const SymbolDef* where, const std::string& message) {
    LayoutError error{where ? where->file : "", where ? where->className : "", message};
    if (mode_ != Mode::ArtOnly) TraceLog::write("Layout: " + error.toString());
    // Storing comes after logging because the move empties `error`.
    if (errors_) errors_->push_back(std::move(error));
}

std::shared_ptr<Container> LayoutBuilder::build(const std::string& className) {
    const SymbolDef* def = library_.symbol(className);
    if (!def) {
        report(nullptr, "no layout symbol '" + className + "'");
        return nullptr;
    }
    auto object = buildSymbol(*def, nullptr);
    // buildSymbol leaves the hook to its caller. The outermost symbol has no instance to place it
    // or set its texts, so its hook can run straight away.
    if (object) runHook(*object, *def);
    return object;
}

// Never returns nullptr, which buildSymbol relies on when it uses the result unchecked. A
// registered class that throws or yields nothing is reported and replaced by a plain object of the
// symbol's kind.
std::shared_ptr<Container> LayoutBuilder::makeObject(const SymbolDef& def) {
    std::shared_ptr<Container> object;
    if (mode_ != Mode::ArtOnly && ClassRegistry::has(def.className)) {
        try {
            object = ClassRegistry::construct(def.className);
        } catch (const std::exception& e) {
            report(&def, "the constructor of class '" + def.className + "' threw: " + e.what());
        } catch (...) {
            report(&def, "the constructor of class '" + def.className + "' threw");
        }
        if (!object) report(&def, "the factory of class '" + def.className + "' made nothing");
    }
    // An object of the wrong type is reported but kept, so its children are still built into it.
    if (object) {
        if (def.kind == SymbolKind::Clip && !dynamic_cast<Clip*>(object.get())) {
            report(&def,
                   "class '" + def.className +
                       "' is registered for a clip but is not a Clip: its timeline is dropped");
        }
        if (def.kind == SymbolKind::Button && !dynamic_cast<Button*>(object.get())) {
            report(&def,
                   "class '" + def.className + "' is registered for a button but is not a Button");
        }
        return object;
    }
    switch (def.kind) {
    case SymbolKind::Button:
        return std::make_shared<Button>();
    case SymbolKind::Clip:
        return std::make_shared<Clip>();
    case SymbolKind::Container:
        break;
    }
    return std::make_shared<Container>();
}

std::shared_ptr<Container> LayoutBuilder::buildSymbol(const SymbolDef& def,
                                                      const SymbolDef* owner) {
    // A symbol is in stack_ only while its children are being built, so using it twice side by
    // side is no cycle. With R holding A, A holding B and B holding A, the stack is R, A, B when A
    // comes up again: the message reads "R > A > B > A" and B is built without that child.
    for (const auto& open : stack_) {
        if (open != def.className) continue;
        std::string chain;
        for (const auto& name : stack_)
            chain += name + " > ";
        report(owner, "symbol cycle " + chain + def.className + ": the inner '" + def.className +
                          "' is left out");
        return nullptr;
    }
    // With 64 symbols open, the next one is refused. Groups and scroll panes do not count, as they
    // push nothing.
    if (stack_.size() >= kMaxDepth) {
        report(owner, "symbols nest deeper than " + std::to_string(kMaxDepth) + " levels");
        return nullptr;
    }

    std::shared_ptr<Container> object = makeObject(def);
    object->className = def.className;
    stack_.push_back(def.className);
    for (const auto& child : def.children) {
        // A child that could not be built is skipped and its siblings keep their order.
        if (DisplayObjectPtr built = buildInstance(child, def)) object->addChild(built);
    }
    stack_.pop_back();

    // The timeline comes after the children because tracks address them by name and apply their
    // first frame at once. A symbol of kind Container gets no timeline even when its registered
    // class is a Clip.
    if (auto* clip = dynamic_cast<Clip*>(object.get()); clip && def.kind != SymbolKind::Container) {
        clip->setTotalFrames(def.frames);
        for (const auto& [label, frame] : def.labels)
            clip->addLabel(label, frame);
        // Tracks show their first frame at once: the tree is right before the first tick.
        for (const auto& [childName, keys] : def.tracks)
            clip->setTrack(childName, keys);
        if (def.stop || def.kind == SymbolKind::Button) clip->stop();
    }
    return object;
}

// Returns nullptr for an instance to be left out, and the callers skip it. `owner` is the symbol
// whose definition lists the instance; it is passed unchanged through groups and panes, so an
// error deep inside them still names the right file.
DisplayObjectPtr LayoutBuilder::buildInstance(const InstanceDef& def, const SymbolDef& owner) {
    DisplayObjectPtr object;
    switch (def.type) {
    case InstanceType::Symbol: {
        const SymbolDef* symbol = library_.symbol(def.symbol);
        if (!symbol) {
            report(&owner, describe(def) + ": unknown symbol '" + def.symbol + "'");
            return nullptr;
        }
        // This case returns by itself instead of reaching applyCommon at the end, because the hook
        // must run after both the properties and the texts are in place.
        std::shared_ptr<Container> built = buildSymbol(*symbol, &owner);
        if (!built) return nullptr;
        applyCommon(*built, def);
        // An art-only tree has no text fields, so the paths to them would all be reported as
        // missing.
        if (mode_ != Mode::ArtOnly) applyTexts(built, def, owner);
        runHook(*built, *symbol);
        return built;
    }
    case InstanceType::Group: {
        auto group = std::make_shared<Container>();
        for (const auto& child : def.children) {
            if (DisplayObjectPtr built = buildInstance(child, owner)) group->addChild(built);
        }
        object = group;
        break;
    }
    case InstanceType::Rect:
    case InstanceType::Ellipse:
    case InstanceType::Svg: {
        auto shape = std::make_shared<Shape>();
        shape->kind = def.type == InstanceType::Rect      ? ShapeKind::Rect
                      : def.type == InstanceType::Ellipse ? ShapeKind::Ellipse
                                                          : ShapeKind::Svg;
        // A shape without a size becomes 0 by 0, whereas an image below keeps the Bitmap's own
        // drawWidth and drawHeight.
        shape->shapeWidth = def.width.value_or(0);
        shape->shapeHeight = def.height.value_or(0);
        shape->cornerRadius = def.radius;
        shape->fillColor = def.fill;
        shape->fillAlpha = def.fillAlpha;
        shape->strokeColor = def.stroke;
        shape->strokeWidth = def.strokeWidth;
        shape->svg = def.svg;
        object = shape;
        break;
    }
    case InstanceType::Image: {
        auto bitmap = std::make_shared<Bitmap>(def.imageBytes);
        if (def.width) bitmap->drawWidth = *def.width;
        if (def.height) bitmap->drawHeight = *def.height;
        object = bitmap;
        break;
    }
    case InstanceType::Text: {
        if (mode_ == Mode::ArtOnly) return nullptr; // text is measured and drawn on its own
        auto field = std::make_shared<TextField>();
        // Style, wrapping and text go in before the box is measured, since the measured size
        // depends on them.
        field->setStyle(def.style);
        field->setWordWrap(def.wordWrap);
        field->multiline = def.multiline;
        field->type = def.input ? TextFieldType::Input : TextFieldType::Dynamic;
        field->displayAsPassword = def.password;
        field->maxChars = def.maxChars;
        field->setText(def.text);
        // Without a size the box fits the layout's text (measured now); the width is set
        // first because wrapping depends on it.
        float width = def.width ? *def.width : field->textWidth();
        // The first call fixes the width with a provisional height, so that textHeight measures
        // lines wrapped at that width. With a width of 100 and no height, text that then measures
        // 36 gets (100, 0) and afterwards (100, 36).
        field->setBoxSize(width, def.height.value_or(0));
        field->setBoxSize(width, def.height ? *def.height : field->textHeight());
        field->setAutoSize(def.autoSize);
        object = field;
        break;
    }
    case InstanceType::ScrollPane: {
        auto pane = std::make_shared<ScrollPane>();
        pane->setSize(def.width.value_or(0), def.height.value_or(0));
        // The pane takes one content object, so children after the first are not built. If the
        // content is left out, the pane itself remains.
        if (!def.children.empty()) {
            if (DisplayObjectPtr content = buildInstance(def.children.front(), owner)) {
                pane->setContent(content);
            }
        }
        object = pane;
        break;
    }
    }
    if (object) applyCommon(*object, def);
    return object;
}

// An optional tells "not given" from zero: alpha 0 is applied, while a missing alpha keeps what
// the object's constructor set. Applied to a registered class, this overrides its constructor but
// comes before its hook.
void LayoutBuilder::applyCommon(DisplayObject& object, const InstanceDef& def) const {
    if (!def.name.empty()) object.name = def.name;
    if (def.x) object.x = *def.x;
    if (def.y) object.y = *def.y;
    if (def.scaleX) object.scaleX = *def.scaleX;
    if (def.scaleY) object.scaleY = *def.scaleY;
    if (def.rotation) object.rotation = *def.rotation;
    if (def.alpha) object.alpha = *def.alpha;
    if (def.visible) object.visible = *def.visible;
    if (def.mouseEnabled) object.mouseEnabled = *def.mouseEnabled;
    if (def.buttonMode) object.buttonMode = *def.buttonMode;
    // Applies to containers; on a shape, bitmap or other object without children the property is
    // passed over.
    if (def.mouseChildren) {
        if (auto* container = dynamic_cast<Container*>(&object)) {
            container->mouseChildren = *def.mouseChildren;
        }
    }
}

// The symbol is already complete here, so these texts replace its own. Inner instances are
// finished first, so when an outer instance names the same field, the outer text wins. An empty
// path finds `root` itself, which lets an instance of a button symbol set that button's label.
void LayoutBuilder::applyTexts(const std::shared_ptr<Container>& root, const InstanceDef& def,
                               const SymbolDef& owner) {
    for (const auto& [path, text] : def.texts) {
        DisplayObjectPtr target = InstancePath::find(root, path);
        if (auto* field = dynamic_cast<TextField*>(target.get())) {
            field->setText(text);
        } else if (auto* button = dynamic_cast<Button*>(target.get())) {
            button->setLabel(text);
        } else {
            // The report goes to the owner because the `texts` entry stands in its definition, not
            // in that of the symbol being filled.
            report(&owner,
                   describe(def) + ": 'texts' names '" + path + "', which is " +
                       (target ? "not a text field" : "not in symbol '" + def.symbol + "'"));
        }
    }
}

// An exception from a hook is reported and goes no further, so the object stays in the tree as far
// as the hook got and the remaining hooks still run.
void LayoutBuilder::runHook(DisplayObject& object, const SymbolDef& def) {
    if (mode_ != Mode::Game) return;
    auto* aware = dynamic_cast<LayoutAware*>(&object);
    if (!aware) return;
    try {
        aware->onLayoutBuilt();
    } catch (const std::exception& e) {
        report(&def, "onLayoutBuilt of class '" + def.className + "' threw: " + e.what());
    } catch (...) {
        report(&def, "onLayoutBuilt of class '" + def.className + "' threw");
    }
}

} // namespace tribolan
