#pragma once
// CaseKeys: the keyboard of one office level, on top of its taps (a key does what the
// tap it stands for does, through the same code, and nothing a tap cannot do at that
// moment):
//   1 to 5    on a step, the answer shown in that place (whatever the shuffle put there)
//   A, R, V   on the client's report, accept, reject and "Ver depois" (a cap on each)
//   P E T G   the ringing call of the door, the e-mail, the phone, the manager (a cap on
//             each call indicator), while no case screen is open
//   back key  closes the library's newest text box, else its list, else its panel, else
//             any other overlay on the level screen; only when none is open does it
//             reach the shell, which asks before leaving
// A library text box covers the case screens: their keys wait until it is closed.
// The question controller owns it for the level's life.

#include "platform/events/CallbackList.h"

#include <vector>

namespace tribolan {

class QuestionController;
class Stage;
class DynamicButton;

class CaseKeys {
public:
    static constexpr char kAcceptKey = 'a'; ///< aceitar
    static constexpr char kRejectKey = 'r'; ///< recusar
    static constexpr char kSkipKey = 'v';   ///< ver depois

    /// Binds the keys on the stage (nothing without one).
    CaseKeys(Stage* stage, QuestionController& owner);
    ~CaseKeys();

    /// Lets every key go (the level is over).
    void dispose();

private:
    enum class Decision { Accept, Reject, Skip };
    bool caseCovered() const;
    bool decide(Decision decision) const;
    bool answer(int line) const;
    bool answerCall(int channel) const;
    bool closeOverlay() const;

    QuestionController& owner_;
    std::vector<CallbackSubscription> bindings_;
};

} // namespace tribolan
