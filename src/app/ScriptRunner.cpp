#include "app/ScriptRunner.h"

#include "app/GameApp.h"
#include "app/GameDriver.h"
#include "core/SessionStateJson.h"
#include "core/Singleton.h"
#include "platform/display/TextField.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <fstream>
#include <istream>
#include <sstream>

namespace tribolan {
namespace {

// Splits "cmd a b rest of line" into the command, `words` leading words and the rest.
struct Parsed {
    std::string command;
    std::vector<std::string> words;
    std::string rest;
};

Parsed parse(const std::string& line, size_t words) {
    Parsed p;
    std::istringstream in(line);
    in >> p.command;
    for (size_t i = 0; i < words; ++i) {
        std::string w;
        if (in >> w) p.words.push_back(w);
    }
    std::getline(in, p.rest);
    size_t start = p.rest.find_first_not_of(" \t");
    p.rest = start == std::string::npos ? "" : p.rest.substr(start);
    while (!p.rest.empty() && (p.rest.back() == '\r' || p.rest.back() == ' '))
        p.rest.pop_back();
    return p;
}

bool needs(const Parsed& p, size_t words, bool rest, std::string& error) {
    if (p.words.size() < words || (rest && p.rest.empty())) {
        error = "\"" + p.command + "\" needs more arguments";
        return false;
    }
    return true;
}

} // namespace

bool ScriptRunner::run(std::istream& script, std::string& error) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        ++number;
        std::string trimmed = line;
        size_t start = trimmed.find_first_not_of(" \t");
        if (start == std::string::npos || trimmed[start] == '#') continue;
        std::string reason;
        if (!runLine(trimmed.substr(start), reason)) {
            error = "line " + std::to_string(number) + ": " + line + "\n  " + reason;
            return false;
        }
    }
    return true;
}

bool ScriptRunner::runLine(const std::string& line, std::string& error) {
    const std::string command = parse(line, 0).command;
    if (command == "tap" || command == "press" || command == "release") {
        Parsed p = parse(line, 1);
        if (!needs(p, 1, false, error)) return false;
        if (command == "tap") return driver_.tap(p.words[0], error);
        if (command == "press") return driver_.press(p.words[0], error);
        return driver_.release(p.words[0], error);
    }
    if (command == "key") {
        Parsed p = parse(line, 1);
        if (p.words.empty() || p.words[0] != "back") {
            error = "only \"key back\" is known";
            return false;
        }
        driver_.keyBack();
        return true;
    }
    if (command == "type") {
        Parsed p = parse(line, 1);
        if (!needs(p, 1, false, error)) return false;
        return driver_.type(p.words[0], p.rest, error);
    }
    if (command == "wait") {
        Parsed p = parse(line, 1);
        int64_t ms = -1;
        if (p.words.empty() ||
            std::from_chars(p.words[0].data(), p.words[0].data() + p.words[0].size(), ms).ec !=
                std::errc() ||
            ms < 0) {
            error = "\"wait\" needs a number of milliseconds";
            return false;
        }
        driver_.advance(ms);
        return true;
    }
    if (command == "wait-net") {
        if (!driver_.waitNet()) {
            error = "requests still in flight after 20 s";
            return false;
        }
        return true;
    }
    if (command == "screenshot") {
        Parsed p = parse(line, 0);
        if (!needs(p, 0, true, error)) return false;
        return driver_.app().screenshot(p.rest, error);
    }
    if (command == "expect-visible" || command == "expect-hidden") {
        Parsed p = parse(line, 1);
        if (!needs(p, 1, false, error)) return false;
        auto object = driver_.find(p.words[0], error);
        if (!object) return false;
        const bool visible = object->visibleOnStage();
        if (visible != (command == "expect-visible")) {
            error = "\"" + p.words[0] + "\" is " + (visible ? "visible" : "hidden");
            return false;
        }
        return true;
    }
    if (command == "expect-text") {
        Parsed p = parse(line, 1);
        if (!needs(p, 1, false, error)) return false;
        auto field = std::dynamic_pointer_cast<TextField>(driver_.find(p.words[0], error));
        if (!field) {
            if (error.empty()) error = "\"" + p.words[0] + "\" is not a text field";
            return false;
        }
        if (field->text() != p.rest) {
            error =
                "\"" + p.words[0] + "\" shows \"" + field->text() + "\", not \"" + p.rest + "\"";
            return false;
        }
        return true;
    }
    if (command == "expect-state") {
        Parsed p = parse(line, 1);
        if (!needs(p, 1, true, error)) return false;
        std::string value;
        if (!SessionStateJson::field(Singleton::getInstance(), p.words[0], value)) {
            error = "the session state has no field \"" + p.words[0] + "\"";
            return false;
        }
        if (value == p.rest) return true;
        // Numbers and lists compare by value, so that 100 matches a real field's 100.0.
        const auto actual = nlohmann::json::parse(value, nullptr, false);
        const auto expected = nlohmann::json::parse(p.rest, nullptr, false);
        if (!actual.is_discarded() && !expected.is_discarded() && !actual.is_string() &&
            actual == expected)
            return true;
        error = p.words[0] + " is " + value + ", not " + p.rest;
        return false;
    }
    if (command == "dump-state") {
        Parsed p = parse(line, 0);
        if (!needs(p, 0, true, error)) return false;
        std::ofstream out(p.rest);
        out << SessionStateJson::dump(Singleton::getInstance()) << "\n";
        if (!out) {
            error = "cannot write " + p.rest;
            return false;
        }
        return true;
    }
    error = "unknown command \"" + command + "\"";
    return false;
}

} // namespace tribolan
