#pragma once
// LayoutBuilder: makes the display tree of one symbol from its definition, for one
// LayoutLibrary::create() call. Nested symbols are built by their class, recursively;
// a symbol that would contain itself (directly or through others) is cut off at the
// repeat and reported. Hooks (LayoutAware::onLayoutBuilt) run bottom-up: an object's
// hook runs once its children's hooks have run and its own instance properties and
// texts are set.
//
// An art-only build makes the tree of the symbol's pictures alone, for making its art on
// another thread: plain containers and clips instead of registered classes, no text
// fields, no hooks, and nothing logged (it touches nothing shared but the library).

#include "platform/display/Container.h"
#include "platform/layout/LayoutError.h"
#include "platform/layout/SymbolDef.h"

#include <memory>
#include <string>
#include <vector>

namespace tribolan {

class LayoutLibrary;

class LayoutBuilder {
public:
    enum class Mode { Game, GameWithoutHooks, ArtOnly };

    /// `errors` may be nullptr: problems are logged either way (but in an art-only build).
    LayoutBuilder(const LayoutLibrary& library, std::vector<LayoutError>* errors, Mode mode);

    /// The tree of a symbol; nullptr when the library has none of that name.
    std::shared_ptr<Container> build(const std::string& className);

    /// Deepest nesting of symbols followed before giving up.
    static constexpr size_t kMaxDepth = 64;

private:
    std::shared_ptr<Container> buildSymbol(const SymbolDef& def, const SymbolDef* owner);
    std::shared_ptr<Container> makeObject(const SymbolDef& def);
    DisplayObjectPtr buildInstance(const InstanceDef& def, const SymbolDef& owner);
    void applyCommon(DisplayObject& object, const InstanceDef& def) const;
    void applyTexts(const std::shared_ptr<Container>& root, const InstanceDef& def,
                    const SymbolDef& owner);
    void runHook(DisplayObject& object, const SymbolDef& def);
    void report(const SymbolDef* where, const std::string& message);

    const LayoutLibrary& library_;
    std::vector<LayoutError>* errors_;
    Mode mode_;
    std::vector<std::string> stack_; ///< symbols being built, outermost first
};

} // namespace tribolan
