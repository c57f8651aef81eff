/*
 * Maps keys to the decisions, answers, calls and overlays of a level. Each binding leads to a
 * small handler that checks whether the action is possible now, passes it to the object that owns
 * it and reports whether the key was used. The bindings last until dispose or destruction.
 */
#include "game/CaseKeys.h"

#include "game/AcceptQuestion.h"
#include "game/CaseArrival.h"
#include "game/ChannelTable.h"
#include "game/LibraryController.h"
#include "game/QuestionChain.h"
#include "game/QuestionController.h"
#include "game/QuestionWrap.h"
#include "platform/display/ClosableOverlay.h"
#include "platform/display/Stage.h"

namespace tribolan {

// Without a stage the vector stays empty and the level is played by taps alone.
CaseKeys::CaseKeys(Stage* stage, QuestionController& owner) : owner_(owner) {
    if (!stage) return;
    KeyShortcuts& keys = stage->shortcuts();
    const auto bind = [&](KeyStroke stroke, KeyShortcuts::Action action) {
        bindings_.push_back(keys.bind(stroke, std::move(action)));
    };
    bind(KeyStroke::of(kAcceptKey), [this] { return decide(Decision::Accept); });
    bind(KeyStroke::of(kRejectKey), [this] { return decide(Decision::Reject); });
    bind(KeyStroke::of(kSkipKey), [this] { return decide(Decision::Skip); });
    for (int line = 1; line <= QuestionWrap::kAnswerLines; ++line)
        bind(KeyStroke::of(char('0' + line)), [this, line] { return answer(line); });
    for (int channel = 0; channel < ChannelTable::count; ++channel)
        bind(CaseArrival::callKey(channel), [this, channel] { return answerCall(channel); });
    bind(KeyStroke::of(Key::Back), [this] { return closeOverlay(); });
}

CaseKeys::~CaseKeys() = default;

void CaseKeys::dispose() {
    bindings_.clear();
}

bool CaseKeys::caseCovered() const {
    return owner_.libraryController().textBoxOpen();
}

// Returns false, leaving the key unused, when no accept screen is open, a library text box covers
// it, or the button is missing or not armed. The armed test keeps a key from pressing a button
// that has stopped taking presses.
bool CaseKeys::decide(Decision decision) const {
    const auto& screen = owner_.accept().screen();
    if (!screen || caseCovered()) return false;
    const DynamicButtonPtr& button = decision == Decision::Accept   ? screen->btAccept()
                                     : decision == Decision::Reject ? screen->btReject()
                                                                    : screen->btSkip();
    if (!button || !button->armed()) return false;
    button->pressByKey();
    return true;
}

bool CaseKeys::answer(int line) const {
    return !caseCovered() && owner_.chain().answerByKey(line);
}

// Needs no caseCovered test: CaseArrival itself refuses while a case screen holds the focus or the
// channel is not ringing.
bool CaseKeys::answerCall(int channel) const {
    return owner_.arrival().answerCall(channel);
}

// The || stops at the first success, so other overlays are left alone while the library still had
// something to close.
bool CaseKeys::closeOverlay() const {
    // The library's newest text box, its list, its panel; then any other overlay.
    return owner_.libraryController().closeTopmost() ||
           ClosableOverlay::closeTopmost(owner_.screen());
}

} // namespace tribolan
