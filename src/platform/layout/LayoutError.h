#pragma once
// LayoutError: one problem found in the layout files: where (file, symbol) and what.

#include <string>

namespace tribolan {

struct LayoutError {
    std::string file;    ///< file name inside the layout folder ("" when not from a file)
    std::string symbol;  ///< class name of the symbol ("" when not inside one)
    std::string message; ///< what is wrong, naming the instance and key

    /// "file: symbol: message", leaving out the parts that are empty.
    std::string toString() const {
        std::string text;
        if (!file.empty()) text += file + ": ";
        if (!symbol.empty()) text += symbol + ": ";
        return text + message;
    }
};

} // namespace tribolan
