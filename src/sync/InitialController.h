#pragma once
// InitialController: the main menu and the synchroniser. Every time the main menu is
// built it brings the local database and the session state in line with the server:
// categories, tuning settings, the player's match with the answers given since the
// last synchronisation, and the question set. A loading overlay shows while a lock of
// the synchronisation is taken, and a sync-error box ("Jogar", "Tentar") when the
// server cannot be reached or answers without what the synchronisation needs.
// Built without a screen it runs the first question download for the database
// controller; its setMatch finishes a new game for the character choice.
//
// The newest controller is kept as currentInstance (and alive) until a newer one is
// made, so replies to a menu that has just been left are still applied.

#include "core/ScreenController.h"
#include "platform/db/DbRow.h"
#include "storage/FirstDownload.h"
#include "sync/AnswersUpload.h"
#include "sync/LoadingLocks.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tribolan {

class MainMenu;
class QuestionUpdate;

class InitialController : public ScreenController, public FirstDownload {
public:
    /// Makes the controller; with ui the main menu is built and the synchronisation runs.
    static std::shared_ptr<InitialController> create(Engine& engine, bool ui = true);
    ~InitialController() override;

    /// The newest controller, with or without screen (nullptr before the first).
    static std::shared_ptr<InitialController> currentInstance();
    static void resetForTests();

    int socialId = -1; ///< the player's SOCIAL_NET_TYPE; -1 until the row is read
    bool readyToSync = false;
    std::string questionsJson; ///< the answers upload text last built

    void runSync();
    /// Shows the sync-error box, or the loading overlay while a lock is taken.
    void checkLoadingLocks();
    void updateCategories() override;
    /// The match record of a university player, or an empty record for a new game. A
    /// missing record, or one without ID outside a new game, is a synchronisation problem.
    void setMatch(const nlohmann::json* record, std::function<void()> completion = {});
    void clearMatchInfo(std::function<void(const DbResult&)> completion = {});
    /// The match state record the server answers an upload with.
    void updateMatch(const nlohmann::json* state);
    void updatePlayer(bool resetAnswers = false, std::function<void()> completion = {});
    void setQuestionsJson(const std::vector<UploadRoot>& entries);
    void updateQuestions(bool sia, std::vector<int> rootIds, bool updateSingleton) override;
    void updateQuestions() { updateQuestions(true, {}, true); }

    LoadingLocks& locks() { return locks_; }
    /// Releases a lock and re-checks the overlays.
    void releaseLock(const std::string& name);
    /// A reply lacked what the synchronisation needs: offer "Jogar" and "Tentar".
    void reportSyncProblem(const std::string& what);
    bool hasSyncProblem() const { return syncProblem_; }
    bool isUniversityPlayer() const { return socialId == 2; }
    MainMenu* menu() const { return menu_.get(); }
    QuestionUpdate& questionUpdate() { return *questions_; }

    void dispose() override;

private:
    InitialController(Engine& engine, bool ui);
    void start();
    void onCategories(const nlohmann::json* reply);
    void applyMatch(const nlohmann::json& record, std::function<void()> completion);
    std::vector<UploadStep> walkSteps(int64_t firstStepId) const;
    std::weak_ptr<InitialController> weakSelf();
    void runPendingCompletion();

    bool ui_;
    LoadingLocks locks_;
    bool syncProblem_ = false;
    /// "Jogar" was chosen: the player goes on with the local data, no box until the next
    /// synchronisation (a new menu).
    bool playingOffline_ = false;
    std::unique_ptr<MainMenu> menu_;
    std::unique_ptr<QuestionUpdate> questions_;
    /// The new game's completion, until its question update reports 100 (or the server
    /// is lost).
    std::shared_ptr<std::function<void()>> pendingCompletion_;
};

} // namespace tribolan
