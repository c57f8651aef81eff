#pragma once
// SQLCreator: the one builder of the statements that write questions, steps,
// categories, reference entries, settings and new players. Each builder returns a
// Statement with every value bound to a placeholder, never pasted into the text; the
// caller runs it through the DbController. The object holds no state: it is a single
// object only so that every caller reaches the same builders through getInstance().
//
// Conversions: Booleans become 1 and 0; an absent is-correct becomes NULL; an absent
// text becomes NULL; dates go through SQLite's datetime() so that DT_INSERT and DT_EDIT
// hold "YYYY-MM-DD HH:MM:SS" (which sorts in time order); carriage returns are removed
// from the texts of roots, steps and reference entries.

#include "platform/db/Statement.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tribolan {

class SQLCreator {
public:
    using OptText = std::optional<std::string>;
    using OptReal = std::optional<double>;

    /// Any other construction fails with this message.
    static constexpr const char* kConstructionError =
        "Error: you can't instantiate a SQLCreator. Use getInstance() instead.";

    /// The one builder object, made on first use.
    static SQLCreator& getInstance();
    /// Throws std::logic_error(kConstructionError): the only public constructor.
    SQLCreator();
    SQLCreator(const SQLCreator&) = delete;
    SQLCreator& operator=(const SQLCreator&) = delete;

    /// Insert or replace the SETTINGS row with ID 1.
    Statement insertSettings(int64_t timeDoor, int64_t timeManager, int64_t timePhone,
                             int64_t timePc, int64_t firstAnsCorrVal, int64_t firstAnsWrongVal,
                             int64_t secAnsCorrVal, int64_t secAnsWrongVal, int64_t maxQuestionsDay,
                             int64_t level2Val, int64_t level3Val, int64_t level4Val,
                             int64_t minLevel2Val, int64_t minLevel3Val,
                             int64_t minLevel4Val) const;

    /// Insert a QUESTION_ROOT row (all 18 columns). Dates are texts of the date
    /// conversion (DbController::formatDate); an absent one stores NULL.
    Statement insertQuestionRoot(int64_t id, bool enabled, const OptText& text,
                                 const OptText& answer1, const OptText& answer2, int64_t categoryId,
                                 int64_t correctAnswer, const OptText& title, int64_t nextStepId,
                                 bool answered, const OptText& wrongFeedback,
                                 const OptText& picture, int64_t like, const OptText& dtInsert,
                                 const OptText& dtEdit, const OptReal& isCorrect, int64_t level,
                                 int64_t npc) const;
    /// Overwrite every column but ID of the root with that id.
    Statement updateQuestionRoot(int64_t id, bool enabled, const OptText& text,
                                 const OptText& answer1, const OptText& answer2, int64_t categoryId,
                                 int64_t correctAnswer, const OptText& title, int64_t nextStepId,
                                 bool answered, const OptText& wrongFeedback,
                                 const OptText& picture, int64_t like, const OptText& dtInsert,
                                 const OptText& dtEdit, const OptReal& isCorrect, int64_t level,
                                 int64_t npc) const;

    /// Insert a QUESTION_STEP row (all 18 columns).
    Statement insertStep(int64_t id, const OptText& wrong1, const OptText& wrong2,
                         const OptText& wrong3, const OptText& wrong4, const OptText& correct,
                         const OptText& title, int64_t nextStepId, int64_t rootId,
                         const OptText& proposition, const OptText& feedback1,
                         const OptText& feedback2, const OptText& feedback3,
                         const OptText& feedback4, const OptText& picture, const OptText& dtInsert,
                         const OptText& dtEdit, const OptReal& isCorrect) const;
    /// Overwrite every column but ID of the step with that id.
    Statement updateStep(int64_t id, const OptText& wrong1, const OptText& wrong2,
                         const OptText& wrong3, const OptText& wrong4, const OptText& correct,
                         const OptText& title, int64_t nextStepId, int64_t rootId,
                         const OptText& proposition, const OptText& feedback1,
                         const OptText& feedback2, const OptText& feedback3,
                         const OptText& feedback4, const OptText& picture, const OptText& dtInsert,
                         const OptText& dtEdit, const OptReal& isCorrect) const;

    /// Insert a PLAYER row; SEX_CHAR is always "X" and ID_EXT -1; ID comes from the table.
    /// Texts are stored unchanged.
    Statement insertPlayer(const OptText& socialId, int64_t socialType, const OptText& name,
                           const OptText& email, const OptText& sex, int64_t points = 0,
                           int64_t level = 0, int64_t casesWon = 0, int64_t casesLost = 0,
                           int64_t dailyCases = 0, int64_t levelPoints = 0) const;

    /// Insert or replace a CATEGORY row (the name stored unchanged).
    Statement insertCategory(int64_t id, const OptText& name, bool enabled) const;
    /// Delete every CATEGORY row.
    Statement deleteCategories() const;

    /// Insert or replace a REFERENCE_LIB row; writes "INSERTING ROOTID <rootId>".
    Statement insertLibrary(int64_t id, int64_t rootId, const OptText& url, const OptText& type,
                            const OptText& description) const;
    /// Delete the REFERENCE_LIB rows of a root; writes "DELETING ROOTID <rootId>".
    Statement deleteLibrary(int64_t rootId) const;

    // The database controller's own statements: the patch record, the application
    // settings and the check of the schema.

    /// Create the patch record table Patches if absent.
    Statement createPatchTable() const;
    /// The Patches rows whose id is one of `numbers` (not empty).
    Statement appliedPatches(const std::vector<int>& numbers) const;
    /// Record patch `number` as applied.
    Statement recordPatch(int number) const;
    /// The VALUE of the APP_SETTINGS row `name`.
    Statement selectSetting(const std::string& name) const;
    /// Change the VALUE (JSON text) of the APP_SETTINGS row `name`.
    Statement updateSetting(const std::string& name, const std::string& json) const;
    /// Insert the APP_SETTINGS row `name` unless it exists.
    Statement insertSettingIfAbsent(const std::string& name, const std::string& json) const;
    /// The names of the tables of the file.
    Statement tableNames() const;

private:
    struct Token {};
    explicit SQLCreator(Token) {}
};

} // namespace tribolan
