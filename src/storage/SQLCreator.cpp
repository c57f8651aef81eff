/*
 * Builds the game's SQL statements as a text with question marks plus the values to bind, and runs
 * none of them; DbController is what executes them. Values go in by position, so the order of each
 * parameter list must follow the order of the marks in its text. The root and step statements
 * share one value builder each: an insert puts the id before those values and an update puts it
 * after them, for its WHERE. Small helpers turn absent texts and numbers into NULL and bring dates
 * into a form SQLite's datetime() reads. The one shared instance comes from getInstance().
 */
#include "storage/SQLCreator.h"

#include "platform/log/TraceLog.h"
#include "platform/time/DateTime.h"

#include <algorithm>
#include <stdexcept>

namespace tribolan {
namespace {

// Root, step and library texts: absent -> NULL, carriage returns removed.
DbValue cleanText(const SQLCreator::OptText& text) {
    if (!text) return dbNull();
    std::string s = *text;
    // std::remove only moves the kept characters forward and returns their new end; erase() is
    // what shortens the string.
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    return s;
}

// Player and category texts: absent -> NULL, otherwise unchanged.
DbValue plainText(const SQLCreator::OptText& text) {
    return text ? dbText(*text) : dbNull();
}

// A date text for datetime(?). The date conversion writes parts without leading zeros
// ("2015-3-7 13:05:09"), which datetime() would turn into NULL, so a text that reads as
// a date is rewritten as "YYYY-MM-DD HH:MM:SS" first. Any other text is bound as it is,
// and datetime() stores NULL for it.
DbValue dateText(const SQLCreator::OptText& text) {
    if (!text) return dbNull();
    if (auto date = DateTime::parse(*text)) return date->toIsoString();
    return *text;
}

// Keeps an unknown value apart from 0: absent is stored as NULL, while a given 0 is stored as 0.
DbValue optionalReal(const SQLCreator::OptReal& value) {
    return value ? dbReal(*value) : dbNull();
}

// Eighteen columns and eighteen marks: the id first, then the seventeen values of rootValues(). A
// new column must be added at the same place in this text, in kUpdateRoot and in rootValues(), or
// later values land in the wrong columns. LIKE is an SQL keyword, so it needs the quotes to be
// read as a column name.
constexpr const char* kInsertRoot =
    "INSERT INTO QUESTION_ROOT (ID, ENABLED, TEXT, ANSWER_1, ANSWER_2, ID_CATEGORY, "
    "CORRECT_ANSWER, TITLE, ID_NEXT_STEP, ALREADY_ANSWER, WRONG_ANS_FEEDBACK, IMG_URL, "
    "\"LIKE\", DT_INSERT, DT_EDIT, IS_CORRECT, LEVEL, NPC) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, datetime(?), datetime(?), ?, ?, ?)";

// The same seventeen columns in the same order as in the insert, but the id mark stands last, in
// the WHERE clause.
constexpr const char* kUpdateRoot =
    "UPDATE QUESTION_ROOT SET ENABLED = ?, TEXT = ?, ANSWER_1 = ?, ANSWER_2 = ?, "
    "ID_CATEGORY = ?, CORRECT_ANSWER = ?, TITLE = ?, ID_NEXT_STEP = ?, ALREADY_ANSWER = ?, "
    "WRONG_ANS_FEEDBACK = ?, IMG_URL = ?, \"LIKE\" = ?, DT_INSERT = datetime(?), "
    "DT_EDIT = datetime(?), IS_CORRECT = ?, LEVEL = ?, NPC = ? WHERE ID = ?";

// The id, then the seventeen values of stepValues(). As with the root, the two dates pass through
// datetime(), so their marks are not plain ones.
constexpr const char* kInsertStep =
    "INSERT INTO QUESTION_STEP (ID, WRONG_ANS_1, WRONG_ANS_2, WRONG_ANS_3, WRONG_ANS_4, "
    "CORR_ANS, TITLE, ID_NEXT_STEP, ID_ROOT, PROPOSITION, WRONG_ANS1_FEEDBACK, "
    "WRONG_ANS2_FEEDBACK, WRONG_ANS3_FEEDBACK, WRONG_ANS4_FEEDBACK, IMG_URL, DT_INSERT, "
    "DT_EDIT, IS_CORRECT) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, datetime(?), datetime(?), ?)";

// Must keep the column order of kInsertStep after its ID, because stepValues() fills both.
constexpr const char* kUpdateStep =
    "UPDATE QUESTION_STEP SET WRONG_ANS_1 = ?, WRONG_ANS_2 = ?, WRONG_ANS_3 = ?, "
    "WRONG_ANS_4 = ?, CORR_ANS = ?, TITLE = ?, ID_NEXT_STEP = ?, ID_ROOT = ?, "
    "PROPOSITION = ?, WRONG_ANS1_FEEDBACK = ?, WRONG_ANS2_FEEDBACK = ?, "
    "WRONG_ANS3_FEEDBACK = ?, WRONG_ANS4_FEEDBACK = ?, IMG_URL = ?, DT_INSERT = datetime(?), "
    "DT_EDIT = datetime(?), IS_CORRECT = ? WHERE ID = ?";

// The root's values without its id, in column order.
std::vector<DbValue>
rootValues(bool enabled, const SQLCreator::OptText& text, const SQLCreator::OptText& answer1,
           const SQLCreator::OptText& answer2, int64_t categoryId, int64_t correctAnswer,
           const SQLCreator::OptText& title, int64_t nextStepId, bool answered,
           const SQLCreator::OptText& wrongFeedback, const SQLCreator::OptText& picture,
           int64_t like, const SQLCreator::OptText& dtInsert, const SQLCreator::OptText& dtEdit,
           const SQLCreator::OptReal& isCorrect, int64_t level, int64_t npc) {
    // Seventeen values, one for each mark of kUpdateRoot before its WHERE. SQLite does not check
    // that a value suits its column's meaning, so two swapped texts would be stored without an
    // error.
    return {
        dbBool(enabled),    cleanText(text),          cleanText(answer1),      cleanText(answer2),
        dbInt(categoryId),  dbInt(correctAnswer),     cleanText(title),        dbInt(nextStepId),
        dbBool(answered),   cleanText(wrongFeedback), cleanText(picture),      dbInt(like),
        dateText(dtInsert), dateText(dtEdit),         optionalReal(isCorrect), dbInt(level),
        dbInt(npc)};
}

// The step's values without its id, in the column order that kInsertStep and kUpdateStep share:
// four wrong answers, the right one, the title, the links, the proposition, four feedbacks, the
// picture, the dates and the result.
std::vector<DbValue>
stepValues(const SQLCreator::OptText& wrong1, const SQLCreator::OptText& wrong2,
           const SQLCreator::OptText& wrong3, const SQLCreator::OptText& wrong4,
           const SQLCreator::OptText& correct, const SQLCreator::OptText& title, int64_t nextStepId,
           int64_t rootId, const SQLCreator::OptText& proposition,
           const SQLCreator::OptText& feedback1, const SQLCreator::OptText& feedback2,
           const SQLCreator::OptText& feedback3, const SQLCreator::OptText& feedback4,
           const SQLCreator::OptText& picture, const SQLCreator::OptText& dtInsert,
           const SQLCreator::OptText& dtEdit, const SQLCreator::OptReal& isCorrect) {
    return {cleanText(wrong1),    cleanText(wrong2),      cleanText(wrong3),
            cleanText(wrong4),    cleanText(correct),     cleanText(title),
            dbInt(nextStepId),    dbInt(rootId),          cleanText(proposition),
            cleanText(feedback1), cleanText(feedback2),   cleanText(feedback3),
            cleanText(feedback4), cleanText(picture),     dateText(dtInsert),
            dateText(dtEdit),     optionalReal(isCorrect)};
}

} // namespace

// Building an object with the default constructor fails on purpose at run time; getInstance()
// takes the other constructor, the one with a Token.
SQLCreator::SQLCreator() {
    throw std::logic_error(kConstructionError);
}

SQLCreator& SQLCreator::getInstance() {
    // Made at the first call and kept until the program ends, so the returned reference may be
    // held.
    static SQLCreator instance{Token{}};
    return instance;
}

Statement SQLCreator::insertSettings(int64_t timeDoor, int64_t timeManager, int64_t timePhone,
                                     int64_t timePc, int64_t firstAnsCorrVal,
                                     int64_t firstAnsWrongVal, int64_t secAnsCorrVal,
                                     int64_t secAnsWrongVal, int64_t maxQuestionsDay,
                                     int64_t level2Val, int64_t level3Val, int64_t level4Val,
                                     int64_t minLevel2Val, int64_t minLevel3Val,
                                     int64_t minLevel4Val) const {
    // The ID is the literal 1, so each call addresses the same row. OR REPLACE deletes a
    // conflicting row before inserting, so a column that is not named here would go back to its
    // default rather than keep its old value. The fifteen parameters follow the columns after ID.
    return {"INSERT OR REPLACE INTO SETTINGS (ID, TIME_DOOR, TIME_MANAGER, TIME_PHONE, TIME_PC, "
            "FIRST_ANS_CORR_VAL, FIRST_ANS_WRONG_VAL, SEC_ANS_CORR_VAL, SEC_ANS_WRONG_VAL, "
            "MAX_QUESTIONS_DAY, LEVEL2_VAL, LEVEL3_VAL, LEVEL4_VAL, MIN_LEVEL2_VAL, "
            "MIN_LEVEL3_VAL, MIN_LEVEL4_VAL) "
            "VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {dbInt(timeDoor), dbInt(timeManager), dbInt(timePhone), dbInt(timePc),
             dbInt(firstAnsCorrVal), dbInt(firstAnsWrongVal), dbInt(secAnsCorrVal),
             dbInt(secAnsWrongVal), dbInt(maxQuestionsDay), dbInt(level2Val), dbInt(level3Val),
             dbInt(level4Val), dbInt(minLevel2Val), dbInt(minLevel3Val), dbInt(minLevel4Val)}};
}

Statement SQLCreator::insertQuestionRoot(int64_t id, bool enabled, const OptText& text,
                                         const OptText& answer1, const OptText& answer2,
                                         int64_t categoryId, int64_t correctAnswer,
                                         const OptText& title, int64_t nextStepId, bool answered,
                                         const OptText& wrongFeedback, const OptText& picture,
                                         int64_t like, const OptText& dtInsert,
                                         const OptText& dtEdit, const OptReal& isCorrect,
                                         int64_t level, int64_t npc) const {
    // Starts with the id alone, because its mark comes first; the shared values are then appended
    // behind it. An update must do the reverse.
    Statement s(kInsertRoot, {dbInt(id)});
    auto values =
        rootValues(enabled, text, answer1, answer2, categoryId, correctAnswer, title, nextStepId,
                   answered, wrongFeedback, picture, like, dtInsert, dtEdit, isCorrect, level, npc);
    s.params.insert(s.params.end(), values.begin(), values.end());
    return s;
}

Statement SQLCreator::updateQuestionRoot(int64_t id, bool enabled, const OptText& text,
                                         const OptText& answer1, const OptText& answer2,
                                         int64_t categoryId, int64_t correctAnswer,
                                         const OptText& title, int64_t nextStepId, bool answered,
                                         const OptText& wrongFeedback, const OptText& picture,
                                         int64_t like, const OptText& dtInsert,
                                         const OptText& dtEdit, const OptReal& isCorrect,
                                         int64_t level, int64_t npc) const {
    Statement s(kUpdateRoot, rootValues(enabled, text, answer1, answer2, categoryId, correctAnswer,
                                        title, nextStepId, answered, wrongFeedback, picture, like,
                                        dtInsert, dtEdit, isCorrect, level, npc));
    // The id goes last to meet the mark in WHERE ID = ?. If no root has this id, the statement
    // changes nothing and still succeeds, so success does not prove that the row exists.
    s.params.push_back(dbInt(id));
    return s;
}

Statement SQLCreator::insertStep(int64_t id, const OptText& wrong1, const OptText& wrong2,
                                 const OptText& wrong3, const OptText& wrong4,
                                 const OptText& correct, const OptText& title, int64_t nextStepId,
                                 int64_t rootId, const OptText& proposition,
                                 const OptText& feedback1, const OptText& feedback2,
                                 const OptText& feedback3, const OptText& feedback4,
                                 const OptText& picture, const OptText& dtInsert,
                                 const OptText& dtEdit, const OptReal& isCorrect) const {
    // A plain INSERT without OR REPLACE: the caller chooses between this and updateStep(), and
    // nothing here falls back from one to the other.
    Statement s(kInsertStep, {dbInt(id)});
    auto values = stepValues(wrong1, wrong2, wrong3, wrong4, correct, title, nextStepId, rootId,
                             proposition, feedback1, feedback2, feedback3, feedback4, picture,
                             dtInsert, dtEdit, isCorrect);
    s.params.insert(s.params.end(), values.begin(), values.end());
    return s;
}

Statement SQLCreator::updateStep(int64_t id, const OptText& wrong1, const OptText& wrong2,
                                 const OptText& wrong3, const OptText& wrong4,
                                 const OptText& correct, const OptText& title, int64_t nextStepId,
                                 int64_t rootId, const OptText& proposition,
                                 const OptText& feedback1, const OptText& feedback2,
                                 const OptText& feedback3, const OptText& feedback4,
                                 const OptText& picture, const OptText& dtInsert,
                                 const OptText& dtEdit, const OptReal& isCorrect) const {
    Statement s(kUpdateStep, stepValues(wrong1, wrong2, wrong3, wrong4, correct, title, nextStepId,
                                        rootId, proposition, feedback1, feedback2, feedback3,
                                        feedback4, picture, dtInsert, dtEdit, isCorrect));
    // Appended after the seventeen step values, as the eighteenth mark is the one in the WHERE
    // clause.
    s.params.push_back(dbInt(id));
    return s;
}

// The argument order is not the column order: socialId is the first argument but is bound fourth,
// after name, email and points. casesWon goes to CORR_ANSD_QUEST and casesLost to
// INCORR_ANSD_QUEST. SEX_CHAR and ID_EXT get fixed literals, so there are thirteen columns but
// eleven parameters.
Statement SQLCreator::insertPlayer(const OptText& socialId, int64_t socialType, const OptText& name,
                                   const OptText& email, const OptText& sex, int64_t points,
                                   int64_t level, int64_t casesWon, int64_t casesLost,
                                   int64_t dailyCases, int64_t levelPoints) const {
    return {"INSERT INTO PLAYER (NAME, EMAIL, POINTS, ID_SOCIAL_NET, SOCIAL_NET_TYPE, SEX, "
            "PLEVEL, CORR_ANSD_QUEST, INCORR_ANSD_QUEST, DAILY_QUESTIONS, CURR_LVL_POINTS, "
            "SEX_CHAR, ID_EXT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'X', -1)",
            {plainText(name), plainText(email), dbInt(points), plainText(socialId),
             dbInt(socialType), plainText(sex), dbInt(level), dbInt(casesWon), dbInt(casesLost),
             dbInt(dailyCases), dbInt(levelPoints)}};
}

// OR REPLACE lets a category come again with the same id, as when a download is repeated, provided
// the table keeps ID unique; the new name and flag then take the old row's place.
Statement SQLCreator::insertCategory(int64_t id, const OptText& name, bool enabled) const {
    return {"INSERT OR REPLACE INTO CATEGORY (ID, NAME, ENABLED) VALUES (?, ?, ?)",
            {dbInt(id), plainText(name), dbBool(enabled)}};
}

// There is no WHERE, so the whole table is emptied; enabled and disabled categories go alike.
Statement SQLCreator::deleteCategories() const {
    return {"DELETE FROM CATEGORY"};
}

// The arguments come as url, type, description, but the columns want description, root, type, url,
// so the parameter list reorders them.
Statement SQLCreator::insertLibrary(int64_t id, int64_t rootId, const OptText& url,
                                    const OptText& type, const OptText& description) const {
    // Logged when the statement is built, so the line does not show that it was run or succeeded.
    TraceLog::write("INSERTING ROOTID " + std::to_string(rootId));
    return {"INSERT OR REPLACE INTO REFERENCE_LIB (ID, DESCRIPTION, ID_ROOT, TYPE, URL) "
            "VALUES (?, ?, ?, ?, ?)",
            {dbInt(id), cleanText(description), dbInt(rootId), cleanText(type), cleanText(url)}};
}

// Deletes by root and not by the entry's own id, so a root's references go together, however many
// there are.
Statement SQLCreator::deleteLibrary(int64_t rootId) const {
    TraceLog::write("DELETING ROOTID " + std::to_string(rootId));
    return {"DELETE FROM REFERENCE_LIB WHERE ID_ROOT = ?", {dbInt(rootId)}};
}

Statement SQLCreator::createPatchTable() const {
    // IF NOT EXISTS lets patchDb() run this at each start. In SQLite, INTEGER PRIMARY KEY with
    // DESC is an ordinary column and not the row id, so NOT NULL is needed to refuse a NULL; the
    // key still refuses a number recorded twice.
    return Statement("CREATE TABLE IF NOT EXISTS Patches (id INTEGER NOT NULL PRIMARY KEY DESC)");
}

// Writes one mark for each number, so {1, 2, 5} gives "IN (?, ?, ?)" with three parameters. The
// rows that come back are the numbers already applied, which patchDb() removes from its list.
Statement SQLCreator::appliedPatches(const std::vector<int>& numbers) const {
    Statement applied("SELECT id FROM Patches WHERE id IN (");
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // The comma goes before each mark but the first, so the list has no trailing comma, which
        // would be a syntax error.
        applied.text += i ? ", ?" : "?";
        applied.params.push_back(dbInt(numbers[i]));
    }
    applied.text += ")";
    return applied;
}

// A plain insert on purpose: with OR REPLACE a patch run twice would go unnoticed, while here the
// key makes the insert fail and patchDb() rolls the patch back.
Statement SQLCreator::recordPatch(int number) const {
    return {"INSERT INTO Patches (id) VALUES (?)", {dbInt(number)}};
}

// getSetting() reads the result by the column name VALUE, so the two must change together. An
// unknown name gives no rows, not an error.
Statement SQLCreator::selectSetting(const std::string& name) const {
    return {"SELECT VALUE FROM APP_SETTINGS WHERE NAME = ?", {dbText(name)}};
}

Statement SQLCreator::updateSetting(const std::string& name, const std::string& json) const {
    // The new value is bound before the name, the reverse of the argument order, because SET
    // stands before WHERE.
    return {"UPDATE APP_SETTINGS SET VALUE = ? WHERE NAME = ?", {dbText(json), dbText(name)}};
}

// Second half of setSetting(): when the update before it found the row, the NOT EXISTS test fails
// and nothing is inserted. This needs no unique key on NAME, which an upsert would.
Statement SQLCreator::insertSettingIfAbsent(const std::string& name,
                                            const std::string& json) const {
    return {"INSERT INTO APP_SETTINGS (NAME, VALUE) SELECT ?, ? WHERE NOT EXISTS "
            "(SELECT 1 FROM APP_SETTINGS WHERE NAME = ?)",
            {dbText(name), dbText(json), dbText(name)}};
}

// Asks SQLite's own catalogue, leaving out indexes and views. schemaComplete() reads the result
// through the column called name.
Statement SQLCreator::tableNames() const {
    return Statement("SELECT name FROM sqlite_master WHERE type = 'table'");
}

} // namespace tribolan
