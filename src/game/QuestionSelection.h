#pragma once
// QuestionSelection: which case a newly opened call gets and how its rows reach the
// session state. The pools are the session state's: the master list of available
// roots, the door pool (roots marked NPC) and the pool of the other channels; level 3
// has only the latter. A door case answered at the door comes from the door pool
// first; every other case from the other pool, and from the door pool when the other
// one has run dry while the master list still has ids (so a call is never left
// without a case). The root's and the steps' rows fill the fields the case screens
// show; the root's reference entries are kept in the session for the library.
//
// Raises on the question controller: QUESTION_ROOT_READY, QUESTION_STEP_READY.

#include "platform/db/DbRow.h"

#include <optional>
#include <vector>

namespace tribolan {

class QuestionController;
class Singleton;

class QuestionSelection {
public:
    explicit QuestionSelection(QuestionController& owner);

    /// Builds the pools for the level (level 3: one pool for every channel).
    void loadPools(bool isLastLvl);
    /// Takes the case for the call out of its pool and the master list; nothing when
    /// no pool has an id. `doorCase`: answered at the door.
    std::optional<int> chooseCase(bool doorCase);
    /// Loads the root into the session; true when QUESTION_ROOT_READY was sent.
    bool loadRoot(int id);
    /// Loads the step into the session; true when QUESTION_STEP_READY was sent.
    bool loadStep(int id);
    /// Before an answer is stored: when the next step has no row, the answered step
    /// becomes the last one (the trace log names the missing step).
    void confirmNextStep();
    /// "Ver depois": the case goes back to the end of the master list and into its pool.
    void putOff();

    /// An ID_NEXT_STEP value as the session's next step (none: the largest real).
    static double getNextStep(const DbValue& value);
    static bool hasNextStep(double nextStepQIds);

    void questionRootFetchComplete(const DbResult& result);
    void questionStepFetchComplete(const DbResult& result);
    void setLibraryItems(const DbResult& result);

    /// The pool the open case came from (nullptr before the first).
    const std::vector<int>* lastUsedQuestionArray() const { return lastUsed_; }

private:
    Singleton& state() const;

    QuestionController& owner_;
    std::vector<int>* lastUsed_ = nullptr;
    bool delivered_ = false;
};

} // namespace tribolan
