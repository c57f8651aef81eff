#include "sync/InitialController.h"

#include "core/Singleton.h"
#include "platform/log/CallLogged.h"
#include "platform/log/TraceLog.h"
#include "storage/DbController.h"
#include "storage/SQLCreator.h"
#include "sync/JsonFields.h"
#include "sync/LocalQueries.h"
#include "sync/MainMenu.h"
#include "sync/QuestionUpdate.h"
#include "sync/ServerEndpoints.h"
#include "sync/WebServiceTransport.h"

#include <nlohmann/json.hpp>

#include <set>

namespace tribolan {
namespace {

std::shared_ptr<InitialController>& currentSlot() {
    static std::shared_ptr<InitialController> current;
    return current;
}

} // namespace

std::shared_ptr<InitialController> InitialController::create(Engine& engine, bool ui) {
    std::shared_ptr<InitialController> controller(new InitialController(engine, ui));
    controller->name = "InitialController";
    controller->className = "InitialController";
    currentSlot() = controller;
    WebServiceTransport::loadingLocksCheck = [] {
        if (auto current = currentSlot()) current->checkLoadingLocks();
    };
    controller->start();
    return controller;
}

InitialController::InitialController(Engine& engine, bool ui)
    : ScreenController(engine), ui_(ui), questions_(std::make_unique<QuestionUpdate>(*this)) {}

InitialController::~InitialController() = default;

std::shared_ptr<InitialController> InitialController::currentInstance() {
    return currentSlot();
}

void InitialController::resetForTests() {
    currentSlot().reset();
    WebServiceTransport::loadingLocksCheck = nullptr;
}

std::weak_ptr<InitialController> InitialController::weakSelf() {
    return std::static_pointer_cast<InitialController>(shared_from_this());
}

void InitialController::start() {
    if (!ui_) return;
    Singleton& state = Singleton::getInstance();
    // The player row comes first: the overlays find no screen yet and stay as they are.
    LocalQueries::fetchPlayerInfo2(state.playerId, [this](const DbResult& result) {
        if (!result || result->empty()) {
            TraceLog::write("Main menu: no player row for id " +
                            std::to_string(Singleton::getInstance().playerId) +
                            "; nothing to synchronise");
            return;
        }
        const DbRow& row = result->front();
        readyToSync = true;
        socialId = static_cast<int>(row.getInt("SOCIAL_NET_TYPE", -1));
        if (isUniversityPlayer()) {
            Singleton& session = Singleton::getInstance();
            session.playerIdExt = static_cast<int>(row.getInt("ID_EXT", -1));
            // At a cold start the session knows no match yet, but the player row keeps the
            // one last played: the server is asked about it, so it continues that match
            // (answers given offline travel) unless a new game was begun elsewhere.
            const int64_t stored = row.isNull("MATCH") ? -2 : row.getInt("MATCH", -2);
            if (session.matchId == -2 && stored > 0) session.matchId = static_cast<int>(stored);
        }
        runSync();
    });
    menu_ = std::make_unique<MainMenu>(*this);
    menu_->build();
}

void InitialController::dispose() {
    if (menu_) menu_->dispose();
}

void InitialController::runSync() {
    if (!readyToSync || locks_.anyKnown()) return;
    Singleton& state = Singleton::getInstance();
    locks_.take(LoadingLocks::QUESTIONS);
    auto self = weakSelf();
    if (isUniversityPlayer()) {
        locks_.take(LoadingLocks::MATCH);
        ServerEndpoints::getMatchInfo(state.playerIdExt, state.matchId,
                                      [self](const nlohmann::json* reply) {
                                          if (auto me = self.lock()) me->setMatch(reply);
                                      });
    } else {
        updatePlayer();
    }
    updateCategories();
    ServerEndpoints::fetchSettings([](const nlohmann::json* reply) {
        if (reply) LocalQueries::insertSettings(*reply);
    });
}

void InitialController::updateCategories() {
    auto self = weakSelf();
    ServerEndpoints::getCategoriesEnabled([self](const nlohmann::json* reply) {
        if (auto me = self.lock()) me->onCategories(reply);
    });
}

void InitialController::onCategories(const nlohmann::json* reply) {
    const bool isList = reply && reply->is_array();
    int usable = 0;
    if (isList)
        for (const auto& record : *reply)
            usable += JsonFields::id(record) ? 1 : 0;
    // The first download cannot go on without a category: an error page, a reply that
    // is not a list or one without a usable record is a failed download (retry offered).
    if (failureCallback && usable == 0) {
        TraceLog::write("Categories: the reply holds no category");
        auto callback = failureCallback;
        callback();
        return;
    }
    if (!reply) return;
    if (!isList) {
        reportSyncProblem("categories reply is not a list");
        return;
    }
    LocalQueries::deleteCategories();
    for (const auto& record : *reply) {
        auto id = JsonFields::id(record);
        if (!id) continue;
        bool enabled = JsonFields::flag(record, "ENABLED") && !JsonFields::flag(record, "DELETED");
        if (LocalQueries::insertCategory(static_cast<int>(*id), JsonFields::text(record, "NAME"),
                                         enabled) &&
            categoryCallback)
            categoryCallback();
    }
}

void InitialController::setMatch(const nlohmann::json* record, std::function<void()> completion) {
    if (!record) {
        reportSyncProblem("no match record");
        return;
    }
    // Only a new game (match id -1) goes on without the record's ID; any other reply
    // without one (an error page, an empty object) would otherwise read as "no match"
    // and end the player's match on the server.
    if (Singleton::getInstance().matchId != -1 && !JsonFields::has(*record, "ID")) {
        reportSyncProblem("match record without ID");
        return;
    }
    applyMatch(*record, std::move(completion));
}

void InitialController::applyMatch(const nlohmann::json& record, std::function<void()> completion) {
    Singleton& state = Singleton::getInstance();
    state.newPlayer = JsonFields::has(record, "ID") && JsonFields::integerOr(record, "ID", 0) == -1;
    int id = static_cast<int>(JsonFields::integerOr(record, "ID", -1));
    if (state.matchId == -1) id = -1;
    if (id != -1 && !JsonFields::has(record, "CHARACTER_SEX")) {
        reportSyncProblem("match record without CHARACTER_SEX");
        return;
    }
    state.matchId = id;

    auto self = weakSelf();
    auto afterStore = [self, id, completion](const DbResult&) {
        auto me = self.lock();
        if (!me) return;
        if (me->menu_) me->menu_->applyContinueRule();
        if (WebServiceTransport::connected)
            me->updatePlayer(id == -1, completion);
        else
            me->updatePlayer(id == -1);
        if (!WebServiceTransport::connected && completion) completion();
    };
    if (id == -1) {
        LocalQueries::setPlayersMatch(-1, afterStore);
        return;
    }
    auto storeMatch = [record, id, afterStore](const DbResult&) {
        Singleton& s = Singleton::getInstance();
        LocalQueries::MatchRecordRow row;
        row.matchId = id;
        row.sex = JsonFields::textOr(record, "CHARACTER_SEX");
        row.won = std::max<int64_t>(JsonFields::integerOr(record, "CORRECT_ANSWERS", 0),
                                    s.corrAnsQuestions);
        row.lost = std::max<int64_t>(JsonFields::integerOr(record, "INCORRECT_ANSWERS", 0),
                                     s.incorrAnsQuestions);
        row.levelPoints = JsonFields::integerOr(record, "POINTS_ON_LVL", 0);
        row.level = JsonFields::integerOr(record, "PLAYER_LEVEL", 0);
        LocalQueries::storeMatchRecord(row, afterStore);
    };
    if (!JsonFields::flag(record, "CONT_FROM_MATCH", true)) {
        TraceLog::write("Should clean DB.");
        clearMatchInfo(storeMatch);
    } else {
        storeMatch(DbResult{});
    }
}

void InitialController::clearMatchInfo(std::function<void(const DbResult&)> completion) {
    LocalQueries::clearMatchInfo(std::move(completion));
}

std::vector<UploadStep> InitialController::walkSteps(int64_t firstStepId) const {
    std::vector<UploadStep> steps;
    std::set<int64_t> walked;
    int64_t stepId = firstStepId;
    // A chain that leads back to a step already walked stops there.
    while (stepId != 0 && walked.insert(stepId).second) {
        DbResult result; // stays empty when the step is missing or cannot be read
        LocalQueries::fetchStepAnswer(stepId, [&result](const DbResult& r) { result = r; });
        if (!result || result->empty() || result->front().isNull("IS_CORRECT")) break;
        const DbRow& row = result->front();
        steps.push_back({static_cast<int>(stepId), row.getInt("IS_CORRECT") == 1});
        stepId = row.getInt("ID_NEXT_STEP", 0);
    }
    return steps;
}

void InitialController::updatePlayer(bool resetAnswers, std::function<void()> completion) {
    DbResult answered;
    LocalQueries::fetchAnsweredRoots([&answered](const DbResult& r) { answered = r; });
    if (completion) {
        // Only the question update that this call leads to may end the wait: a merge of
        // the menu's own synchronisation still running must not report its 100 for it.
        const int firstRun = questions_->startedRuns() + 1;
        pendingCompletion_ = std::make_shared<std::function<void()>>(std::move(completion));
        auto once = pendingCompletion_;
        progressCallback = [this, once, firstRun](int percent) {
            if (percent < 100 || !*once || questions_->reportingRun() < firstRun) return;
            progressCallback = nullptr;
            runPendingCompletion();
        };
    }
    Singleton& state = Singleton::getInstance();
    if (!isUniversityPlayer()) {
        std::vector<int> rootIds;
        if (!resetAnswers && answered)
            for (const auto& row : *answered)
                rootIds.push_back(static_cast<int>(row.getInt("ID")));
        updateQuestions(false, rootIds, true);
        return;
    }
    std::vector<UploadRoot> entries;
    if (!resetAnswers && answered) {
        for (const auto& row : *answered) {
            UploadRoot root;
            root.idRoot = static_cast<int>(row.getInt("ID"));
            root.correct = row.getInt("IS_CORRECT") == 1;
            root.like = static_cast<int>(row.getInt("LIKE"));
            root.level = static_cast<int>(row.getInt("LEVEL"));
            root.steps = walkSteps(row.getInt("ID_NEXT_STEP", 0));
            entries.push_back(root);
        }
    }
    setQuestionsJson(entries);
    auto self = weakSelf();
    ServerEndpoints::updatePlayerStatus(state.playerIdExt, state.matchId, questionsJson,
                                        state.currLvl, state.isMan,
                                        [self](const nlohmann::json* reply) {
                                            if (auto me = self.lock()) me->updateMatch(reply);
                                        });
}

void InitialController::setQuestionsJson(const std::vector<UploadRoot>& entries) {
    questionsJson = AnswersUpload::build(Singleton::getInstance().matchId, entries);
    TraceLog::write("QUESTIONS JSON: " + nlohmann::json(questionsJson).dump());
}

void InitialController::updateMatch(const nlohmann::json* reply) {
    if (!reply || !reply->is_object() || !JsonFields::has(*reply, "CURRENT_MATCH") ||
        !JsonFields::has(*reply, "PLAYER_LEVEL")) {
        reportSyncProblem("match state reply missing or incomplete");
        return;
    }
    const nlohmann::json& r = *reply;
    Singleton& state = Singleton::getInstance();
    // Without the bonus the points are unknown and become 0; the bonus keeps its value.
    auto bonus = JsonFields::integer(r, "NEW_GAME_BONUS");
    auto total = JsonFields::integer(r, "TOTAL_POINTS");
    state.userPoints = bonus && total ? static_cast<int>(*total - *bonus) : 0;
    if (bonus) state.bonusPoints = static_cast<int>(*bonus);
    state.newPlayer = false;

    auto self = weakSelf();
    LocalQueries::clearAnswers([self, r] {
        Singleton& s = Singleton::getInstance();
        s.matchId = static_cast<int>(JsonFields::integerOr(r, "CURRENT_MATCH", s.matchId));
        s.currLvl = static_cast<int>(JsonFields::integerOr(r, "PLAYER_LEVEL", s.currLvl));
        LocalQueries::MatchStateRow row;
        row.matchId = s.matchId;
        row.won = JsonFields::integerOr(r, "CORRECT_ANSWERS", 0);
        row.lost = JsonFields::integerOr(r, "INCORRECT_ANSWERS", 0);
        row.level = s.currLvl;
        row.bonus = s.bonusPoints;
        row.points = s.userPoints;
        LocalQueries::storeMatchState(row, [self, r](const DbResult&) {
            if (r.contains("ROOTS") && r["ROOTS"].is_array()) {
                for (const auto& id : r["ROOTS"])
                    if (id.is_number_integer()) LocalQueries::markRootAnswered(id.get<int64_t>());
            }
            auto me = self.lock();
            if (!me) return;
            me->releaseLock(LoadingLocks::MATCH);
            me->updateQuestions();
        });
    });
}

void InitialController::updateQuestions(bool sia, std::vector<int> rootIds, bool updateSingleton) {
    questions_->start(sia, std::move(rootIds), updateSingleton);
}

void InitialController::runPendingCompletion() {
    if (!pendingCompletion_ || !*pendingCompletion_) return;
    auto fn = std::move(*pendingCompletion_);
    *pendingCompletion_ = nullptr;
    pendingCompletion_.reset();
    callLogged(fn, "New game completion failed");
}

void InitialController::releaseLock(const std::string& name) {
    locks_.release(name);
    checkLoadingLocks();
}

void InitialController::reportSyncProblem(const std::string& what) {
    TraceLog::write("Synchronisation problem: " + what);
    syncProblem_ = true;
    // A new game waiting for the server goes on with the local data, as it does offline:
    // its match stays new (-1) and the next synchronisation opens it.
    if (pendingCompletion_) {
        progressCallback = nullptr;
        runPendingCompletion();
    }
    checkLoadingLocks();
}

void InitialController::checkLoadingLocks() {
    // A new game waiting for the server goes on at once when the server is lost, as it
    // does when the connection is already gone when the game starts.
    if (!WebServiceTransport::connected && pendingCompletion_) {
        progressCallback = nullptr;
        runPendingCompletion();
    }
    if (!menu_ || !menu_->hasOverlays()) return;
    const bool connected = WebServiceTransport::connected;
    TraceLog::write(std::string("CONN: ") + (connected ? "true" : "false"));
    TraceLog::write(std::string("SYNCE: ") + (menu_->syncErrorShown() ? "true" : "false"));
    if ((!connected || syncProblem_) && !menu_->syncErrorShown() && !playingOffline_) {
        auto self = weakSelf();
        // "Jogar" goes on with the local data until the next synchronisation: the menu
        // hides its overlays and the box stays away from later exchanges. "Tentar"
        // synchronises again from the start.
        menu_->showSyncError(
            [self] {
                if (auto me = self.lock()) {
                    me->syncProblem_ = false;
                    me->playingOffline_ = true;
                }
            },
            [self] {
                auto me = self.lock();
                if (!me) return;
                me->syncProblem_ = false;
                me->locks_.clear();
                me->runSync();
            });
        return;
    }
    menu_->setLoadingVisible(locks_.anyTaken());
}

} // namespace tribolan
