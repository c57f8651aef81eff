#include "sync/QuestionUpdate.h"

#include "core/Singleton.h"
#include "platform/log/CallLogged.h"
#include "platform/log/TraceLog.h"
#include "platform/time/Clock.h"
#include "storage/DbController.h"
#include "storage/SQLCreator.h"
#include "sync/BackgroundJsonParse.h"
#include "sync/InitialController.h"
#include "sync/JsonFields.h"
#include "sync/LocalQueries.h"
#include "sync/RequestDate.h"
#include "sync/ServerEndpoints.h"
#include "sync/WebServiceTransport.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace tribolan {
namespace {

using OptText = SQLCreator::OptText;

OptText text(const nlohmann::json& j, const char* key) {
    return JsonFields::text(j, key);
}

OptText date(const nlohmann::json& j, const char* key) {
    auto raw = JsonFields::text(j, key);
    return raw ? DbController::formatDate(*raw) : std::nullopt;
}

std::optional<double> isCorrect(const nlohmann::json& j) {
    if (auto v = JsonFields::real(j, "IS_CORRECT")) return v;
    if (JsonFields::has(j, "IS_CORRECT") && j["IS_CORRECT"].is_boolean())
        return j["IS_CORRECT"].get<bool>() ? 1.0 : 0.0;
    return std::nullopt;
}

void appendNewest(std::vector<std::optional<DateTime>>& list, const DbResult& result,
                  const char* column) {
    if (result && !result->empty()) list.push_back(result->front().getDate(column));
}

std::shared_ptr<DbController> database() {
    return Singleton::getInstance().dbControl;
}

} // namespace

QuestionUpdate::QuestionUpdate(InitialController& owner) : owner_(owner) {}

int64_t QuestionUpdate::now() const {
    Clock* clock = Singleton::getInstance().clock;
    return clock ? clock->millis() : 0;
}

void QuestionUpdate::report(int percent) {
    if (!owner_.progressCallback) return;
    auto callback = owner_.progressCallback; // the callback may clear itself
    // A failing listener must not stop the merge half-way through a batch.
    callLogged([&] { callback(percent); }, "Question update progress listener failed");
}

void QuestionUpdate::start(bool sia, std::vector<int> rootIds, bool updateSingleton) {
    Singleton& state = Singleton::getInstance();
    bool redoWhole = false;
    if (auto db = database())
        db->getSetting(
            kMergePending, [&redoWhole](const nlohmann::json& v) { redoWhole = v == true; }, false);
    if (redoWhole)
        TraceLog::write("Question update: the last merge did not finish; asking for all");
    if (updateSingleton && !redoWhole) {
        // The dates of a half-merged set are not read: the whole set is asked for.
        LocalQueries::fetchDatesRootInsert(
            [&](const DbResult& r) { appendNewest(state.rootDtInsert, r, "DT_INSERT"); });
        LocalQueries::fetchDatesRootEdit(
            [&](const DbResult& r) { appendNewest(state.rootDtEdit, r, "DT_EDIT"); });
        LocalQueries::fetchDatesStepInsert(
            [&](const DbResult& r) { appendNewest(state.stepDtInsert, r, "DT_INSERT"); });
        LocalQueries::fetchDatesStepEdit(
            [&](const DbResult& r) { appendNewest(state.stepDtEdit, r, "DT_EDIT"); });
    }
    if (updateSingleton && sia)
        LocalQueries::fetchPlayerInfo2(state.playerId, [&](const DbResult& r) {
            if (r && !r->empty())
                state.playerIdExt = static_cast<int>(r->front().getInt("ID_EXT", -1));
        });
    std::optional<DateTime> newest;
    for (const auto* list :
         {&state.rootDtInsert, &state.rootDtEdit, &state.stepDtInsert, &state.stepDtEdit})
        for (const auto& d : *list)
            if (d && (!newest || *d > *newest)) newest = d;
    state.lastPlay = redoWhole ? std::nullopt : newest;
    report(2);
    if (updateSingleton) LocalQueries::updateOfflinePlayer(state.playerId);
    const std::string when = RequestDate::format(state.lastPlay);

    InitialController* owner = &owner_;
    std::weak_ptr<InitialController> self =
        std::static_pointer_cast<InitialController>(owner_.shared_from_this());
    const int run = ++startedRuns_;
    auto onSet = [self, owner, run](std::shared_ptr<const QuestionSet> set) {
        if (self.lock()) owner->questionUpdate().takeQuestionSet(std::move(set), run);
    };
    auto onReply = [onSet](std::string body) { readReply(std::move(body), onSet); };
    if (sia)
        ServerEndpoints::fetchQuestions(state.playerIdExt, when, onReply);
    else
        ServerEndpoints::updateQuestionsSocial(ServerEndpoints::rootsArray(rootIds), when, onReply);
}

void QuestionUpdate::setNewQuestions(const nlohmann::json* reply) {
    takeQuestionSet(reply ? QuestionSet::of(*reply) : nullptr, startedRuns_);
}

void QuestionUpdate::readReply(std::string body,
                               std::function<void(std::shared_ptr<const QuestionSet>)> done) {
    auto read = [done](std::shared_ptr<const QuestionSet> set, const std::string& head) {
        if (!set) TraceLog::write("WEBSERVICE ERROR! Tried to parse this: " + head);
        done(std::move(set));
    };
    // A large body (the whole set) is read on a worker, so the frame it arrives in does
    // not stall; if it is not JSON, it is logged by its beginning only.
    const bool large = body.size() >= BackgroundJsonParse::kThresholdBytes;
    std::string head = large ? body.substr(0, 2000) + "..." : body;
    Scheduler* frames = WebServiceTransport::scheduler();
    if (!frames || !large) {
        read(QuestionSet::read(std::move(body)), head);
        return;
    }
    auto text = std::make_shared<std::string>(std::move(body));
    BackgroundJsonParse::startReading<const QuestionSet>(
        *frames, [text] { return QuestionSet::read(std::move(*text)); },
        [read, head](std::shared_ptr<const QuestionSet> set) { read(std::move(set), head); });
}

QuestionUpdate::ReplyKind QuestionUpdate::classify(const QuestionSet* set) {
    if (!set || !set->isList()) return ReplyKind::NotAList;
    if (set->records() == 0) return ReplyKind::Empty;
    // A list none of whose records names a root (an error record, junk of the wrong
    // types) is not a question list either.
    return set->roots().empty() ? ReplyKind::NotAList : ReplyKind::List;
}

void QuestionUpdate::takeQuestionSet(std::shared_ptr<const QuestionSet> set, int run) {
    latestRun_ = std::max(latestRun_, run);
    const ReplyKind kind = classify(set.get());
    if (kind == ReplyKind::List) {
        if (mergeRunning_) {
            // A merge is still running on this controller (a new game begun during the
            // menu's synchronisation): this reply is merged after it, whole.
            TraceLog::write("Question update: a reply waits for the running merge");
            waiting_.push_back(std::move(set));
            return;
        }
        beginMerge(std::move(set), run);
        return;
    }
    if (kind == ReplyKind::NotAList) TraceLog::write("Question update: no list in the reply");
    // A running merge goes on to its end, which then ends this update too.
    if (mergeRunning_) return;
    finish(kind == ReplyKind::NotAList);
}

int QuestionUpdate::countCommands(const QuestionSet& set) {
    int total = 0;
    for (const auto& root : set.roots())
        total += 1 + static_cast<int>(root.references.size() + root.steps.size());
    return total;
}

void QuestionUpdate::beginMerge(std::shared_ptr<const QuestionSet> set, int run) {
    mergingRun_ = run;
    queue_.clear();
    frameLock_ = 0;
    lockedFlag_ = false;
    runsPerFrame_ = 3;
    batchLost_ = false;
    executedCommands_ = 0;
    totalCommands_ = countCommands(*set);
    report(6);

    std::set<int64_t> localRoots, localSteps;
    std::map<int64_t, int64_t> likes;
    LocalQueries::fetchRootId([&](const DbResult& r) {
        if (!r) return;
        for (const auto& row : *r) {
            localRoots.insert(row.getInt("ID"));
            likes[row.getInt("ID")] = row.getInt("LIKE");
        }
    });
    LocalQueries::fetchStepId([&](const DbResult& r) {
        if (r)
            for (const auto& row : *r)
                localSteps.insert(row.getInt("ID"));
    });
    // The merge holds the set; the commands read their records from it as they run.
    set_ = std::move(set);
    parsedRoot_ = -1;
    // The reference deletes run now, one per root, inside one transaction (thousands of
    // them each on its own would cost the frame a disk write apiece), together with the
    // mark that a merge is under way: a merge cut short by the end of the program is
    // redone whole at the next update, whatever dates the rows merged so far carry.
    auto db = database();
    auto queueAll = [&] {
        for (int i = 0; i < static_cast<int>(set_->roots().size()); ++i)
            queueRoot(i, localRoots, likes, localSteps);
        if (db) db->setSetting(kMergePending, true);
    };
    bool queued = false;
    const bool committed = db && db->transaction([&] {
        queued = true;
        queueAll();
    });
    if (!queued) {
        queueAll();
    } else if (!committed) {
        TraceLog::write("Question merge: the old reference entries of the reply were not deleted");
        if (db) db->setSetting(kMergePending, true);
    }
    mergeRunning_ = true;
    if (frameRunner_.pending()) return;
    if (Scheduler* scheduler = WebServiceTransport::scheduler())
        frameRunner_ = scheduler->onFrame([this] { commandRunner(); });
    else
        TraceLog::write("Question update: no scheduler to run the merge");
}

void QuestionUpdate::queueRoot(int index, const std::set<int64_t>& localRoots,
                               const std::map<int64_t, int64_t>& likes,
                               const std::set<int64_t>& localSteps) {
    const QuestionSet::Root& root = set_->roots()[index];
    const bool known = localRoots.count(root.id) > 0;
    auto like = likes.find(root.id);
    queue_.push_back(
        {Command::Kind::Root, known, index, 0, known && like != likes.end() ? like->second : 0});
    // The root's reference entries are replaced: deleted at once, inserted in turn.
    LocalQueries::deleteReferenceLib(static_cast<int>(root.id));
    // Entries and steps without an id of their own are skipped, not stored.
    for (int item : root.references)
        queue_.push_back({Command::Kind::Reference, false, index, item, 0});
    for (const auto& step : root.steps)
        queue_.push_back({Command::Kind::Step, localSteps.count(step.id) > 0, index, step.item, 0});
}

const nlohmann::json& QuestionUpdate::recordOf(int root) {
    if (root != parsedRoot_ || !parsed_) {
        parsed_ = std::make_shared<nlohmann::json>(set_->record(set_->roots()[root]));
        parsedRoot_ = root;
    }
    return *parsed_;
}

Statement QuestionUpdate::build(const Command& command, const nlohmann::json& root) const {
    const SQLCreator& sql = SQLCreator::getInstance();
    const int64_t rootId = JsonFields::integerOr(root, "ID", 0);
    switch (command.kind) {
    case Command::Kind::Root: {
        auto make =
            command.update ? &SQLCreator::updateQuestionRoot : &SQLCreator::insertQuestionRoot;
        return (sql.*make)(
            rootId, JsonFields::flag(root, "ENABLED"), text(root, "TEXT"), text(root, "ANSWER_1"),
            text(root, "ANSWER_2"), JsonFields::integerOr(root, "ID_CATEGORY", 0),
            JsonFields::integerOr(root, "CORRECT_ANSWER", 0), text(root, "TITLE"),
            JsonFields::integerOr(root, "ID_NEXT_STEP", 0), JsonFields::flag(root, "ANSWERED"),
            text(root, "WRONG_ANS_FEEDBACK"), text(root, "IMG_URL"), command.like,
            date(root, "DT_INSERT"), date(root, "DT_EDIT"), isCorrect(root),
            JsonFields::integerOr(root, "LEVEL", 0), JsonFields::integerOr(root, "NPC", 0));
    }
    case Command::Kind::Reference: {
        const nlohmann::json& ref = root["REFERENCES"][command.item];
        return sql.insertLibrary(JsonFields::integerOr(ref, "ID", 0),
                                 JsonFields::integerOr(ref, "ID_ROOT", rootId), text(ref, "URL"),
                                 text(ref, "TYPE"), text(ref, "DESCRIPTION"));
    }
    case Command::Kind::Step: {
        const nlohmann::json& step = root["STEP_LIST"][command.item];
        auto make = command.update ? &SQLCreator::updateStep : &SQLCreator::insertStep;
        return (sql.*make)(JsonFields::integerOr(step, "ID", 0), text(step, "WRONG_ANS_1"),
                           text(step, "WRONG_ANS_2"), text(step, "WRONG_ANS_3"),
                           text(step, "WRONG_ANS_4"), text(step, "CORR_ANS"), text(step, "TITLE"),
                           JsonFields::integerOr(step, "ID_NEXT_STEP", 0),
                           JsonFields::integerOr(step, "ID_ROOT", 0), text(step, "PROPOSITION"),
                           text(step, "WRONG_ANS1_FEEDBACK"), text(step, "WRONG_ANS2_FEEDBACK"),
                           text(step, "WRONG_ANS3_FEEDBACK"), text(step, "WRONG_ANS4_FEEDBACK"),
                           text(step, "IMG_URL"), date(step, "DT_INSERT"), date(step, "DT_EDIT"),
                           isCorrect(step));
    }
    }
    return Statement();
}

void QuestionUpdate::commandRunner() {
    if (frameLock_ > 0) {
        lockedFlag_ = true;
        if (runsPerFrame_ > 1) --runsPerFrame_;
        TraceLog::write("Locked!");
        return;
    }
    lockedFlag_ = false;
    if (executedCommands_ >= totalCommands_) {
        if (!waiting_.empty()) {
            // The next reply of this controller is merged now, on the rows just written.
            auto next = std::move(waiting_.front());
            waiting_.pop_front();
            endMerge();
            beginMerge(std::move(next), latestRun_);
            return;
        }
        frameRunner_.reset();
        finish(false);
        return;
    }
    if (queue_.empty()) return;
    frameLock_ = std::min<int>(runsPerFrame_, static_cast<int>(queue_.size()));
    batchStart_ = now();
    std::vector<Command> batch(queue_.begin(), queue_.begin() + frameLock_);
    queue_.erase(queue_.begin(), queue_.begin() + frameLock_);
    auto db = database();
    bool batchRan = false;
    auto runBatch = [&] {
        batchRan = true;
        for (const auto& command : batch)
            runCommand(command);
    };
    if (db && db->transaction(runBatch)) return;
    if (!batchRan) {
        // No transaction could be opened: each command still runs (or fails) and ends.
        runBatch();
        return;
    }
    // The batch ran but its writes were rolled back. Its commands count as done, so the
    // merge still ends; the rows are missing, so the next update asks for the whole set.
    TraceLog::write("Question merge: a batch of " + std::to_string(batch.size()) +
                    " statements was not committed");
    batchLost_ = true;
}

void QuestionUpdate::runCommand(const Command& command) {
    bool ran = false;
    callLogged(
        [&] {
            if (beforeCommand) beforeCommand();
            if (auto db = database()) ran = db->tryRun(build(command, recordOf(command.root)));
        },
        "Question merge command failed");
    // A command whose statement failed still ends, counted as done, so the merge always
    // reaches 100 (the failure is in the log, beside the statement). A statement kept out
    // by a lock on the file may succeed another time: its row is missing, so the next
    // update redoes the merge, as after a batch that could not be committed.
    if (!ran) {
        TraceLog::write("Question merge command counted as done after a failure");
        auto db = database();
        if (db && db->lastFailureWasBusy()) batchLost_ = true;
    }
    completed();
}

void QuestionUpdate::completed() {
    --frameLock_;
    ++executedCommands_;
    report(10 + executedCommands_ * 89 / std::max(1, totalCommands_));
    if (frameLock_ != 0) return;
    TraceLog::write("previous runs per frame: " + std::to_string(runsPerFrame_));
    const int64_t spent = now() - batchStart_;
    if (spent > maxMs) {
        if (runsPerFrame_ > 1) --runsPerFrame_;
    } else if (runsPerFrame_ < maxRunsPerFrame && !lockedFlag_) {
        ++runsPerFrame_;
    }
    TraceLog::write("current runs per frame: " + std::to_string(runsPerFrame_));
    TraceLog::write("ms spent: " + std::to_string(spent));
}

void QuestionUpdate::endMerge() {
    if (!mergeRunning_) return;
    mergeRunning_ = false;
    set_.reset();
    parsed_.reset();
    parsedRoot_ = -1;
    // A merge that lost a batch stays pending: the next update asks for everything.
    if (batchLost_)
        TraceLog::write("Question merge ended with rows missing; the next update redoes it");
    else if (auto db = database())
        db->setSetting(kMergePending, false);
}

void QuestionUpdate::finish(bool failed) {
    endMerge();
    mergingRun_ = latestRun_;
    // An owner that waits for the whole set (the first download) is told of a reply that
    // is no question list; nothing of it was stored. Any other owner ends the update.
    if (failed && owner_.failureCallback) {
        auto callback = owner_.failureCallback;
        callback();
    } else {
        report(100);
    }
    owner_.releaseLock(LoadingLocks::QUESTIONS);
}

} // namespace tribolan
