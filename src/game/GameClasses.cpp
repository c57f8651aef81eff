/*
 * Fills the class registry with the C++ class that stands behind each symbol name. Plain classes
 * are registered by type alone, while the dialogs go through addDialog, whose stored factory hands
 * each new instance the scheduler. It has to run before a layout using these names is built.
 */
#include "game/GameClasses.h"

#include "core/DynamicButton.h"
#include "game/AcceptQuestionScreen.h"
#include "game/AnswerBox.h"
#include "game/CountdownClock.h"
#include "game/ExpandedPanel.h"
#include "game/FeedBackTextScreen.h"
#include "game/LibraryPanel.h"
#include "game/LibraryTextWrapper.h"
#include "game/LibraryTitle.h"
#include "game/KeyCap.h"
#include "game/NumCases.h"
#include "game/PopUpLevelUpScreen.h"
#include "game/ProgressBar.h"
#include "game/QuestionAcptWrap.h"
#include "game/QuestionScreen.h"
#include "game/QuestionWrap.h"
#include "game/QueueItem.h"
#include "game/QueueScreen.h"
#include "game/ScorePanel.h"
#include "game/TXTBox.h"
#include "platform/layout/ClassRegistry.h"

namespace tribolan {

namespace {

/// Registers a dialog class made with the scheduler of its entrance.
template <class Dialog> void addDialog(const char* className, Scheduler* scheduler) {
    // The lambda copies the pointer, not the scheduler, so the scheduler must outlive the
    // factories and the dialogs they make. A null pointer is passed on unchanged.
    ClassRegistry::add(className, [scheduler] { return std::make_shared<Dialog>(scheduler); });
}

} // namespace

void GameClasses::registerClasses(Scheduler* scheduler) {
    ClassRegistry::add<CountdownClock>("CountdownClock");
    ClassRegistry::add<ScorePoints>("ScorePoints");
    ClassRegistry::add<TextCaseScore>("TextCaseScore");
    ClassRegistry::add<NumCases>("NumCases");
    ClassRegistry::add<ScorePanel>("ScorePanel");
    ClassRegistry::add<ProgressBar>("ProgressBar");
    // These dialogs must not move to the plain add<>, which is given no scheduler:
    // FeedBackTextScreen would still compile there, through its null default, and then appear
    // without an entrance.
    addDialog<PopUpLevelUpScreen>("PopUpLevelUpScreen", scheduler);
    addDialog<AcceptQuestionScreen>("AcceptQuestionScreen", scheduler);
    addDialog<QuestionScreen>("QuestionScreen", scheduler);
    addDialog<FeedBackTextScreen>("FeedBackTextScreen", scheduler);
    ClassRegistry::add<QuestionAcptWrap>("QuestionAcptWrap");
    ClassRegistry::add<QuestionWrap>("QuestionWrap");
    // This key starts with a small letter, unlike its class. The string is what gets registered,
    // so it stays as written even if the class is renamed.
    ClassRegistry::add<AnswerBox>("answerBox");
    ClassRegistry::add<QueueItem>("QueueItem");
    ClassRegistry::add<QueueScreen>("QueueScreen");
    ClassRegistry::add<LibraryPanel>("LibraryPanel");
    ClassRegistry::add<ExpandedPanel>("ExpandedPanel");
    ClassRegistry::add<LibraryTitle>("LibraryTitle");
    ClassRegistry::add<TXTBox>("TXTBox");
    ClassRegistry::add<LibraryTextWrapper>("LibraryTextWrapper");
    ClassRegistry::add<KeyCap>("KeyCap");
    // The case screens' dialog buttons share the dialog button's behaviour.
    for (const char* name : {"CaseYES", "CaseNO", "CaseSkip"})
        ClassRegistry::add<DynamicButton>(name);
}

} // namespace tribolan
