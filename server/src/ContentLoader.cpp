/*
 * Reads the content folder into a ContentSet: categories, settings and accounts first, then the
 * case files in name order. Each JSON object is read through Fields, which turns a bad value into
 * a ContentError naming the file and the field. ContentLoader::read() runs each stage through
 * attempt(), which either lets the first error out or collects it and goes on. Cases also pass
 * through TakenIds, which refuses repeated IDs across the files. Problems that leave a case
 * usable, such as a picture that is not there, go into the warnings instead.
 */
#include "ContentLoader.h"

#include "Base64.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace tribolan::server {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

std::string readFile(const fs::path& file) {
    // Binary mode keeps the bytes as they are on disk, which matters because pictures are read
    // here too.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file.string(), "", "cannot be read");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

json readJson(const fs::path& file) {
    try {
        // Only parse errors are reworded; the ContentError that readFile() throws for an
        // unreadable file passes through unchanged. An empty file counts as invalid JSON.
        return json::parse(readFile(file));
    } catch (const json::parse_error& error) {
        throw ContentError(file.string(), "", std::string("not valid JSON: ") + error.what());
    }
}

// Field readers: each names the file and the field in its message.
class Fields {
public:
    // `file` names the file; `part` the object inside it ("STEPS[0]"), "" for the whole.
    Fields(const json& object, std::string file, std::string part = "")
        : object_(object), file_(std::move(file)), part_(std::move(part)) {
        // Checked once here, so that the readers below can look up keys without testing the type
        // again. An account list starting with a number fails as "[0]: must be an object".
        if (!object_.is_object()) fail("", "must be an object");
    }

    [[noreturn]] void fail(const std::string& key, const std::string& problem) const {
        // Joins part and key without stray separators: "STEPS[0]" and "ID" give "STEPS[0]: ID",
        // while an empty key leaves "STEPS[0]" and an empty part leaves "ID".
        const std::string field = part_.empty() ? key : key.empty() ? part_ : part_ + ": " + key;
        throw ContentError(file_, field, problem);
    }

    bool has(const std::string& key) const {
        // A null value counts as absent, so the optional readers treat "IMAGE": null like a
        // missing IMAGE. The required readers test contains() instead and refuse null as a value
        // of the wrong type.
        return object_.contains(key) && !object_.at(key).is_null();
    }

    std::string text(const std::string& key) const {
        if (!object_.contains(key)) fail(key, "is missing");
        if (!object_.at(key).is_string()) fail(key, "must be a text");
        return object_.at(key).get<std::string>();
    }

    std::optional<std::string> optionalText(const std::string& key) const {
        if (!has(key)) return std::nullopt;
        if (!object_.at(key).is_string()) fail(key, "must be a text or null");
        // An empty text is returned as a present value; callers that want it to mean none test for
        // that themselves.
        return object_.at(key).get<std::string>();
    }

    long long integer(const std::string& key) const {
        if (!object_.contains(key)) fail(key, "is missing");
        return integerValue(key, object_.at(key));
    }

    long long integerOr(const std::string& key, long long fallback) const {
        return has(key) ? integerValue(key, object_.at(key)) : fallback;
    }

    bool flagOr(const std::string& key, bool fallback) const {
        if (!has(key)) return fallback;
        if (!object_.at(key).is_boolean()) fail(key, "must be true or false");
        return object_.at(key).get<bool>();
    }

    const json& array(const std::string& key, bool required) const {
        // Static because a reference to it is returned, which has to stay valid after the call.
        static const json kEmpty = json::array();
        if (!has(key)) {
            if (required) fail(key, "is missing");
            return kEmpty;
        }
        if (!object_.at(key).is_array()) fail(key, "must be an array");
        return object_.at(key);
    }

    // Gives warnings the same file and part prefix that fail() puts into errors.
    std::string where() const { return part_.empty() ? file_ : file_ + ": " + part_; }

private:
    long long integerValue(const std::string& key, const json& value) const {
        // Refuses 5.0 and "5" alike: the number must be written as an integer in the JSON.
        if (!value.is_number_integer()) fail(key, "must be an integer");
        return value.get<long long>();
    }

    // Held by reference, so the parsed JSON must outlive the Fields object; callers keep it in a
    // local variable or pass it in.
    const json& object_;
    std::string file_;
    std::string part_;
};

std::vector<ContentCategory> loadCategories(const fs::path& file) {
    std::vector<ContentCategory> categories;
    // A missing file is not an error and gives an empty list; loadSettings() and loadAccounts()
    // treat theirs the same way, with default settings and no accounts.
    if (!fs::exists(file)) return categories;
    json list = readJson(file);
    if (!list.is_array()) throw ContentError(file.string(), "", "must be an array");
    std::set<long long> ids;
    for (std::size_t i = 0; i < list.size(); ++i) {
        Fields fields(list[i], file.string(), "[" + std::to_string(i) + "]");
        ContentCategory category;
        category.id = fields.integer("ID");
        category.name = fields.text("NAME");
        if (category.name.size() > 32) fields.fail("NAME", "is longer than 32 characters");
        category.enabled = fields.flagOr("ENABLED", true);
        category.deleted = fields.flagOr("DELETED", false);
        // insert() reports false in second when the ID is already in the set, so the later of two
        // equal categories is the one named.
        if (!ids.insert(category.id).second) fields.fail("ID", "repeats another category's ID");
        categories.push_back(std::move(category));
    }
    return categories;
}

GameSettings loadSettings(const fs::path& file) {
    GameSettings settings;
    if (!fs::exists(file)) return settings;
    json object = readJson(file);
    Fields fields(object, file.string());
    for (const auto& [key, value] : object.items()) {
        // An unknown name is refused instead of skipped, so a misspelt setting is reported and
        // does not quietly leave the default in force. Settings the file does not mention keep
        // their defaults.
        if (std::find(GameSettings::kNames.begin(), GameSettings::kNames.end(), key) ==
            GameSettings::kNames.end()) {
            fields.fail(key, "is not one of the fifteen settings");
        }
        settings.set(key, fields.integer(key));
    }
    return settings;
}

std::vector<ContentAccount> loadAccounts(const fs::path& file) {
    std::vector<ContentAccount> accounts;
    if (!fs::exists(file)) return accounts;
    json list = readJson(file);
    if (!list.is_array()) throw ContentError(file.string(), "", "must be an array");
    std::set<std::string> regNums;
    for (std::size_t i = 0; i < list.size(); ++i) {
        Fields fields(list[i], file.string(), "[" + std::to_string(i) + "]");
        ContentAccount account;
        account.regNum = fields.text("REG_NUM");
        account.password = fields.text("PASSWORD");
        account.name = fields.text("NAME");
        account.email = fields.text("EMAIL");
        account.sex = fields.text("SEX");
        // Such an account could not be used: the ValdoriaAuth login turns down an empty
        // registration number or password before asking the store.
        if (account.regNum.empty()) fields.fail("REG_NUM", "must not be empty");
        if (account.password.empty()) fields.fail("PASSWORD", "must not be empty");
        if (account.sex != "M" && account.sex != "F") fields.fail("SEX", "must be \"M\" or \"F\"");
        if (!regNums.insert(account.regNum).second)
            fields.fail("REG_NUM", "repeats another account");
        accounts.push_back(std::move(account));
    }
    return accounts;
}

// A picture that is missing is only warned about: the case is still served, without picture.
std::optional<std::string> loadImage(const Fields& fields, const std::string& key,
                                     const fs::path& imagesDir,
                                     std::vector<std::string>& warnings) {
    std::optional<std::string> name = fields.optionalText(key);
    if (!name || name->empty()) return std::nullopt;
    fs::path relative(*name);
    // Comparing the path with its own last part refuses "a/b.png" and "../b.png", whose file name
    // is only "b.png". "." and ".." equal their own file name, so they need tests of their own.
    if (relative.is_absolute() || relative.filename() != relative || *name == ".." ||
        *name == ".") {
        fields.fail(key, "must be a plain file name under images/");
    }
    fs::path file = imagesDir / relative;
    // A badly formed name was an error above, but a well-formed name without a file only warns. A
    // file that exists but cannot be opened is again an error, thrown by readFile().
    if (!fs::is_regular_file(file)) {
        warnings.push_back(fields.where() + ": " + key + " " + *name + " names no file in images/");
        return std::nullopt;
    }
    return Base64::encode(readFile(file));
}

ContentStep loadStep(const json& object, const std::string& file, const std::string& part,
                     const fs::path& imagesDir, std::vector<std::string>& warnings) {
    Fields fields(object, file, part);
    ContentStep step;
    step.id = fields.integer("ID");
    step.proposition = fields.text("PROPOSITION");
    step.title = fields.optionalText("TITLE").value_or("");
    step.correctAnswer = fields.text("CORR_ANS");
    for (int k = 0; k < 4; ++k) {
        // The two key patterns differ in their underscores: for k = 0 they are "WRONG_ANS_1" and
        // "WRONG_ANS1_FEEDBACK".
        std::string answerKey = "WRONG_ANS_" + std::to_string(k + 1);
        std::string feedbackKey = "WRONG_ANS" + std::to_string(k + 1) + "_FEEDBACK";
        // The first two wrong answers are required and the last two may be left out, so a step
        // offers at least three answers with the right one. The required text is wrapped in an
        // optional to give both branches the same type.
        step.wrongAnswers[k] =
            k < 2 ? std::optional(fields.text(answerKey)) : fields.optionalText(answerKey);
        step.wrongFeedbacks[k] = fields.optionalText(feedbackKey);
    }
    // The name is kept even when loadImage() finds no file, so a step can have an imageFile but no
    // imageBase64.
    step.imageFile = fields.optionalText("IMAGE").value_or("");
    step.imageBase64 = loadImage(fields, "IMAGE", imagesDir, warnings);
    return step;
}

ContentCase loadCase(const fs::path& file, const fs::path& imagesDir,
                     std::vector<std::string>& warnings, const fs::path& docsDir) {
    json object = readJson(file);
    // A short name such as "cases/12.json" labels the field errors and warnings and becomes the
    // source that TakenIds quotes. Read and parse errors come from readJson() and show the full
    // path instead.
    std::string where = "cases/" + file.filename().string();
    Fields fields(object, where);
    ContentCase item;
    item.source = where;
    item.id = fields.integer("ID");
    item.categoryId = fields.integer("ID_CATEGORY");
    item.title = fields.text("TITLE");
    item.text = fields.text("TEXT");
    item.answer1 = fields.text("ANSWER_1");
    item.answer2 = fields.text("ANSWER_2");
    item.correctAnswer = static_cast<int>(fields.integer("CORRECT_ANSWER"));
    if (item.correctAnswer != 1 && item.correctAnswer != 2) {
        fields.fail("CORRECT_ANSWER", "must be 1 or 2: the right answer is one of the two");
    }
    item.wrongFeedback = fields.optionalText("WRONG_ANS_FEEDBACK").value_or("");
    item.level = static_cast<int>(fields.integerOr("LEVEL", 0));
    item.npc = static_cast<int>(fields.integerOr("NPC", 0));
    item.enabled = fields.flagOr("ENABLED", true);
    if (auto inserted = fields.optionalText("DT_INSERT")) {
        // A date that is given must parse, or the case is refused; without DT_INSERT, inserted
        // stays empty.
        item.inserted = ServerDate::parseStored(*inserted);
        if (!item.inserted) fields.fail("DT_INSERT", "must be \"YYYY-MM-DD HH:MM:SS\"");
    }
    item.imageFile = fields.optionalText("IMAGE").value_or("");
    item.imageBase64 = loadImage(fields, "IMAGE", imagesDir, warnings);

    const json& references = fields.array("REFERENCES", false);
    for (std::size_t i = 0; i < references.size(); ++i) {
        Fields reference(references[i], where, "REFERENCES[" + std::to_string(i) + "]");
        ContentReference entry;
        entry.id = reference.integer("ID");
        entry.type = reference.text("TYPE");
        // The length test is needed beside the search: find() looks for a substring, so "TI" would
        // match, and so would an empty text.
        if (entry.type.size() != 1 || std::string("TIPYDF").find(entry.type) == std::string::npos) {
            reference.fail("TYPE", "must be one of T I P Y D F");
        }
        entry.description = reference.text("DESCRIPTION");
        entry.url = reference.text("URL");
        // For type T the URL holds the text itself, so it is not looked up. For the others,
        // "/docs/law.pdf" loses its first six characters and "law.pdf" is looked for in the docs
        // folder; addresses with another start are not checked.
        if (entry.type != "T" && entry.url.rfind("/docs/", 0) == 0 &&
            !fs::is_regular_file(docsDir / entry.url.substr(6))) {
            warnings.push_back(reference.where() + ": URL " + entry.url +
                               " names no file in docs/");
        }
        item.references.push_back(std::move(entry));
    }
    // Steps keep the order of the array, which is the order of the chain. A case without STEPS is
    // accepted and has none.
    const json& steps = fields.array("STEPS", false);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        item.steps.push_back(
            loadStep(steps[i], where, "STEPS[" + std::to_string(i) + "]", imagesDir, warnings));
    }
    return item;
}

// Runs one reading step: a problem is thrown on, or, when problems are collected, kept
// (and the step's result left empty).
template <class Read> auto attempt(std::vector<ContentError>* problems, Read read) {
    using Result = decltype(read());
    // Without a list the exception goes straight to the caller. With one, only ContentError is
    // collected; other exceptions still end the load. The returns all spell out the optional type
    // because a function returning auto needs them to agree.
    if (!problems) return std::optional<Result>(read());
    try {
        return std::optional<Result>(read());
    } catch (const ContentError& error) {
        problems->push_back(error);
        return std::optional<Result>();
    }
}

// The IDs already taken, so that a repeated one is found with the file it repeats.
class TakenIds {
public:
    // Takes the IDs of a case, its steps and its references; throws (taking none) when one
    // repeats an ID of an earlier case or of the same case.
    void claim(const ContentCase& item) {
        // IDs are gathered here and entered into the maps only after the last check has passed. A
        // refused case therefore blocks none of its IDs for the cases that follow.
        std::vector<std::pair<Owners*, long long>> claims{{&cases_, item.id}};
        check(cases_, {}, item.id, item.source, "ID", "case");
        std::set<long long> references;
        for (std::size_t i = 0; i < item.steps.size(); ++i) {
            checkStep(item, i);
            claims.emplace_back(&steps_, item.steps[i].id);
        }
        for (std::size_t i = 0; i < item.references.size(); ++i) {
            const long long id = item.references[i].id;
            // The IDs of this case are not in references_ yet, so the local set catches repeats
            // within it. With IDs 1301, 1302 and 1301, the third is reported as "REFERENCES[2]:
            // ID".
            check(references_, references, id, item.source,
                  "REFERENCES[" + std::to_string(i) + "]: ID", "reference");
            references.insert(id);
            claims.emplace_back(&references_, id);
        }
        for (auto [owners, id] : claims)
            owners->emplace(id, item.source);
    }

private:
    using Owners = std::map<long long, std::string>;

    // Repeats within the case are searched by position, so that the message can say which earlier
    // step the chain returns to: if STEPS[2] has the ID 1351 of STEPS[0], it reads "1351 is
    // STEPS[0] again". That is why check() is then given an empty set.
    void checkStep(const ContentCase& item, std::size_t index) const {
        const long long id = item.steps[index].id;
        const std::string field = "STEPS[" + std::to_string(index) + "]: ID";
        for (std::size_t earlier = 0; earlier < index; ++earlier) {
            if (item.steps[earlier].id == id) {
                throw ContentError(item.source, field,
                                   std::to_string(id) + " is STEPS[" + std::to_string(earlier) +
                                       "] again: the chain leads back to a step already in it");
            }
        }
        check(steps_, {}, id, item.source, field, "step");
    }

    static void check(const Owners& earlierCases, const std::set<long long>& sameCase, long long id,
                      const std::string& source, const std::string& field, const char* what) {
        if (sameCase.contains(id)) {
            throw ContentError(source, field,
                               std::to_string(id) + " repeats another " + what + " ID of the case");
        }
        if (auto owner = earlierCases.find(id); owner != earlierCases.end()) {
            throw ContentError(source, field,
                               std::to_string(id) + " repeats the " + what + " ID of " +
                                   owner->second);
        }
    }

    // Each maps an ID to the source of the case that took it. Being separate, they allow a step to
    // share its number with a case or a reference.
    Owners cases_, steps_, references_;
};

std::vector<fs::path> caseFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    if (fs::is_directory(folder)) {
        // Looks only at the folder itself, not at subfolders, and takes only the exact extension
        // ".json". A missing folder gives no cases.
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file() && entry.path().extension() == ".json") {
                files.push_back(entry.path());
            }
        }
    }
    // Directory order is unspecified, so sorting keeps the order of the cases, and which of two
    // files with the same ID is blamed, the same on each run. Names compare as text: "10.json"
    // comes before "2.json".
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

// The message is built from the parameters before they are moved into the members, because a base
// class is initialised first. A full one reads "cases/12.json: STEPS[0]: ID: must be an integer";
// an empty field or problem drops out with its separator.
ContentError::ContentError(std::string where, std::string field, std::string problem)
    : std::runtime_error(where + (field.empty() ? "" : ": " + field) +
                         (problem.empty() ? "" : ": " + problem)),
      where_(std::move(where)), field_(std::move(field)), problem_(std::move(problem)) {}

ContentLoader::ContentLoader(std::filesystem::path contentDir)
    : contentDir_(std::move(contentDir)) {}

// Stops at the first problem by throwing it.
ContentSet ContentLoader::load() const {
    return read(nullptr);
}

// Adds the problems to the caller's list, without clearing it, and returns what could be read. The
// result may therefore lack cases or whole lists, and the caller has to look at problems before
// relying on it.
ContentSet ContentLoader::load(std::vector<ContentError>& problems) const {
    return read(&problems);
}

ContentSet ContentLoader::read(std::vector<ContentError>* problems) const {
    // Outside attempt(), so a missing folder throws even when problems are being collected.
    if (!fs::is_directory(contentDir_)) {
        throw ContentError("content folder " + contentDir_.string() + " does not exist");
    }
    ContentSet content;
    content.categories = attempt(problems, [&] {
                             return loadCategories(contentDir_ / "categories.json");
                         }).value_or(std::vector<ContentCategory>{});
    content.settings = attempt(problems, [&] {
                           return loadSettings(contentDir_ / "settings.json");
                       }).value_or(GameSettings{});
    content.accounts = attempt(problems, [&] {
                           return loadAccounts(contentDir_ / "accounts.json");
                       }).value_or(std::vector<ContentAccount>{});

    // When the categories are missing or failed to load, this set is empty and each case loaded
    // below gets a warning about its category.
    std::set<long long> categoryIds;
    for (const auto& category : content.categories)
        categoryIds.insert(category.id);
    TakenIds taken;
    for (const auto& file : caseFiles(contentDir_ / "cases")) {
        // Loading and claiming form one step, so a case with a repeated ID is dropped whole.
        // Warnings go directly into content, so those of a case dropped at the claim remain.
        std::optional<ContentCase> item = attempt(problems, [&] {
            ContentCase read = loadCase(file, contentDir_ / "images", content.warnings, docsDir());
            taken.claim(read);
            return read;
        });
        if (!item) continue;
        // An unknown category is only a warning, and the case is kept.
        if (!categoryIds.contains(item->categoryId)) {
            content.warnings.push_back(item->source + ": ID_CATEGORY " +
                                       std::to_string(item->categoryId) +
                                       " is not in categories.json");
        }
        content.cases.push_back(std::move(*item));
    }
    return content;
}

} // namespace tribolan::server
