/*
 * Brings the stored categories, settings and cases in line with the content and reads them back.
 * seedCases compares a fingerprint of each case with the one stored beside its root, and writeCase
 * rewrites root, steps and references only when the two differ. allRoots puts the three tables
 * together again as RootRow values, relying on the POSITION numbers writeCase stored. The seeding
 * and reading methods each hold the database lock for their whole run; the helpers that write
 * expect it to be held already.
 */
#include "QuestionStore.h"

#include "Hex.h"
#include "Sha256.h"

#include <nlohmann/json.hpp>

#include <map>

namespace tribolan::server {
namespace {

using nlohmann::json;

json optionalJson(const std::optional<std::string>& text) {
    return text ? json(*text) : json(nullptr);
}

// A digest of everything the seeding writes for a case; pictures count through their digest.
std::string fingerprint(const ContentCase& item) {
    auto pictureDigest = [](const std::optional<std::string>& base64) {
        if (!base64) return json(nullptr);
        auto digest = Sha256::hash(*base64);
        return json(Hex::encode(digest.data(), digest.size()));
    };
    json steps = json::array();
    // Steps go in as an array in content order, so swapping two of them changes the fingerprint
    // even when their texts stay the same. That matters because writeCase derives ID_NEXT_STEP and
    // POSITION from this order.
    for (const auto& step : item.steps) {
        json wrong = json::array();
        json feedback = json::array();
        for (int k = 0; k < 4; ++k) {
            wrong.push_back(optionalJson(step.wrongAnswers[k]));
            feedback.push_back(optionalJson(step.wrongFeedbacks[k]));
        }
        steps.push_back({{"id", step.id},
                         {"proposition", step.proposition},
                         {"title", step.title},
                         {"correct", step.correctAnswer},
                         {"wrong", wrong},
                         {"feedback", feedback},
                         {"image", pictureDigest(step.imageBase64)}});
    }
    json references = json::array();
    for (const auto& reference : item.references) {
        references.push_back({{"id", reference.id},
                              {"type", reference.type},
                              {"description", reference.description},
                              {"url", reference.url}});
    }
    // The id is left out because seedCases looks up the stored fingerprint by it. A case without a
    // date of its own contributes null, not the seeding time, or its fingerprint would differ at
    // every start. A field stored by writeCase but missing here could change in the content
    // without reaching the database.
    json whole = {{"category", item.categoryId},
                  {"title", item.title},
                  {"text", item.text},
                  {"answer1", item.answer1},
                  {"answer2", item.answer2},
                  {"correctAnswer", item.correctAnswer},
                  {"wrongFeedback", item.wrongFeedback},
                  {"level", item.level},
                  {"npc", item.npc},
                  {"enabled", item.enabled},
                  {"inserted", item.inserted ? json(item.inserted->toStored()) : json(nullptr)},
                  {"image", pictureDigest(item.imageBase64)},
                  {"references", references},
                  {"steps", steps}};
    // A json object keeps its keys sorted, so the same content gives the same text in whatever
    // order the fields are listed above. The replace handler puts a replacement character where
    // invalid UTF-8 would make dump throw.
    auto digest = Sha256::hash(whole.dump(-1, ' ', false, json::error_handler_t::replace));
    return Hex::encode(digest.data(), digest.size());
}

constexpr const char* kRootColumns =
    "r.ID, r.ENABLED, r.TEXT, r.ANSWER_1, r.ANSWER_2, r.ID_CATEGORY, r.CORRECT_ANSWER, r.TITLE, "
    "r.ID_NEXT_STEP, r.WRONG_ANS_FEEDBACK, r.IMG_URL, r.DT_INSERT, r.DT_EDIT, r.LEVEL, r.NPC";
// allRoots reads all three column lists by number, so a column added or moved here needs the same
// change there. The wrong answers are columns 2 to 5 and their feedbacks 10 to 13, read as 2 + w
// and 10 + w, so each group of four must stay together and in order.
constexpr const char* kStepColumns =
    "s.ID, s.ID_ROOT, s.WRONG_ANS_1, s.WRONG_ANS_2, s.WRONG_ANS_3, s.WRONG_ANS_4, s.CORR_ANS, "
    "s.TITLE, s.ID_NEXT_STEP, s.PROPOSITION, s.WRONG_ANS1_FEEDBACK, s.WRONG_ANS2_FEEDBACK, "
    "s.WRONG_ANS3_FEEDBACK, s.WRONG_ANS4_FEEDBACK, s.IMG_URL, s.DT_INSERT, s.DT_EDIT";
constexpr const char* kReferenceColumns = "f.ID, f.ID_ROOT, f.URL, f.TYPE, f.DESCRIPTION";

// Writes the root and replaces its steps and references as a whole. Root and steps get the same
// inserted and edited texts, so a change to one step redates them all.
void writeCase(ServerDatabase& db, const ContentCase& item, const std::string& digest,
               const std::string& inserted, const std::string& edited) {
    long long firstStep = item.steps.empty() ? 0 : item.steps.front().id;
    db.prepare(
          "INSERT OR REPLACE INTO QUESTION_ROOT (ID, ENABLED, TEXT, ANSWER_1, ANSWER_2, "
          "ID_CATEGORY, CORRECT_ANSWER, TITLE, ID_NEXT_STEP, WRONG_ANS_FEEDBACK, IMG_URL, LEVEL, "
          "NPC, DT_INSERT, DT_EDIT, FINGERPRINT) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, "
          "?11, ?12, ?13, ?14, ?15, ?16)")
        .bind(1, item.id)
        .bind(2, item.enabled)
        .bind(3, item.text)
        .bind(4, item.answer1)
        .bind(5, item.answer2)
        .bind(6, item.categoryId)
        .bind(7, item.correctAnswer)
        .bind(8, item.title)
        .bind(9, firstStep)
        .bind(10, item.wrongFeedback)
        .bind(11, item.imageBase64)
        .bind(12, item.level)
        .bind(13, item.npc)
        .bind(14, inserted)
        .bind(15, edited)
        .bind(16, digest)
        .run();
    // The old rows go first: a step or reference dropped from the content would otherwise stay
    // under this root and come back from allRoots.
    db.prepare("DELETE FROM QUESTION_STEP WHERE ID_ROOT = ?1").bind(1, item.id).run();
    db.prepare("DELETE FROM REFERENCE_LIB WHERE ID_ROOT = ?1").bind(1, item.id).run();

    SqlStatement insertStep = db.prepare(
        "INSERT OR REPLACE INTO QUESTION_STEP (ID, ID_ROOT, POSITION, WRONG_ANS_1, WRONG_ANS_2, "
        "WRONG_ANS_3, WRONG_ANS_4, CORR_ANS, TITLE, ID_NEXT_STEP, PROPOSITION, "
        "WRONG_ANS1_FEEDBACK, "
        "WRONG_ANS2_FEEDBACK, WRONG_ANS3_FEEDBACK, WRONG_ANS4_FEEDBACK, IMG_URL, DT_INSERT, "
        "DT_EDIT) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, "
        "?17, ?18)");
    for (std::size_t k = 0; k < item.steps.size(); ++k) {
        const ContentStep& step = item.steps[k];
        // Each step points at the one after it and the last gets 0: steps 31, 32 and 33 store 32,
        // 33 and 0.
        long long next = k + 1 < item.steps.size() ? item.steps[k + 1].id : 0;
        // The statement is prepared once for all rows. SQLite refuses new bindings on a statement
        // that has run and not been reset, so the reset comes before the first bind.
        insertStep.reset();
        insertStep.bind(1, step.id).bind(2, item.id).bind(3, static_cast<long long>(k));
        for (int w = 0; w < 4; ++w)
            insertStep.bind(4 + w, step.wrongAnswers[w]);
        insertStep.bind(8, step.correctAnswer).bind(9, step.title).bind(10, next);
        insertStep.bind(11, step.proposition);
        for (int w = 0; w < 4; ++w)
            insertStep.bind(12 + w, step.wrongFeedbacks[w]);
        insertStep.bind(16, step.imageBase64).bind(17, inserted).bind(18, edited);
        insertStep.run();
    }
    SqlStatement insertReference = db.prepare(
        "INSERT OR REPLACE INTO REFERENCE_LIB (ID, ID_ROOT, POSITION, URL, TYPE, DESCRIPTION) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    for (std::size_t k = 0; k < item.references.size(); ++k) {
        const ContentReference& reference = item.references[k];
        insertReference.reset();
        insertReference.bind(1, reference.id)
            .bind(2, item.id)
            .bind(3, static_cast<long long>(k))
            .bind(4, reference.url)
            .bind(5, reference.type)
            .bind(6, reference.description)
            .run();
    }
}

} // namespace

QuestionStore::QuestionStore(ServerDatabase& db) : db_(db) {}

// Marks every stored category deleted, then overwrites the rows the content lists with their own
// flags, so only categories missing from the content stay marked. In the other order the listed
// ones would end up marked as well.
void QuestionStore::seedCategories(const std::vector<ContentCategory>& categories) {
    auto held = db_.lock();
    db_.execute("UPDATE CATEGORY SET DELETED = 1");
    SqlStatement upsert = db_.prepare(
        "INSERT OR REPLACE INTO CATEGORY (ID, NAME, ENABLED, DELETED) VALUES (?1, ?2, ?3, ?4)");
    for (const auto& category : categories) {
        upsert.reset();
        upsert.bind(1, category.id)
            .bind(2, category.name)
            .bind(3, category.enabled)
            .bind(4, category.deleted)
            .run();
    }
}

void QuestionStore::seedSettings(const GameSettings& settings) {
    auto held = db_.lock();
    SqlStatement upsert =
        db_.prepare("INSERT OR REPLACE INTO SETTINGS (NAME, VALUE) VALUES (?1, ?2)");
    for (const auto& [name, value] : settings.values()) {
        upsert.reset();
        upsert.bind(1, name).bind(2, value).run();
    }
}

// Sorts each case into added, changed or unchanged, then disables the enabled roots that the
// content did not name. An unchanged case is not written at all, so its DT_EDIT stays and games
// that already have it are not sent it again.
CaseSeedCounts QuestionStore::seedCases(const std::vector<ContentCase>& cases,
                                        const ServerDate& now) {
    auto held = db_.lock();
    CaseSeedCounts counts;
    const std::string nowText = now.toStored();
    std::set<long long> seeded;
    for (const ContentCase& item : cases) {
        seeded.insert(item.id);
        std::string digest = fingerprint(item);
        SqlStatement existing =
            db_.prepare("SELECT FINGERPRINT, DT_INSERT FROM QUESTION_ROOT WHERE ID = ?1");
        existing.bind(1, item.id);
        // The content's own date wins over the seeding time. DT_EDIT is nowText even then, so an
        // old case added today still counts as edited since a game's last synchronisation.
        std::string inserted = item.inserted ? item.inserted->toStored() : nowText;
        if (!existing.step()) {
            writeCase(db_, item, digest, inserted, nowText);
            ++counts.added;
        } else if (existing.text(0) != digest) {
            // An undated case keeps the insertion time it already has: first seeded on day 1 and
            // changed on day 5, it ends with DT_INSERT at day 1 and DT_EDIT at day 5.
            if (!item.inserted && !existing.isNull(1)) inserted = existing.text(1);
            writeCase(db_, item, digest, inserted, nowText);
            ++counts.changed;
        } else {
            ++counts.unchanged;
        }
    }
    // Only enabled roots are looked at, so a case disabled by an earlier run is not redated at
    // each start. The ids are collected first so that no update changes the table while this query
    // is still walking it.
    SqlStatement enabled = db_.prepare("SELECT ID FROM QUESTION_ROOT WHERE ENABLED = 1");
    std::vector<long long> gone;
    while (enabled.step()) {
        if (!seeded.contains(enabled.integer(0))) gone.push_back(enabled.integer(0));
    }
    SqlStatement disable = db_.prepare(
        "UPDATE QUESTION_ROOT SET ENABLED = 0, DT_EDIT = ?2, FINGERPRINT = '' WHERE ID = ?1");
    for (long long id : gone) {
        disable.reset();
        disable.bind(1, id).bind(2, nowText).run();
        ++counts.disabled;
    }
    return counts;
}

std::vector<ContentCategory> QuestionStore::categories() const {
    auto held = db_.lock();
    std::vector<ContentCategory> categories;
    SqlStatement query = db_.prepare("SELECT ID, NAME, ENABLED, DELETED FROM CATEGORY ORDER BY ID");
    while (query.step()) {
        categories.push_back(
            {query.integer(0), query.text(1), query.integer(2) != 0, query.integer(3) != 0});
    }
    return categories;
}

// Starts from a default GameSettings and overlays the stored values, so a name missing from the
// table keeps its default. A stored name that GameSettings does not hold is skipped.
GameSettings QuestionStore::settings() const {
    auto held = db_.lock();
    GameSettings settings;
    SqlStatement query = db_.prepare("SELECT NAME, VALUE FROM SETTINGS");
    while (query.step()) {
        std::string name = query.text(0);
        if (settings.values().contains(name)) settings.set(name, query.integer(1));
    }
    return settings;
}

// Runs one query per table and joins the results in memory by root id. The lock spans all three,
// so no seeding can slip in between them. Disabled roots are included.
std::vector<RootRow> QuestionStore::allRoots() const {
    auto held = db_.lock();
    std::vector<RootRow> roots;
    std::map<long long, std::size_t> indexById;

    SqlStatement rootQuery =
        db_.prepare(std::string("SELECT ") + kRootColumns + " FROM QUESTION_ROOT r ORDER BY r.ID");
    while (rootQuery.step()) {
        RootRow row;
        row.id = rootQuery.integer(0);
        row.enabled = rootQuery.integer(1) != 0;
        row.text = rootQuery.text(2);
        row.answer1 = rootQuery.text(3);
        row.answer2 = rootQuery.text(4);
        row.categoryId = rootQuery.integer(5);
        row.correctAnswer = rootQuery.integer(6);
        row.title = rootQuery.text(7);
        row.nextStepId = rootQuery.integer(8);
        row.wrongFeedback = rootQuery.text(9);
        row.imageBase64 = rootQuery.optionalText(10);
        row.inserted = rootQuery.optionalText(11);
        row.edited = rootQuery.optionalText(12);
        row.level = rootQuery.integer(13);
        row.npc = rootQuery.integer(14);
        // Keeps a position, not a pointer, because the vector may move its elements as it grows.
        // It must be noted before the push_back, while size() is still the index this row will
        // get.
        indexById[row.id] = roots.size();
        roots.push_back(std::move(row));
    }

    // The join drops steps whose root is not stored, so indexById.at below finds every rootId.
    // Ordering by POSITION restores the chain as writeCase numbered it.
    SqlStatement stepQuery =
        db_.prepare(std::string("SELECT ") + kStepColumns +
                    " FROM QUESTION_STEP s JOIN QUESTION_ROOT r ON r.ID = s.ID_ROOT"
                    " ORDER BY s.ID_ROOT, s.POSITION");
    while (stepQuery.step()) {
        StepRow step;
        step.id = stepQuery.integer(0);
        step.rootId = stepQuery.integer(1);
        for (int w = 0; w < 4; ++w)
            step.wrongAnswers[w] = stepQuery.optionalText(2 + w);
        step.correctAnswer = stepQuery.text(6);
        step.title = stepQuery.text(7);
        step.nextStepId = stepQuery.integer(8);
        step.proposition = stepQuery.text(9);
        for (int w = 0; w < 4; ++w)
            step.wrongFeedbacks[w] = stepQuery.optionalText(10 + w);
        step.imageBase64 = stepQuery.optionalText(14);
        step.inserted = stepQuery.optionalText(15);
        step.edited = stepQuery.optionalText(16);
        roots[indexById.at(step.rootId)].steps.push_back(std::move(step));
    }

    SqlStatement referenceQuery =
        db_.prepare(std::string("SELECT ") + kReferenceColumns +
                    " FROM REFERENCE_LIB f JOIN QUESTION_ROOT r ON r.ID = f.ID_ROOT"
                    " ORDER BY f.ID_ROOT, f.POSITION");
    while (referenceQuery.step()) {
        ReferenceRow reference{referenceQuery.integer(0), referenceQuery.integer(1),
                               referenceQuery.text(2), referenceQuery.text(3),
                               referenceQuery.text(4)};
        roots[indexById.at(reference.rootId)].references.push_back(std::move(reference));
    }
    return roots;
}

std::optional<std::set<long long>> QuestionStore::stepIdsOfRoot(long long rootId) const {
    auto held = db_.lock();
    SqlStatement root = db_.prepare("SELECT 1 FROM QUESTION_ROOT WHERE ID = ?1");
    root.bind(1, rootId);
    if (!root.step()) return std::nullopt;
    std::set<long long> ids;
    SqlStatement steps = db_.prepare("SELECT ID FROM QUESTION_STEP WHERE ID_ROOT = ?1");
    steps.bind(1, rootId);
    while (steps.step())
        ids.insert(steps.integer(0));
    return ids;
}

} // namespace tribolan::server
