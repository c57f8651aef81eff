/*
 * Picks the case for a call and turns database rows into the session fields that the case screens
 * read. The pools and the master list live in the session singleton, so this class holds only a
 * pointer to the pool last drawn from and a delivery flag. A call goes through loadPools, then
 * chooseCase, then loadRoot with the id it returned, and loadStep for each step after that. Both
 * loaders learn the outcome from `delivered_`, which their fetch callbacks set just before raising
 * the ready event on the owner.
 */
#include "game/QuestionSelection.h"

#include "core/Constants.h"
#include "core/Singleton.h"
#include "game/QuestionController.h"
#include "platform/log/TraceLog.h"
#include "sync/LocalQueries.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace tribolan {
namespace {

bool readsNull(const std::string& text) {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == "null";
}

/// An answer column worth showing: present, not empty and not the text "null".
bool showable(const DbRow& row, const char* column) {
    if (row.isNull(column)) return false;
    const std::string text = row.getText(column);
    return !text.empty() && text != "null";
}

} // namespace

QuestionSelection::QuestionSelection(QuestionController& owner) : owner_(owner) {}

Singleton& QuestionSelection::state() const {
    return Singleton::getInstance();
}

// The last level parses its questions from what the session already holds, while other levels
// query by category, daily maximum and level. The callback can hold `s` by reference because the
// singleton outlives the call.
void QuestionSelection::loadPools(bool isLastLvl) {
    Singleton& s = state();
    if (isLastLvl) {
        s.parseQuestionsNoDoor();
        return;
    }
    LocalQueries::getAvailableQuestions(
        s.categoryId, s.maximumQuestionsPerDay, s.currLvl,
        [&s](const DbResult& result) { s.parseAvailQuestions(result); });
}

// The preferred pool is used unless it is empty, then the other one. With a door case, an empty
// door pool and {7, 9} in the other, the result is 7, {9} remains and `lastUsed_` points at that
// other pool for putOff. When both are empty, neither the session nor `lastUsed_` changes.
std::optional<int> QuestionSelection::chooseCase(bool doorCase) {
    Singleton& s = state();
    std::vector<int>* first = doorCase ? &s.avaibleManagerIds : &s.avaibleNotManagerIds;
    std::vector<int>* second = doorCase ? &s.avaibleNotManagerIds : &s.avaibleManagerIds;
    std::vector<int>* pool = !first->empty() ? first : second;
    if (pool->empty()) return std::nullopt;
    // The id is copied before the erase, which would invalidate a reference to the front element.
    const int id = pool->front();
    pool->erase(pool->begin());
    lastUsed_ = pool;
    s.questionId = id;
    auto& master = s.availableQuestionIds;
    master.erase(std::remove(master.begin(), master.end(), id), master.end());
    return id;
}

// The flag is cleared first, so an earlier success can't leak into this result. It is read as soon
// as the fetch returns, so true means the callback has already run and found a row.
bool QuestionSelection::loadRoot(int id) {
    delivered_ = false;
    LocalQueries::fetchQuestionRoot(
        id, [this](const DbResult& result) { questionRootFetchComplete(result); });
    if (!delivered_) TraceLog::write("Caso " + std::to_string(id) + " sem raiz neste nível");
    return delivered_;
}

void QuestionSelection::questionRootFetchComplete(const DbResult& result) {
    Singleton& s = state();
    // Cleared before the empty check, so a root without a row can't keep the previous case's
    // references. It also has to precede fetchReferenceLib, because setLibraryItems appends to
    // these lists.
    s.libraryTXT = s.libraryIMG = s.libraryPPT = s.libraryYOU = s.libraryDOC = s.libraryPDF =
        std::nullopt;
    s.rootWrongAnswerFeedback.clear();
    if (!result || result->empty()) return;
    const DbRow& row = result->front();
    LocalQueries::fetchReferenceLib(static_cast<int>(row.getInt("ID")),
                                    [this](const DbResult& refs) { setLibraryItems(refs); });
    s.askInAcceptQ = row.getText("TEXT");
    s.yesBtText = row.getText("ANSWER_1");
    s.noBtText = row.getText("ANSWER_2");
    s.rightAnswerAcceptQ = row.getText("CORRECT_ANSWER");
    s.questionId = static_cast<int>(row.getInt("ID"));
    s.rootWrongAnswerFeedback = row.getText("WRONG_ANS_FEEDBACK");
    s.titleAcceptQ = row.getText("TITLE");
    const std::string image = row.getText("IMG_URL");
    // A database null and the text "null" in any letter case, such as "NULL", both become an empty
    // string, meaning no picture.
    s.rootImgString = row.isNull("IMG_URL") || readsNull(image) ? "" : image;
    s.nextStepQIds = getNextStep(row.get("ID_NEXT_STEP"));
    delivered_ = true;
    // Raised last, as listeners may read the session fields filled above.
    owner_.dispatchEvent(Constants::QUESTION_ROOT_READY);
}

bool QuestionSelection::loadStep(int id) {
    delivered_ = false;
    LocalQueries::fetchQuestionStep(
        id, [this](const DbResult& result) { questionStepFetchComplete(result); });
    return delivered_;
}

// An empty result returns before anything is touched, so the session keeps the previous step and
// loadStep reports false.
void QuestionSelection::questionStepFetchComplete(const DbResult& result) {
    if (!result || result->empty()) return;
    Singleton& s = state();
    const DbRow& row = result->front();
    s.stepWrongAnsFeedBack.clear();
    s.answersCopy.clear();
    s.stepWrongAnsFeedBackArray.clear();
    const char* columns[] = {"CORR_ANS", "WRONG_ANS_1", "WRONG_ANS_2", "WRONG_ANS_3",
                             "WRONG_ANS_4"};
    std::vector<std::string> shown;
    for (const char* column : columns) {
        // `answersCopy` keeps all five columns in their fixed order, blanks included, while
        // `shown` gets only the usable ones. Feedback is stored in column order too, so
        // `answersCopy[1]` belongs to `stepWrongAnsFeedBackArray[0]`, whatever the shuffle does to
        // `answers`.
        s.answersCopy.push_back(row.getText(column));
        if (showable(row, column)) shown.push_back(row.getText(column));
    }
    s.shuffle(shown);
    s.questionStepId = static_cast<int>(row.getInt("ID"));
    for (const char* column : {"WRONG_ANS1_FEEDBACK", "WRONG_ANS2_FEEDBACK", "WRONG_ANS3_FEEDBACK",
                               "WRONG_ANS4_FEEDBACK"})
        s.stepWrongAnsFeedBackArray.push_back(row.getText(column));
    s.answers = shown;
    s.ask = row.getText("PROPOSITION");
    s.proposition = row.getText("TITLE");
    // The right answer is located by its text after the shuffle, as a zero-based index. If "A" is
    // right and the shuffled list is {"B", "A"}, the index is 1; it is -1 when the right answer
    // was not showable.
    const auto right = std::find(s.answers.begin(), s.answers.end(), row.getText("CORR_ANS"));
    s.rightAnswer = right == s.answers.end() ? -1 : static_cast<int>(right - s.answers.begin());
    s.nextStepQIds = getNextStep(row.get("ID_NEXT_STEP"));
    s.stepImgString = row.getText("IMG_URL");
    delivered_ = true;
    owner_.dispatchEvent(Constants::QUESTION_STEP_READY);
}

void QuestionSelection::confirmNextStep() {
    Singleton& s = state();
    // The "no next step" value must be ruled out before the cast below, because a real that large
    // does not fit an int.
    if (!hasNextStep(s.nextStepQIds)) return;
    const int id = static_cast<int>(s.nextStepQIds);
    bool found = false;
    LocalQueries::fetchQuestionStep(
        id, [&found](const DbResult& result) { found = result && !result->empty(); });
    if (found) return;
    TraceLog::write("Passo " + std::to_string(id) + " do caso " + std::to_string(s.questionId) +
                    " não existe: o caso termina no passo respondido");
    s.nextStepQIds = Singleton::kNoNextStep;
}

// Relies on `questionId` still naming the case being put off. The pool is reshuffled because
// chooseCase takes from the front, so the case may return at any point, not necessarily last.
void QuestionSelection::putOff() {
    Singleton& s = state();
    s.availableQuestionIds.push_back(s.questionId);
    std::vector<int>* pool = lastUsed_ ? lastUsed_ : &s.avaibleNotManagerIds;
    pool->push_back(s.questionId);
    s.shuffle(*pool);
}

// Integer, real and text values are all accepted. Text "12" gives 12; a null, a zero or text with
// no leading number leaves 0, which becomes the "no next step" value.
double QuestionSelection::getNextStep(const DbValue& value) {
    double next = 0;
    if (const auto* i = std::get_if<int64_t>(&value)) next = static_cast<double>(*i);
    if (const auto* r = std::get_if<double>(&value)) next = *r;
    if (const auto* t = std::get_if<std::string>(&value)) next = std::atof(t->c_str());
    return next == 0 ? Singleton::kNoNextStep : next;
}

bool QuestionSelection::hasNextStep(double nextStepQIds) {
    return nextStepQIds != Singleton::kNoNextStep;
}

// A list is created with its first entry, so a type without entries stays nullopt rather than an
// empty list. Rows with an unknown type letter are skipped.
void QuestionSelection::setLibraryItems(const DbResult& result) {
    if (!result) return;
    Singleton& s = state();
    for (const DbRow& row : *result) {
        const std::string type = row.getText("TYPE");
        std::optional<std::vector<LibraryItem>>* list = nullptr;
        if (type == "T") list = &s.libraryTXT;
        if (type == "I") list = &s.libraryIMG;
        if (type == "P") list = &s.libraryPPT;
        if (type == "Y") list = &s.libraryYOU;
        if (type == "D") list = &s.libraryDOC;
        if (type == "F") list = &s.libraryPDF;
        if (!list) continue;
        if (!*list) list->emplace();
        (*list)->push_back(LibraryItem{row.getText("DESCRIPTION"), row.getText("URL")});
    }
}

} // namespace tribolan
