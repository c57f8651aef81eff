/*
 * Builds the hint line from its layout, writes the bound keys into it and adds it to the level
 * screen, until the timer or the owner takes it off. When the line was shown before or cannot be
 * built, line_ stays null and shown() is false.
 */
#include "game/KeyboardHint.h"

#include "core/Singleton.h"
#include "game/CaseArrival.h"
#include "game/CaseKeys.h"
#include "platform/display/TextField.h"
#include "platform/layout/LayoutLibrary.h"
#include "storage/DbController.h"

#include <nlohmann/json.hpp>

namespace tribolan {

KeyboardHint::KeyboardHint(const GameServices& services, Container& screen) {
    if (!services.layouts || shownBefore()) return;
    line_ = std::dynamic_pointer_cast<Container>(services.layouts->create("KeyboardHint"));
    if (!line_) return;
    if (auto words = std::dynamic_pointer_cast<TextField>(line_->findDescendant("hintText")))
        words->setText(text());
    line_->x = kX;
    line_->y = kY;
    line_->mouseEnabled = false; // the office beneath still takes its taps
    line_->mouseChildren = false;
    screen.addChild(line_);
    // Stored only after the line is on the screen, so a failed build does not use up its one
    // showing.
    if (auto db = Singleton::getInstance().dbControl; db && db->isOpen())
        db->setSetting(kSetting, true);
    if (services.scheduler) timeUp_ = services.scheduler->delay(kShownMs, [this] { hide(); });
}

KeyboardHint::~KeyboardHint() {
    hide();
}

bool KeyboardHint::shownBefore() {
    auto db = Singleton::getInstance().dbControl;
    if (!db || !db->isOpen()) return false;
    bool shown = false;
    // The callback must run before getSetting() returns, as it writes to a local. Only a JSON true
    // counts: a stored 1 leaves the result false.
    db->getSetting(kSetting, [&shown](const nlohmann::json& value) { shown = value == true; });
    return shown;
}

// Both handles are emptied, so the destructor's call after the timer's finds nothing left to do.
void KeyboardHint::hide() {
    timeUp_.reset();
    if (line_) line_->removeFromParent();
    line_.reset();
}

std::string KeyboardHint::text() {
    std::string calls;
    for (int channel = 0; channel < 4; ++channel)
        calls += (channel ? " " : "") + CaseArrival::callKey(channel).capLabel();
    const auto cap = [](char key) { return KeyStroke::of(key).capLabel(); };
    return "Pelo teclado: " + calls + " atendem · " + cap(CaseKeys::kAcceptKey) + " " +
           cap(CaseKeys::kRejectKey) + " " + cap(CaseKeys::kSkipKey) +
           " decidem · 1 a 5 respondem · Enter confirma · Esc fecha";
}

} // namespace tribolan
