#pragma once
// LayoutParser: reads the JSON of the layout files: the style sheet, and symbol files
// into checked symbol definitions. Every problem (bad JSON, an unknown key, a value of
// the wrong kind, an unknown colour or style, a missing file) is added to the error
// list with its file, symbol and instance; the parser then goes on with a default,
// so one bad value never loses a whole file and nothing throws.

#include "platform/layout/LayoutError.h"
#include "platform/layout/SymbolDef.h"

#include <string>
#include <vector>

namespace tribolan {

class StyleSheet;

class LayoutParser {
public:
    /// `folder`: the layout folder, where image files and svg/ are found ("" for none).
    LayoutParser(std::string folder, std::vector<LayoutError>& errors);

    /// Reads a style sheet's text into `sheet` (adding to what it holds).
    void parseStyleSheet(const std::string& text, const std::string& file, StyleSheet& sheet);
    /// The symbols of a symbol file's text; colours and text styles come from `sheet`.
    std::vector<SymbolDef> parseSymbols(const std::string& text, const std::string& file,
                                        const StyleSheet& sheet);

private:
    std::string folder_;
    std::vector<LayoutError>& errors_;
};

} // namespace tribolan
