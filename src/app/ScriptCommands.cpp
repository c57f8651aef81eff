#include "app/GameApp.h"
#include "app/GameDriver.h"
#include "app/ScriptCommand.h"
#include "app/ScriptText.h"
#include "core/DynamicButton.h"
#include "core/Engine.h"
#include "core/SessionStateJson.h"
#include "core/Singleton.h"
#include "game/GameLvlController.h"
#include "platform/display/Button.h"
#include "platform/display/TextField.h"
#include "platform/time/Clock.h"
#include "storage/DbController.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <charconv>
#include <fstream>
#include <optional>

namespace tribolan {
namespace {

// The longest wait one line may ask for: an hour of game time.
constexpr int64_t kLongestWaitMs = 3'600'000;

// Reads a wait's milliseconds from a word of the line into call.number.
bool readWaitMs(ScriptCall& call, size_t word, const char* command, std::string& error) {
    const std::string& text = call.words[word];
    int64_t ms = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ms);
    if (ec != std::errc() || end != text.data() + text.size() || ms < 0 || ms > kLongestWaitMs) {
        error = "\"" + std::string(command) + "\" needs a whole number of milliseconds from 0 to " +
                std::to_string(kLongestWaitMs) + ", not \"" + text + "\"";
        return false;
    }
    call.number = ms;
    return true;
}

bool checkWait(ScriptCall& call, std::string& error) {
    return readWaitMs(call, 0, "wait", error);
}

bool checkWaitUntil(ScriptCall& call, std::string& error) {
    return readWaitMs(call, 1, "wait-until", error);
}

// The keys a script may press, by name; a single letter or digit names its own key.
std::optional<KeyStroke> keyNamed(const std::string& name) {
    static const std::pair<const char*, Key> named[] = {
        {"back", Key::Back},   {"escape", Key::Back}, {"enter", Key::Enter},
        {"space", Key::Space}, {"tab", Key::Tab},     {"left", Key::Left},
        {"right", Key::Right}, {"up", Key::Up},       {"down", Key::Down}};
    for (const auto& [word, key] : named)
        if (name == word) return KeyStroke::of(key);
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return KeyStroke::of(name[0]);
    return std::nullopt;
}

bool checkKey(ScriptCall& call, std::string& error) {
    if (keyNamed(call.words[0])) return true;
    error = "unknown key \"" + call.words[0] +
            "\": back, escape, enter, space, tab, left, right, up, down, a letter or a digit";
    return false;
}

bool checkExpectedJson(ScriptCall& call, std::string&) {
    // A value that is not JSON is a text: "expect-setting NAME hello".
    if (nlohmann::json::parse(call.text, nullptr, false).is_discarded())
        call.text = nlohmann::json(call.text).dump();
    return true;
}

bool runPointer(GameDriver& driver, const ScriptCall& call, std::string& error, bool down,
                bool up) {
    if (down && up) return driver.tap(call.words[0], error);
    return down ? driver.press(call.words[0], error) : driver.release(call.words[0], error);
}

bool expectVisible(GameDriver& driver, const ScriptCall& call, std::string& error, bool wanted) {
    auto object = driver.find(call.words[0], error);
    if (!object) return false;
    const bool visible = GameDriver::shown(*object);
    if (visible == wanted) return true;
    error = "\"" + call.words[0] + "\" is " + (visible ? "visible" : "hidden");
    return false;
}

// Runs frames until the path names one object that is shown, at most call.number ms.
bool waitUntil(GameDriver& driver, const ScriptCall& call, std::string& error) {
    const std::string& path = call.words[0];
    // Game time counts only while nothing is awaited from the network: the virtual clock
    // runs far ahead of real replies, which must not use up the wait.
    int64_t waited = 0;
    std::string reason;
    while (true) {
        reason.clear();
        auto object = driver.find(path, reason);
        if (object && GameDriver::shown(*object)) return true;
        if (!driver.app().running()) return true; // the game ended (a quit): no more frames
        if (waited >= call.number) break;
        if (driver.networkBusy()) {
            driver.waitForNetwork(5);
        } else {
            waited += GameDriver::kFrameMs;
        }
        driver.frames(1);
    }
    error = "\"" + path + "\" is not shown after " + std::to_string(call.number) + " ms" +
            (reason.empty() ? "" : " (" + reason + ")");
    return false;
}

bool checkAnswer(ScriptCall& call, std::string& error) {
    if (call.words[0] == "right" || call.words[0] == "wrong") return true;
    error = "the answer is \"right\" or \"wrong\", not \"" + call.words[0] + "\"";
    return false;
}

// The cases of the office level in play; nullptr (with the reason) when none is.
QuestionController* levelCases(std::string& error) {
    Engine* shell = Engine::currentInstance();
    auto level =
        shell ? std::dynamic_pointer_cast<GameLvlController>(shell->currentView()) : nullptr;
    QuestionController* cases = level ? level->questionController() : nullptr;
    if (!cases) error = "no office level is in play";
    return cases;
}

// Taps the right or the wrong choice of the open case: the accept screen's decision, or
// an answer of the step on screen.
bool tapAnswer(GameDriver& driver, const ScriptCall& call, std::string& error) {
    QuestionController* cases = levelCases(error);
    if (!cases) return false;
    const bool right = call.words[0] == "right";
    auto target = cases->answerButton(right);
    if (!target) {
        error = std::string("no ") + (right ? "right" : "wrong") + " answer is open";
        return false;
    }
    return driver.tapObject(target, "the " + call.words[0] + " answer", error);
}

// Plays the open case to its end: "right" answers every screen right (the decision and
// each step, however many it has), "wrong" takes the wrong decision.
bool playCase(GameDriver& driver, const ScriptCall& call, std::string& error) {
    constexpr int kMostScreens = 20; // a decision and its steps; no case has more
    QuestionController* cases = levelCases(error);
    if (!cases) return false;
    if (!cases->caseScreenOpen()) {
        error = "no case is open";
        return false;
    }
    for (int screens = 0; screens < kMostScreens; ++screens) {
        if (!tapAnswer(driver, call, error)) return false;
        // The next step, or the end of the case, comes after the answer's feedback.
        driver.advance(500);
        for (int64_t waited = 0; waited < 3000; waited += 100) {
            if (!driver.app().running()) return true; // the game ended meanwhile
            cases = levelCases(error);
            if (!cases || !cases->caseScreenOpen()) return true;
            if (cases->answerButton(true)) break;
            driver.advance(100);
        }
    }
    error = "the case did not end after " + std::to_string(kMostScreens) + " answers";
    return false;
}

bool expectAbsent(GameDriver& driver, const ScriptCall& call, std::string& error) {
    GameDriver::Lookup outcome;
    std::string reason;
    driver.find(call.words[0], reason, outcome);
    if (outcome == GameDriver::Lookup::Nothing) return true;
    error = outcome == GameDriver::Lookup::Found ? "\"" + call.words[0] + "\" is there" : reason;
    return false;
}

// The text an object shows: a text field's text, a button's label.
bool shownText(const DisplayObjectPtr& object, std::string& text) {
    if (auto field = std::dynamic_pointer_cast<TextField>(object)) {
        text = field->text();
        return true;
    }
    if (auto button = std::dynamic_pointer_cast<Button>(object)) {
        text = button->label();
        return true;
    }
    if (auto button = std::dynamic_pointer_cast<DynamicButton>(object)) {
        text = button->label();
        return true;
    }
    return false;
}

bool expectText(GameDriver& driver, const ScriptCall& call, std::string& error) {
    const std::string& path = call.words[0];
    auto object = driver.find(path, error);
    if (!object) return false;
    std::string text;
    if (!shownText(object, text)) {
        error = "\"" + path + "\" is neither a text field nor a button";
        return false;
    }
    if (text == call.text) return true;
    error = "\"" + path + "\" shows \"" + ScriptText::shown(text, 120) + "\", not \"" +
            ScriptText::shown(call.text, 120) + "\"";
    return false;
}

bool expectState(GameDriver&, const ScriptCall& call, std::string& error) {
    const std::string& name = call.words[0];
    std::string value;
    if (!SessionStateJson::field(Singleton::getInstance(), name, value)) {
        error = "the session state has no field \"" + name + "\"";
        return false;
    }
    if (value == call.text) return true;
    // Numbers and lists compare by value, so that 100 matches a real field's 100.0.
    const auto actual = nlohmann::json::parse(value, nullptr, false);
    const auto expected = nlohmann::json::parse(call.text, nullptr, false);
    if (!actual.is_discarded() && !expected.is_discarded() && !actual.is_string() &&
        actual == expected)
        return true;
    error = name + " is " + value + ", not " + call.text;
    return false;
}

bool expectSetting(GameDriver&, const ScriptCall& call, std::string& error) {
    const std::string& name = call.words[0];
    auto db = Singleton::getInstance().dbControl;
    if (!db || !db->isOpen()) {
        error = "the database is not open yet";
        return false;
    }
    bool read = false;
    nlohmann::json actual;
    db->getSetting(name, [&](const nlohmann::json& value) {
        actual = value;
        read = true;
    });
    if (!read) {
        error = "the setting " + name + " could not be read";
        return false;
    }
    if (actual == nlohmann::json::parse(call.text)) return true;
    error = "the setting " + name + " is " + (actual.is_null() ? "missing" : actual.dump()) +
            ", not " + call.text;
    return false;
}

bool dumpState(GameDriver&, const ScriptCall& call, std::string& error) {
    std::ofstream out(call.text);
    out << SessionStateJson::dump(Singleton::getInstance()) << "\n";
    if (out) return true;
    error = "cannot write " + call.text;
    return false;
}

using Text = ScriptCommand::Text;

} // namespace

const std::vector<ScriptCommand>& scriptCommands() {
    static const std::vector<ScriptCommand> table = {
        {"tap", 1, Text::None, "PATH", nullptr,
         [](GameDriver& d, const ScriptCall& c, std::string& e) {
             return runPointer(d, c, e, true, true);
         }},
        {"press", 1, Text::None, "PATH", nullptr,
         [](GameDriver& d, const ScriptCall& c, std::string& e) {
             return runPointer(d, c, e, true, false);
         }},
        {"release", 1, Text::None, "PATH", nullptr,
         [](GameDriver& d, const ScriptCall& c, std::string& e) {
             return runPointer(d, c, e, false, true);
         }},
        // A back key the game does not keep goes to the system, which ends the run, as
        // the window and Android do.
        {"key", 1, Text::None, "NAME", checkKey,
         [](GameDriver& d, const ScriptCall& c, std::string&) {
             const KeyStroke stroke = *keyNamed(c.words[0]);
             if (!d.key(stroke) && stroke.key == Key::Back) d.app().requestQuit();
             return true;
         }},
        {"type", 1, Text::Optional, "PATH TEXT", nullptr,
         [](GameDriver& d, const ScriptCall& c, std::string& e) {
             return d.type(c.words[0], c.text, e);
         }},
        {"wait", 1, Text::None, "MS", checkWait,
         [](GameDriver& d, const ScriptCall& c, std::string&) {
             d.advance(c.number);
             return true;
         }},
        {"tap-answer", 1, Text::None, "right|wrong", checkAnswer, tapAnswer},
        {"play-case", 1, Text::None, "right|wrong", checkAnswer, playCase},
        {"wait-until", 2, Text::None, "PATH MS", checkWaitUntil, waitUntil},
        {"wait-net", 0, Text::None, "", nullptr,
         [](GameDriver& d, const ScriptCall&, std::string& e) {
             if (d.waitNet()) return true;
             e = "requests still in flight after 20 s";
             return false;
         }},
        {"screenshot", 0, Text::Required, "FILE", nullptr,
         [](GameDriver& d, const ScriptCall& c, std::string& e) {
             return d.app().screenshot(c.text, e);
         }},
        {"expect-visible", 1, Text::None, "PATH", nullptr,
         [](GameDriver& d, const ScriptCall& c, std::string& e) {
             return expectVisible(d, c, e, true);
         }},
        {"expect-hidden", 1, Text::None, "PATH", nullptr,
         [](GameDriver& d, const ScriptCall& c, std::string& e) {
             return expectVisible(d, c, e, false);
         }},
        {"expect-absent", 1, Text::None, "PATH", nullptr, expectAbsent},
        {"expect-text", 1, Text::Exact, "PATH TEXT", nullptr, expectText},
        {"expect-state", 1, Text::Required, "FIELD VALUE", nullptr, expectState},
        {"expect-setting", 1, Text::Required, "NAME VALUE", checkExpectedJson, expectSetting},
        {"dump-state", 0, Text::Required, "FILE", nullptr, dumpState},
    };
    return table;
}

} // namespace tribolan
