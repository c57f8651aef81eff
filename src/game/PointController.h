#pragma once
// PointController: the points of a level. Every answer's points go through
// increasePoint: the score panel shows the change and the new total, the answer is
// stored at once (points, today's count, the root and step marks, the won and lost
// counts), the progress bar follows, and reaching the level's threshold offers the
// level-up popup once; after that, until the points fall below the threshold again,
// the bar is a button that offers it. The popup waits while a case screen is open and
// opens when that screen closes (END_QUESTION_SCREEN on the level screen).
//
// Raises (on itself): SHOW_POPUP_LEVEL_UP_SCREEN (the popup is about to be offered),
// LEVEL_UP_SCREEN (the player took the next level).

#include "core/DialogKeys.h"
#include "game/LevelScreen.h"
#include "game/PopUpLevelUpScreen.h"
#include "game/ProgressBar.h"
#include "game/ScorePanel.h"
#include "platform/db/DbRow.h"
#include "platform/layout/LayoutLibrary.h"

namespace tribolan {

class PointController : public EventDispatcher {
public:
    /// Where the score panel and the progress bar go when the level screen has none placed.
    static constexpr float kScorePanelX = 24, kScorePanelY = 16;
    static constexpr float kProgressBarX = 250, kProgressBarY = 40;

    PointController(const LayoutLibrary* layouts, LevelScreen& screen, bool isLastLvl = false);
    ~PointController() override;

    /// Adds the points of an answer (fromStep: given on a step), shows and stores them.
    void increasePoint(int points, bool fromStep);
    /// Offers the popup now, or when the open case screen closes.
    void showPopUpLvlUp();
    /// Takes the popup off the level screen (the feedback text is opening).
    void disposeLvlUpScreenIfIsOnScreen();
    void refreshBar();
    void dispose();

    bool popupOpen() const { return lvlUpScreen_ && lvlUpScreen_->parent(); }
    bool popupWaiting() const { return waitForScreen_.active(); }
    bool barIsButton() const;
    const std::shared_ptr<PopUpLevelUpScreen>& lvlUpScreen() const { return lvlUpScreen_; }
    const std::shared_ptr<ScorePanel>& scorePanel() const { return scorePanel_; }
    const std::shared_ptr<ProgressBar>& progressBar() const { return progresslvlUp_; }

private:
    void setPointsCallback(const DbResult& result);
    void setBarButton(bool on);
    void upNivel(bool accepted);
    void disposePopup();
    template <class T>
    std::shared_ptr<T> placed(const char* name, const char* className, float x, float y);

    const LayoutLibrary* layouts_;
    LevelScreen& screen_;
    bool isLastLvl_;
    bool shownPopupNotification_ = false;
    std::shared_ptr<ScorePanel> scorePanel_;
    std::shared_ptr<ProgressBar> progresslvlUp_;
    std::shared_ptr<PopUpLevelUpScreen> lvlUpScreen_;
    ListenerHandle barTap_;
    ListenerHandle waitForScreen_;
    Subscriptions popupButtons_;
    std::unique_ptr<DialogKeys> lvlUpKeys_;
};

} // namespace tribolan
