#pragma once
// ScriptText: how the automation scripts write texts. In a script, "\n" stands for a
// line break, "\t" for a tab and "\\" for a backslash, so that a multi-line text fits
// on one line. When a line is echoed back (a failing line, the text a field showed),
// control bytes are written as such escapes and long texts are shortened, so that a
// script can never garble the terminal or flood it.

#include <optional>
#include <string>
#include <string_view>

namespace tribolan {

class ScriptText {
public:
    /// The text a script line means; nothing (with the reason) for an unknown escape.
    static std::optional<std::string> unescape(std::string_view written, std::string& error);
    /// The text as it can be shown: control bytes escaped, at most `limit` characters
    /// of it (cut on a character boundary, "..." added when cut).
    static std::string shown(std::string_view text, size_t limit = 120);
};

} // namespace tribolan
