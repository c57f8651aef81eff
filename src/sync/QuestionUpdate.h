#pragma once
// QuestionUpdate: brings the local question set up to date with the server. It works
// out the newest local change (lastPlay), asks for the questions changed since then,
// and merges the reply: a queue of statements (roots, reference entries, steps) run in
// small batches, one batch per displayed frame inside one transaction, the batch size
// adapting so each frame spends about 25 ms on the database (3 to 16 statements). The
// reply is kept as a QuestionSet (its text and where each record lies, read on a worker
// when large), not as a parsed tree of five times its size; each statement is built
// when it runs, from its record parsed again alone. The frame that receives the set only
// deletes the replied roots' reference entries (one transaction) and queues the commands.
// Progress goes to the owner's progressCallback: 2, 6, 10 to 99, then 100. A statement
// that fails still counts as done (and is logged), so a merge always reaches 100. A
// merge cut short by the end of the program leaves whole batches behind (each batch is
// one transaction) and the setting QUESTION_MERGE_PENDING true, so the next update asks
// for the whole set again instead of trusting the dates of the rows merged so far. A
// batch whose transaction could not be committed is lost: its commands still count as
// done, and the setting stays true at the end so the next update redoes the merge.
//
// A reply that comes while a merge runs on the same controller (a new game begun during
// the menu's own synchronisation) is merged after it, whole, and a reply that is no list
// leaves the running merge to its end: the one report of 100 comes when the last of them
// is merged. A reply that is no question list (missing, not a list, or a list none of
// whose records has an id) stores nothing; it ends the update at 100, or, for an owner
// that set a failureCallback (the first download), calls that instead. Records, steps
// and reference entries without an id are skipped.

#include "platform/db/Statement.h"
#include "platform/time/Scheduler.h"
#include "sync/QuestionSet.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace tribolan {

class InitialController;

class QuestionUpdate {
public:
    explicit QuestionUpdate(InitialController& owner);

    /// The question update: university kind (sia) or social kind with the answered roots.
    void start(bool sia, std::vector<int> rootIds, bool updateSingleton);
    /// The merge of a parsed reply (the list of root records), read from its text.
    void setNewQuestions(const nlohmann::json* reply);
    /// The merge of the reply of a given update run; nullptr: the reply was not JSON.
    void takeQuestionSet(std::shared_ptr<const QuestionSet> set, int run);
    /// One frame of the merge.
    void commandRunner();

    bool running() const { return frameRunner_.pending(); }
    /// Question updates started so far, and the one whose reply is being merged (or has
    /// just ended): a report of 100 belongs to that one.
    int startedRuns() const { return startedRuns_; }
    int reportingRun() const { return mergingRun_; }
    int totalCommands() const { return totalCommands_; }
    int executedCommands() const { return executedCommands_; }
    int runsPerFrame() const { return runsPerFrame_; }

    static constexpr const char* kMergePending = "QUESTION_MERGE_PENDING";

    int maxRunsPerFrame = 16;
    int64_t maxMs = 25;
    /// Test seam: runs before each command (a test may advance the virtual clock here
    /// to make a batch slow).
    std::function<void()> beforeCommand;

private:
    /// One queued statement of the merge: which record of the reply it writes and how.
    /// The statement itself is built when the command runs, so the frame that receives
    /// thousands of records does not also build thousands of statements.
    struct Command {
        enum class Kind : uint8_t { Root, Reference, Step };
        Kind kind = Kind::Root;
        bool update = false; ///< overwrite a local row (root or step) instead of inserting
        int root = 0;        ///< index of the root record in the set's roots
        int item = 0;        ///< place of the step or reference entry in that root
        int64_t like = 0;    ///< the LIKE a root command writes
    };

    enum class ReplyKind : uint8_t { List, Empty, NotAList };
    static ReplyKind classify(const QuestionSet* set);
    /// Commands of a reply: its roots with an id, and their steps and entries with one.
    static int countCommands(const QuestionSet& set);
    /// Reads a reply's text into a set (on a worker when it is large), then `done`.
    static void readReply(std::string body,
                          std::function<void(std::shared_ptr<const QuestionSet>)> done);
    void beginMerge(std::shared_ptr<const QuestionSet> set, int run);
    /// Lets the merged reply go and clears the pending mark (unless a batch was lost).
    void endMerge();
    void report(int percent);
    /// Ends the update: 100 (or, for a reply that is no list, the owner's failure).
    void finish(bool failed);
    void queueRoot(int index, const std::set<int64_t>& localRoots,
                   const std::map<int64_t, int64_t>& likes, const std::set<int64_t>& localSteps);
    /// The record a command writes from, parsed once for all the commands of its root.
    const nlohmann::json& recordOf(int root);
    Statement build(const Command& command, const nlohmann::json& root) const;
    void runCommand(const Command& command);
    void completed();
    int64_t now() const;

    InitialController& owner_;
    std::shared_ptr<const QuestionSet> set_; ///< the reply being merged
    int parsedRoot_ = -1;                    ///< the root whose record is parsed
    std::shared_ptr<nlohmann::json> parsed_;
    std::deque<Command> queue_;
    int totalCommands_ = 0;
    int executedCommands_ = 0;
    int runsPerFrame_ = 3;
    int frameLock_ = 0;
    bool lockedFlag_ = false;
    int64_t batchStart_ = 0;
    bool mergeRunning_ = false;
    int startedRuns_ = 0;
    int mergingRun_ = 0;
    int latestRun_ = 0; ///< the newest update whose reply has come
    /// Replies that came while a merge ran, merged in turn after it.
    std::deque<std::shared_ptr<const QuestionSet>> waiting_;
    bool batchLost_ = false; ///< a batch of this merge was rolled back
    ScheduleHandle frameRunner_;
};

} // namespace tribolan
