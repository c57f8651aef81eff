/*
 * Turns script text into checked commands and then drives the game with them. read cuts the text
 * into lines and hands each one that holds a command to parseLine, which looks up the first word
 * in the table, splits off as many words as the entry asks for and fits the rest to the entry's
 * kind of text. The results wait in lines_, which run walks in order, so read must have returned
 * true before run is called. Both report a failing line through quote.
 */
#include "app/ScriptRunner.h"

#include "app/GameApp.h"
#include "app/GameDriver.h"
#include "app/ScriptText.h"
#include "platform/settings/AppSettings.h"

#include <istream>

namespace tribolan {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

size_t skipBlanks(const std::string& s, size_t at) {
    while (at < s.size() && isBlank(s[at]))
        ++at;
    return at;
}

// The next word from `at` on (blanks before it skipped); `at` moves past it.
std::string nextWord(const std::string& s, size_t& at) {
    at = skipBlanks(s, at);
    const size_t start = at;
    while (at < s.size() && !isBlank(s[at]))
        ++at;
    // At the end of the line this is an empty string, which parseLine takes for a missing
    // argument.
    return s.substr(start, at - start);
}

std::string trimmed(const std::string& s) {
    const size_t start = skipBlanks(s, 0);
    size_t end = s.size();
    // The bound at start ends the loop on a string of blanks only, which gives an empty result.
    while (end > start && isBlank(s[end - 1]))
        --end;
    return s.substr(start, end - start);
}

// The pointer leads into the table itself and is kept in lines_ until run, so the table must live
// at least that long.
const ScriptCommand* commandNamed(const std::string& name) {
    for (const auto& command : scriptCommands())
        if (command.name == name) return &command;
    return nullptr;
}

std::string usageOf(const ScriptCommand& command) {
    return "\"" + std::string(command.name) +
           (command.usage.empty() ? "\" takes no argument"
                                  : " " + std::string(command.usage) + "\"");
}

} // namespace

bool ScriptRunner::parseLine(const std::string& line, const ScriptCommand*& command,
                             ScriptCall& call, std::string& error) {
    size_t at = 0;
    const std::string name = nextWord(line, at);
    command = commandNamed(name);
    if (!command) {
        error = "unknown command \"" + name + "\"";
        return false;
    }
    call = {};
    for (size_t i = 0; i < command->words; ++i) {
        call.words.push_back(nextWord(line, at));
        if (call.words.back().empty()) {
            error = "too few arguments: " + usageOf(*command);
            return false;
        }
    }
    const std::string rest = at < line.size() ? line.substr(at) : "";
    using Text = ScriptCommand::Text;
    // With one word asked for, "cmd a  b " leaves "  b " as the rest and gives the text " b ":
    // further blanks, also at the end, belong to the text.
    if (command->text == Text::Exact) {
        // The one blank after the words ends them; the text is all the rest, as written.
        auto text = ScriptText::unescape(rest.empty() ? rest : rest.substr(1), error);
        if (!text) return false;
        call.text = *text;
    } else {
        call.text = trimmed(rest);
        if (command->text == Text::None && !call.text.empty()) {
            error = "too many arguments: " + usageOf(*command);
            return false;
        }
        if (command->text == Text::Required && call.text.empty()) {
            error = "too few arguments: " + usageOf(*command);
            return false;
        }
    }
    return !command->check || command->check(call, error);
}

std::string ScriptRunner::quote(const Line& line, const std::string& reason) {
    // What is typed into a password field is not repeated on the terminal or in a log.
    std::string shown = line.text;
    // The command is null when the name was unknown, so that is tested before its name is read.
    if (line.command && line.command->name == "type" && !line.call.words.empty() &&
        AppSettings::isSecretKey(line.call.words[0]))
        shown = "type " + line.call.words[0] + " ***";
    return "line " + std::to_string(line.number) + ": " + ScriptText::shown(shown) + "\n  " +
           ScriptText::shown(reason, 300);
}

bool ScriptRunner::read(std::istream& script, std::string& error) {
    lines_.clear();
    std::string text;
    // The count also moves on for the lines skipped below, so the number in a message is the one
    // in the script file.
    for (int number = 1; std::getline(script, text); ++number) {
        if (!text.empty() && text.back() == '\r') text.pop_back(); // a file with CR LF
        const size_t start = skipBlanks(text, 0);
        if (start == text.size() || text[start] == '#') continue;
        Line line{number, text.substr(start), nullptr, {}};
        std::string reason;
        if (!parseLine(line.text, line.command, line.call, reason)) {
            error = quote(line, reason);
            return false;
        }
        lines_.push_back(std::move(line));
    }
    if (lines_.empty()) {
        error = "the script holds no command";
        return false;
    }
    return true;
}

ScriptRunner::Outcome ScriptRunner::run(std::string& error) {
    for (const Line& line : lines_) {
        std::string reason;
        if (!line.command->run(driver_, line.call, reason)) {
            error = quote(line, reason);
            return Outcome::Failed;
        }
        // Asked after the last line too, so a script whose final command ends the game gives
        // Ended, not Passed.
        if (!driver_.app().running()) return Outcome::Ended;
    }
    return Outcome::Passed;
}

} // namespace tribolan
