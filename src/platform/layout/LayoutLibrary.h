#pragma once
// LayoutLibrary: the drawn screens and clips. It reads the layout folder once (the
// style sheet style.json, then every other .json file, subfolders included) into
// checked symbol definitions, and builds a fresh display tree for a symbol on each
// create(). Problems in the files are collected with their file, symbol and instance
// (and written to the trace log); a bad file or value never stops the others from
// loading, and nothing throws. Symbols reach each other by class name; references to
// unknown symbols and cycles between symbols are reported when loading ends.
//
// Built objects: a symbol becomes its registered class (ClassRegistry) or else a
// Container, Clip or Button by its kind, with `className` set to the symbol's class;
// instances get their `name` and placement. See assets/layouts/FORMAT.md.

#include "platform/display/Container.h"
#include "platform/layout/LayoutError.h"
#include "platform/layout/StyleSheet.h"
#include "platform/layout/SymbolDef.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tribolan {

class LayoutLibrary {
public:
    LayoutLibrary();
    ~LayoutLibrary();

    /// Replaces the library with the layouts of a folder; true when nothing was wrong.
    bool loadFolder(const std::string& folder);
    /// The same, writing nothing to the trace log (so a worker thread may read the folder
    /// while the window opens); logErrors() writes the problems afterwards.
    bool readFolder(const std::string& folder);
    /// Writes every problem found so far to the trace log.
    void logErrors() const;
    /// Adds a style sheet from its text (`file` names it in messages).
    void loadStyleSheetText(const std::string& text, const std::string& file = "style.json");
    /// Adds the symbols of a symbol file's text. Load the style sheet first: colours and
    /// text styles are resolved as the symbols are read.
    void loadSymbolsText(const std::string& text, const std::string& file);
    /// Reports references to unknown symbols and cycles (loadFolder calls it; after
    /// loadSymbolsText, call it once the last file is in).
    void validate();
    void clear();

    /// Every problem found while loading and validating, in the order found.
    const std::vector<LayoutError>& errors() const { return errors_; }
    const StyleSheet& styles() const { return styles_; }
    const std::string& folder() const { return folder_; }
    bool has(const std::string& className) const { return symbols_.count(className) != 0; }
    const SymbolDef* symbol(const std::string& className) const;
    std::vector<std::string> classNames() const;

    /// A new tree for the symbol (a new object on every call); nullptr (logged) when
    /// the library has no such symbol. Problems while building are logged.
    std::shared_ptr<Container> create(const std::string& className) const;
    /// As above, adding the problems to `errors`. Without hooks, registered classes are
    /// constructed and filled but their onLayoutBuilt() is not called.
    std::shared_ptr<Container> create(const std::string& className,
                                      std::vector<LayoutError>& errors, bool runHooks = true) const;
    /// The symbol's pictures alone (shapes, SVG art, images, in their containers, no
    /// text and no registered classes), safe to build on another thread while the main
    /// thread works: for making its art ahead. nullptr when there is no such symbol.
    std::shared_ptr<Container> createArt(const std::string& className) const;
    /// create() cast to a class (nullptr when the object is not one).
    template <class T> std::shared_ptr<T> createAs(const std::string& className) const {
        return std::dynamic_pointer_cast<T>(create(className));
    }

private:
    /// Logs the errors from index `first` on.
    void addErrorsFrom(size_t first) const;
    /// Finds references to unknown symbols and cycles (errors kept, not logged).
    void findBrokenReferences();
    /// Parses a symbol file into the library (errors kept, not logged).
    void addSymbols(const std::string& text, const std::string& file);

    std::string folder_;
    StyleSheet styles_;
    std::map<std::string, SymbolDef> symbols_;
    std::vector<LayoutError> errors_;
};

} // namespace tribolan
