#pragma once
// ScriptCommand: one command of the automation scripts: its name, the arguments it
// takes, the check of those arguments when the script is read (so a bad line is
// refused before anything runs), and what it does to the running game.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tribolan {

class GameDriver;

/// The arguments of one script line, as read.
struct ScriptCall {
    std::vector<std::string> words; ///< the leading words (paths, names)
    std::string text;               ///< what follows them
    int64_t number = 0;             ///< a number the check read (wait's milliseconds)
};

struct ScriptCommand {
    /// What may follow the leading words.
    enum class Text {
        None,     ///< nothing
        Optional, ///< a text, blanks around it trimmed; may be empty
        Required, ///< a text, blanks around it trimmed; not empty
        Exact,    ///< everything after the one blank that ends the words, escapes read
    };
    using Check = bool (*)(ScriptCall& call, std::string& error);
    using Run = bool (*)(GameDriver& driver, const ScriptCall& call, std::string& error);

    std::string_view name;
    size_t words = 0;
    Text text = Text::None;
    std::string_view usage; ///< the arguments, for messages ("PATH TEXT")
    Check check = nullptr;  ///< null: nothing more to check
    Run run = nullptr;
};

/// The commands the scripts know.
const std::vector<ScriptCommand>& scriptCommands();

} // namespace tribolan
