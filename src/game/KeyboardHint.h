#pragma once
// KeyboardHint: one line on the first level's office saying that the game plays by
// keyboard too, with the keys. It shows once per installation: as it shows, the
// application setting KEYBOARD_HINT_SHOWN is stored true, so no later level shows it
// (without a database nothing is stored and the line shows each time). It goes away by
// itself after kShownMs.

#include "core/GameServices.h"
#include "platform/display/Container.h"
#include "platform/time/Scheduler.h"

#include <string>

namespace tribolan {

class KeyboardHint {
public:
    static constexpr const char* kSetting = "KEYBOARD_HINT_SHOWN";
    static constexpr int kShownMs = 15000;
    /// Where the line stands on the level screen (bottom middle, clear of the back button).
    static constexpr float kX = 250;
    static constexpr float kY = 662;

    /// Shows the line on the screen unless it was shown before.
    KeyboardHint(const GameServices& services, Container& screen);
    ~KeyboardHint();
    KeyboardHint(const KeyboardHint&) = delete;
    KeyboardHint& operator=(const KeyboardHint&) = delete;

    /// Takes the line away (its time is up, or the level ends).
    void hide();
    bool shown() const { return line_ != nullptr; }
    const std::shared_ptr<Container>& line() const { return line_; }
    /// The line's words, with the keys the game binds.
    static std::string text();

private:
    static bool shownBefore();

    std::shared_ptr<Container> line_;
    ScheduleHandle timeUp_;
};

} // namespace tribolan
