/*
 * Holds parsed layout symbols by class name, together with the styles they were read against and
 * the list of problems met. Loading goes from style sheet to symbol files to a check of references
 * between symbols; a problem is added to errors_ and loading carries on with what is usable. After
 * that, the create calls hand a definition to a new LayoutBuilder, which looks up nested symbols
 * here again. Texts loaded one by one skip the reference check, so validate() has to follow the
 * last of them.
 */
#include "platform/layout/LayoutLibrary.h"
#include "platform/files/FileText.h"

#include "platform/layout/LayoutBuilder.h"
#include "platform/layout/LayoutParser.h"
#include "platform/log/TraceLog.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace tribolan {
namespace {

constexpr const char* kStyleSheetFile = "style.json";

/// Calls `visit` for every symbol instance below a list of instances.
void forEachSymbolInstance(const std::vector<InstanceDef>& instances,
                           const std::function<void(const InstanceDef&)>& visit) {
    for (const auto& instance : instances) {
        if (instance.type == InstanceType::Symbol) visit(instance);
        // Goes down through groups and scroll panes but not into the definition of a symbol it
        // meets, so it ends even when symbols form a cycle.
        forEachSymbolInstance(instance.children, visit);
    }
}

} // namespace

LayoutLibrary::LayoutLibrary() = default;
LayoutLibrary::~LayoutLibrary() = default;

void LayoutLibrary::clear() {
    folder_.clear();
    styles_.clear();
    symbols_.clear();
    errors_.clear();
}

// Logs the errors from index `first` on and leaves the list as it is. Callers note errors_.size()
// before their work: with 3 old errors and 2 new ones, `first` is 3 and entries 3 and 4 are
// written, so old ones are not logged twice.
void LayoutLibrary::addErrorsFrom(size_t first) const {
    for (size_t i = first; i < errors_.size(); ++i) {
        TraceLog::write("Layout: " + errors_[i].toString());
    }
}

bool LayoutLibrary::loadFolder(const std::string& folder) {
    // readFolder writes no log line itself; it collects the problems, and they are logged together
    // afterwards.
    const bool clean = readFolder(folder);
    logErrors();
    return clean;
}

void LayoutLibrary::logErrors() const {
    addErrorsFrom(0);
}

bool LayoutLibrary::readFolder(const std::string& folder) {
    // A reload starts empty, otherwise the symbols of the previous load would count as first
    // definitions and win over the new ones.
    clear();
    folder_ = folder;
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        errors_.push_back({"", "", "the layout folder '" + folder + "' does not exist"});
        return false;
    }

    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".json") {
            files.push_back(it->path());
        }
    }
    // The files found before the error are still loaded.
    if (ec) errors_.push_back({"", "", "cannot list the layout folder: " + ec.message()});
    // Directory order is unspecified. Sorting makes it repeatable which of two definitions of a
    // class name comes first and is kept.
    std::sort(files.begin(), files.end());

    // Gives names relative to the folder with "/" as separator: in folder "layouts",
    // "layouts/ui/menu.json" is reported as "ui/menu.json".
    auto relative = [&](const fs::path& path) {
        return path.lexically_relative(folder).generic_string();
    };
    // The style sheet first: symbols resolve colours and text styles against it.
    fs::path sheet = fs::path(folder) / kStyleSheetFile;
    std::string text;
    if (!fs::is_regular_file(sheet, ec)) {
        // Symbols are still read without a style sheet, against empty styles.
        errors_.push_back({kStyleSheetFile, "", "missing: the style sheet of the layouts"});
    } else if (!FileText::read(sheet, text)) {
        errors_.push_back({kStyleSheetFile, "", "cannot be read"});
    } else {
        LayoutParser(folder_, errors_).parseStyleSheet(text, kStyleSheetFile, styles_);
    }
    for (const auto& path : files) {
        // Compares whole paths, so a "style.json" in a subfolder is read as a symbol file.
        if (path == sheet) continue;
        if (!FileText::read(path, text)) {
            errors_.push_back({relative(path), "", "cannot be read"});
            continue;
        }
        addSymbols(text, relative(path));
    }
    // Runs after the last file because a symbol may refer to one defined in a later file.
    findBrokenReferences();
    return errors_.empty();
}

void LayoutLibrary::loadStyleSheetText(const std::string& text, const std::string& file) {
    size_t first = errors_.size();
    LayoutParser(folder_, errors_).parseStyleSheet(text, file, styles_);
    addErrorsFrom(first);
}

void LayoutLibrary::loadSymbolsText(const std::string& text, const std::string& file) {
    size_t first = errors_.size();
    addSymbols(text, file);
    addErrorsFrom(first);
}

void LayoutLibrary::addSymbols(const std::string& text, const std::string& file) {
    std::vector<SymbolDef> parsed =
        LayoutParser(folder_, errors_).parseSymbols(text, file, styles_);
    for (auto& def : parsed) {
        auto existing = symbols_.find(def.className);
        if (existing != symbols_.end()) {
            errors_.push_back(
                {file, def.className,
                 "defined again (first in " + existing->second.file + "); this one is ignored"});
            continue;
        }
        // The key is a copy, so the stored definition keeps its own className, which the builder
        // uses for its stack and messages.
        std::string name = def.className;
        symbols_.emplace(std::move(name), std::move(def));
    }
}

void LayoutLibrary::validate() {
    const size_t first = errors_.size();
    findBrokenReferences();
    addErrorsFrom(first);
}

void LayoutLibrary::findBrokenReferences() {
    // Unknown symbols.
    for (const auto& entry : symbols_) {
        // Named references, not a structured binding: the lambda captures them.
        const std::string& name = entry.first;
        const SymbolDef& def = entry.second;
        forEachSymbolInstance(def.children, [&](const InstanceDef& instance) {
            if (!instance.symbol.empty() && !has(instance.symbol)) {
                std::string who =
                    instance.name.empty() ? "an instance" : "instance '" + instance.name + "'";
                errors_.push_back(
                    {def.file, name, who + ": unknown symbol '" + instance.symbol + "'"});
            }
        });
    }
    // Cycles: a depth-first walk; reaching a symbol still on the path closes a cycle.
    enum class Mark { None, Open, Done };
    // None is the first enumerator and so the value that marks[...] gives a name not seen yet.
    // Open means the name is on `path`, Done that everything below it has been walked.
    std::map<std::string, Mark> marks;
    std::vector<std::string> path;
    std::set<std::string> reported;
    // A std::function, because a lambda cannot call itself by name.
    std::function<void(const std::string&)> visit = [&](const std::string& name) {
        marks[name] = Mark::Open;
        path.push_back(name);
        const SymbolDef& def = symbols_.at(name);
        forEachSymbolInstance(def.children, [&](const InstanceDef& instance) {
            // Unknown names were reported above, and symbols_.at would throw on them.
            if (!has(instance.symbol)) return;
            Mark mark = marks[instance.symbol];
            if (mark == Mark::Open) {
                // The chain starts at the repeated symbol, not at the start of the walk: with A
                // holding B, B holding C and C holding B, the path is A, B, C and the message says
                // "B > C > B".
                auto start = std::find(path.begin(), path.end(), instance.symbol);
                std::string chain;
                for (auto it = start; it != path.end(); ++it)
                    chain += *it + " > ";
                chain += instance.symbol;
                // If C holds B twice, both instances close the same cycle; the pair "B|C" lets it
                // be reported once.
                if (reported.insert(instance.symbol + "|" + name).second) {
                    errors_.push_back({def.file, name, "symbol cycle: " + chain});
                }
            } else if (mark == Mark::None) {
                visit(instance.symbol);
            }
        });
        path.pop_back();
        // A symbol shared by several others is walked once; meeting it again as Done is neither a
        // cycle nor more work.
        marks[name] = Mark::Done;
    };
    // Starting from each unvisited symbol also reaches cycles that nothing outside them refers to.
    for (const auto& [name, def] : symbols_) {
        if (marks[name] == Mark::None) visit(name);
    }
}

// The pointer leads into symbols_, so it must not be kept across clear() or another readFolder.
const SymbolDef* LayoutLibrary::symbol(const std::string& className) const {
    auto it = symbols_.find(className);
    return it == symbols_.end() ? nullptr : &it->second;
}

std::vector<std::string> LayoutLibrary::classNames() const {
    std::vector<std::string> names;
    names.reserve(symbols_.size());
    for (const auto& [name, def] : symbols_)
        names.push_back(name);
    return names;
}

std::shared_ptr<Container> LayoutLibrary::create(const std::string& className) const {
    // A new builder per call gives each creation its own stack of open symbols. With no error
    // list, problems go to the log alone.
    return LayoutBuilder(*this, nullptr, LayoutBuilder::Mode::Game).build(className);
}

std::shared_ptr<Container> LayoutLibrary::create(const std::string& className,
                                                 std::vector<LayoutError>& errors,
                                                 bool runHooks) const {
    return LayoutBuilder(*this, &errors,
                         runHooks ? LayoutBuilder::Mode::Game
                                  : LayoutBuilder::Mode::GameWithoutHooks)
        .build(className);
}

std::shared_ptr<Container> LayoutLibrary::createArt(const std::string& className) const {
    std::vector<LayoutError> ignored; // reading the library reported them
    return LayoutBuilder(*this, &ignored, LayoutBuilder::Mode::ArtOnly).build(className);
}

} // namespace tribolan
