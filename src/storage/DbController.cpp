/*
 * Opens and looks after the game's local SQLite file, and passes start-up signals to listeners
 * that may be installed before or after a signal comes. create() leads into openSuccess(), which
 * applies the patches, reopens the file, checks the tables and then either starts the first
 * download or sends ready. Later statements go through tryRun(), which logs failures; run() and
 * the settings methods are built on it. The signals live in one static Slots object, so they
 * outlast a single controller. The download reports back through callbacks, and at 100 percent the
 * first-start setting is turned off.
 */
#include "storage/DbController.h"

#include "core/Singleton.h"
#include "platform/log/TraceLog.h"
#include "platform/text/Utf8.h"
#include "storage/FirstDownload.h"
#include "storage/SQLCreator.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace tribolan {
namespace fs = std::filesystem;

namespace {

// The APP_SETTINGS row that decides the start: missing, null or true means the first download is
// still due. It becomes false only when the download reports 100 percent.
constexpr const char* kFirstQuestionUpdate = "FIRST_QUESTION_UPDATE";
// Limits how much of a failed statement tryRun() copies to the log.
constexpr std::size_t kLoggedStatementChars = 250;

// A signal of no value that comes while nobody may listen: kept until a listener is
// installed, then handed to it at once. `forgetOnHandOver` drops it after the first
// listener had it (the download failure); otherwise every later listener has it too.
struct KeptSignal {
    DbController::ReadyListener listener;
    bool recorded = false;
    bool forgetOnHandOver = false;
};

// The class-wide slots. An empty listener stands for the recording default.
struct Slots {
    DbController::ProgressListener progress;
    // -1 stands for no recorded value, because 0 is a legal progress.
    int recordedProgress = -1;
    KeptSignal ready;
    DbController::OpenFailureListener openFailure;
    std::optional<std::string> recordedFailure;
    // The third value sets forgetOnHandOver, so one failure is told to one listener only, while
    // ready keeps its record.
    KeptSignal downloadFailure{{}, false, true};
    DbController::FirstDownloadFactory firstDownloadFactory;
};

// A function-local static is built on first use, so the static setters and senders work before a
// controller exists and regardless of the order in which other globals are built.
Slots& slots() {
    static Slots s;
    return s;
}

// Calls a listener, writing anything it throws to the trace log instead of passing it on.
template <class F> void callLogged(const char* what, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        TraceLog::write(std::string(what) + " listener failed: " + e.what());
    } catch (...) {
        TraceLog::write(std::string(what) + " listener failed with an unknown error");
    }
}

// Installing an empty listener returns early and leaves the record alone, so a signal recorded
// earlier still waits for the next real listener.
void install(KeptSignal& signal, DbController::ReadyListener listener, const char* what) {
    signal.listener = std::move(listener);
    if (!signal.listener || !signal.recorded) return;
    // Cleared before the call, not after, so that a new failure recorded while the listener runs
    // is not wiped.
    if (signal.forgetOnHandOver) signal.recorded = false;
    auto l = signal.listener; // the listener may replace itself
    callLogged(what, [&] { l(); });
}

// A signal that reaches an installed listener is not recorded, so a listener installed later does
// not hear of it.
void send(KeptSignal& signal, const char* what) {
    if (!signal.listener) {
        signal.recorded = true;
        return;
    }
    auto l = signal.listener;
    callLogged(what, [&] { l(); });
}

std::string lower(std::string s) {
    // The character is taken as unsigned char because std::tolower is undefined for negative
    // values, which bytes of non-ASCII names can be.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The number of a patch file name ("patch" digits ".sql", any case), if it is one.
std::optional<int> patchNumber(const std::string& fileName) {
    const std::string name = lower(fileName);
    const std::string prefix = "patch", suffix = ".sql";
    if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    const std::string digits =
        name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (!std::all_of(digits.begin(), digits.end(),
                     [](unsigned char c) { return std::isdigit(c) != 0; }))
        return std::nullopt;
    // More digits than an int holds is no patch of ours.
    const auto firstNonZero = digits.find_first_not_of('0');
    // Leading zeros do not count towards the limit. Nine significant digits give at most
    // 999999999, which fits a 32-bit int, so std::stoi cannot throw for range.
    if (firstNonZero != std::string::npos && digits.size() - firstNonZero > 9) return std::nullopt;
    return std::stoi(digits);
}

// Returns the text, or nothing with the reason in `error`. Binary mode keeps line ends as they are
// in the file.
std::optional<std::string> readWholeFile(const fs::path& path, std::string& error) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        error = "no such file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "the file cannot be opened";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = "the file cannot be read";
        return std::nullopt;
    }
    std::string s = text.str();
    if (s.rfind("\xEF\xBB\xBF", 0) == 0) s.erase(0, 3); // a UTF-8 byte-order mark
    return s;
}

// The minimum length matters: all_of is true for an empty text, so minLen 1 is what rejects an
// empty part. The maximum keeps a later std::stoi within range.
bool allDigits(const std::string& s, std::size_t minLen, std::size_t maxLen) {
    return s.size() >= minLen && s.size() <= maxLen &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Keeps empty parts, so the count of parts is the count of separators plus one: "a//b" gives "a",
// "" and "b", and an empty text gives one empty part. formatDate() relies on this to refuse
// doubled separators.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto end = s.find(sep, start);
        parts.push_back(s.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

} // namespace

std::string DbController::openFailureText() {
    return std::string(kOpenFailureMessage) +
           " Feche o jogo e abra-o novamente. Se o problema continuar, verifique se há espaço "
           "livre no aparelho ou fale com o suporte do jogo.";
}

// path_ is built from the member dataDir_, not from the parameter, which has been moved from by
// then; this needs dataDir_ to stay declared before path_. An empty folder gives just the file
// name, relative to the working directory.
DbController::DbController(std::string dataDir, std::string installDir)
    : dataDir_(std::move(dataDir)), installDir_(std::move(installDir)),
      path_((fs::path(dataDir_) / kFileName).string()) {}

// Runs shutdown() even when the program has already called it, so both steps there must bear being
// repeated.
DbController::~DbController() {
    shutdown();
}

void DbController::shutdown() {
    // The worker's connection goes first, so that the game's is the file's last one and
    // its close copies what is left of the log back and removes it.
    if (checkpointer_) checkpointer_->stop();
    db_.closeAndCheckpoint();
}

bool DbController::waitForCheckpoints(std::chrono::milliseconds limit) {
    // Without a worker there is nothing to wait for, which counts as done.
    return !checkpointer_ || checkpointer_->waitIdle(limit);
}

std::shared_ptr<DbController> DbController::create(const std::string& dataDir,
                                                   const std::string& installDir) {
    // The constructor is private, so make_shared cannot be used. A shared_ptr must own the
    // controller before openSuccess() runs, because startFirstDownload() takes a weak_from_this().
    std::shared_ptr<DbController> controller(new DbController(dataDir, installDir));
    // Stored first: the first download reaches the controller through dbControl while
    // the open-success sequence is still running.
    Singleton::getInstance().dbControl = controller;

    std::error_code ec;
    // An error while looking counts as absent. That only affects the log line and the folder
    // creation; the open below is tried either way.
    const bool exists = fs::exists(controller->path_, ec);
    TraceLog::write(exists ? "I already exist, ready to be used"
                           : "I did not exist, now I am created");
    if (!exists && !dataDir.empty()) fs::create_directories(dataDir, ec);

    // Made before the file is opened, so that commits made by the patches can already ask for a
    // checkpoint.
    controller->checkpointer_ = std::make_unique<WalCheckpointer>(controller->path_);
    // The commit listener holds a plain pointer; the controller owns the worker and closes the
    // database in its destructor body, before the members are destroyed.
    WalCheckpointer* checkpointer = controller->checkpointer_.get();
    controller->db_.setCommitListener([checkpointer](int pages) {
        if (pages > 0) checkpointer->request();
    });
    if (controller->openFile()) controller->openSuccess();
    return controller;
}

bool DbController::openFile() {
    std::string error;
    if (db_.open(path_, true, error)) return true;
    TraceLog::write("Could not open the database " + path_ + ": " + error);
    reportOpenFailure();
    return false;
}

void DbController::reopenFile() {
    TraceLog::write("reopen db");
    // A new connection first, then the old one goes: the file is never without one, and
    // when the new one cannot be opened (the file busy with another program, say) the
    // old one carries on.
    std::string error;
    if (!db_.reopen(path_, error))
        TraceLog::write("Could not reopen the database " + path_ + ": " + error +
                        "; the open connection goes on");
}

// Compares the names in the file with a fixed list, case-sensitively. The Patches table is not in
// the list because patchDb() creates it itself, not a patch file.
bool DbController::schemaComplete() {
    static const char* const kTables[] = {"QUESTION_STEP", "VERSION",      "QUESTION_ROOT",
                                          "PLAYER",        "MATCH",        "CATEGORY",
                                          "REFERENCE_LIB", "APP_SETTINGS", "SETTINGS"};
    DbResult rows;
    std::string error;
    std::string missing;
    // A failed query puts its error text at the head of the missing list, so the log shows the
    // cause.
    if (!db_.execute(SQLCreator::getInstance().tableNames(), rows, error)) missing = error;
    for (const char* table : kTables) {
        bool found = false;
        if (rows)
            for (const DbRow& row : *rows)
                found = found || row.getText("name") == table;
        if (!found) missing += std::string(missing.empty() ? "" : ", ") + table;
    }
    if (missing.empty()) return true;
    // Without its tables the game cannot keep anything: the patches were missing or could
    // not be read (see the lines before). The player is told, as for a file that cannot
    // be opened.
    TraceLog::write("The database lacks what the patches make: " + missing);
    // Closing makes isOpen() false, so the next openSuccess() opens the file again and runs the
    // patches once more.
    db_.close();
    reportOpenFailure();
    return false;
}

void DbController::reportOpenFailure() {
    const std::string message = openFailureText();
    Slots& s = slots();
    if (s.openFailure) {
        // A copy is called, so the listener may replace or remove itself while it runs.
        auto listener = s.openFailure;
        callLogged("Open failure", [&] { listener(message); });
    } else {
        s.recordedFailure = message;
    }
}

void DbController::openSuccess() {
    // A retry after a failed open tries the file again first.
    if (!db_.isOpen() && !openFile()) return;
    patchDb();
    reopenFile();
    if (!schemaComplete()) return;

    // A missing row arrives here as null, the default fallback of getSetting(), so a new database
    // starts the download. A stored false, written at the end of an earlier download, goes
    // straight to ready.
    getSetting(kFirstQuestionUpdate, [this](const nlohmann::json& value) {
        if (value.is_null() || value == true)
            startFirstDownload();
        else
            sendReady();
    });
}

// Lists the patch numbers, takes away those already recorded and runs the rest in rising order,
// each in its own transaction. A failure is logged and the next patch is still tried; the failed
// one stays unrecorded, so a later openSuccess() tries it again.
void DbController::patchDb() {
    TraceLog::write("patchDb start");
    const fs::path folder = fs::path(installDir_) / kPatchFolder;

    std::vector<int> numbers;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        if (auto n = patchNumber(it->path().filename().string())) numbers.push_back(*n);
    }
    if (ec)
        TraceLog::write("Cannot list the patch folder " + folder.string() + ": " + ec.message());

    std::string error;
    const SQLCreator& sql = SQLCreator::getInstance();
    DbResult none;
    // Must come before appliedPatches(), which reads this table, also on a new file.
    if (!db_.execute(sql.createPatchTable(), none, error))
        TraceLog::write("Cannot create the Patches table: " + error);

    // Sorting by number puts patch10 after patch2, which sorting by name would not. "patch3.sql"
    // and "patch03.sql" both yield 3, and unique() needs the sorted order to drop the second.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());

    // Skipped for an empty list, so appliedPatches() gets at least one number.
    if (!numbers.empty()) {
        DbResult rows;
        if (db_.execute(sql.appliedPatches(numbers), rows, error)) {
            if (rows) {
                for (const DbRow& row : *rows) {
                    // The fallback -1 matches nothing in the list, since patchNumber() accepts
                    // digits only and so gives no negative number.
                    const int done = static_cast<int>(row.getInt("id", -1));
                    numbers.erase(std::remove(numbers.begin(), numbers.end(), done), numbers.end());
                }
            }
        } else {
            TraceLog::write("Cannot read the Patches table: " + error);
        }
    }

    for (const int n : numbers) {
        const std::string name = "patch" + std::to_string(n) + ".sql";
        // The file is opened under the name rebuilt from its number, so "PATCH3.sql" or
        // "patch03.sql" is listed but not found.
        std::string readError;
        const auto text = readWholeFile(folder / name, readError);
        if (!text) {
            TraceLog::write("Cannot read " + name + ": " + readError);
            continue;
        }
        TraceLog::write("Executing patch" + std::to_string(n) + ".sql");
        // The patch and its record commit together, so a crash between them cannot
        // leave a patch applied but unrecorded.
        if (!db_.beginTransaction(error)) {
            TraceLog::write("Patch " + name + " failed: " + error);
            continue;
        }
        if (!db_.executeOnce(*text, error)) {
            TraceLog::write("Patch " + name + " failed: " + error);
            std::string ignored;
            // The cause is logged already, so the rollback's own error goes to a string that is
            // not read. Without the rollback the transaction would stay open and the next patch
            // could not begin its own.
            db_.rollback(ignored);
            continue;
        }
        TraceLog::write("Inserting to patched list in the database");
        // The commit is tried only when the record was written. If the number is already in the
        // table, its primary key refuses the insert and the whole patch is undone.
        if (!db_.execute(sql.recordPatch(n), none, error) || !db_.commit(error)) {
            TraceLog::write("Patch " + name + " could not be recorded: " + error);
            std::string ignored;
            if (db_.inTransaction()) db_.rollback(ignored);
        }
    }
    TraceLog::write("patchDb end");
}

// Sets the callbacks before asking for categories, since the downloader may answer from inside
// updateCategories(). From there the first stored category starts the question download, and
// progress leads to onFirstDownloadProgress().
void DbController::startFirstDownload() {
    Slots& s = slots();
    std::shared_ptr<FirstDownload> download =
        s.firstDownloadFactory ? s.firstDownloadFactory() : nullptr;
    if (!download) {
        TraceLog::write("No first download is installed: the questions cannot be downloaded");
        return;
    }
    firstDownload_ = download;
    s.downloadFailure.recorded = false; // a retry starts afresh
    // The callbacks are stored inside the download, so capturing the shared_ptr would make it own
    // itself and never be freed. firstDownload_ keeps it alive instead.
    FirstDownload* raw = download.get();
    // A weak pointer lets the controller go while a download is under way; progress then still
    // reaches the slot, but no setting is written.
    std::weak_ptr<DbController> weakSelf = weak_from_this();

    raw->categoryCallback = [raw]() {
        // Cleared before anything else, so only the first stored category starts the
        // question download, even if the downloader calls back again from inside it.
        FirstDownload* dl = raw;
        dl->categoryCallback = nullptr; // destroys this closure: only locals from here
        sendProgress(1);
        dl->updateQuestions(false, {}, false);
    };
    raw->progressCallback = [raw, weakSelf](int percent) {
        FirstDownload* dl = raw;
        auto self = weakSelf.lock();
        if (self)
            self->onFirstDownloadProgress(*dl, percent);
        else
            sendProgress(percent);
    };
    // The flag stays true: the next start (or the splash's retry) downloads again.
    raw->failureCallback = [raw] {
        TraceLog::write("First download failed: the server's reply was not usable");
        // Both callbacks are dropped so that a late reply cannot go on with a failed download.
        // This callback stays installed, so its captured pointer remains valid while it runs.
        raw->categoryCallback = nullptr;
        raw->progressCallback = nullptr;
        sendDownloadFailure();
    };
    raw->updateCategories();
}

// Below 100 the value is only passed on. At 100 the end is handled once, because the callback is
// removed first; the setting is stored before ready is sent, so a listener that reads it sees
// false.
void DbController::onFirstDownloadProgress(FirstDownload& download, int percent) {
    sendProgress(percent);
    if (percent < 100) return;
    download.progressCallback = nullptr; // the calling closure is gone: only locals from here
    setSetting(kFirstQuestionUpdate, false);
    sendReady();
    reopenFile();
}

// The callback runs before this returns, which is why callers here can capture their locals by
// reference.
void DbController::run(const Statement& statement, ResultCallback callback) {
    DbResult result;
    if (tryRun(statement, &result) && callback) callback(result);
}

void DbController::runNonQuery(const Statement& statement, ResultCallback callback) {
    run(statement, std::move(callback));
}

bool DbController::tryRun(const Statement& statement, DbResult* rows) {
    DbResult result;
    std::string error;
    if (!db_.execute(statement, result, error)) {
        // Changed only on failure, so a later success leaves the flag of the last failed statement
        // in place.
        lastFailureBusy_ = db_.lastFailureWasBusy();
        const std::string& text = statement.text;
        TraceLog::write("Statment was fail: " +
                        text.substr(0, utf8::offsetOf(text, kLoggedStatementChars)));
        TraceLog::write("  " + error);
        return false;
    }
    if (rows) *rows = std::move(result);
    return true;
}

bool DbController::transaction(const std::function<void()>& batch) {
    if (!db_.isOpen()) {
        TraceLog::write("Transaction not started: the database is not open");
        return false;
    }
    // An exception from a joined batch is not caught here; it passes to the code that opened the
    // transaction. True then says only that the batch ran, since the outer commit still decides.
    if (transactionDepth_ > 0 || db_.inTransaction()) {
        batch();
        return true;
    }
    std::string error;
    if (!db_.beginTransaction(error)) {
        TraceLog::write("Transaction not started: " + error);
        return false;
    }
    ++transactionDepth_;
    try {
        batch();
    } catch (const std::exception& e) {
        --transactionDepth_;
        TraceLog::write(std::string("Transaction rolled back: ") + e.what());
        // SQLite ends a transaction by itself on some errors, such as a full disk, and a rollback
        // without one is an error, hence the test.
        if (db_.inTransaction()) db_.rollback(error);
        return false;
    } catch (...) {
        --transactionDepth_;
        TraceLog::write("Transaction rolled back after an unknown error");
        if (db_.inTransaction()) db_.rollback(error);
        return false;
    }
    --transactionDepth_;
    if (!db_.commit(error)) {
        TraceLog::write("Transaction not committed: " + error);
        std::string ignored;
        // A commit that fails because the file is busy leaves the transaction open; it must be
        // undone here or the next one could not begin.
        if (db_.inTransaction()) db_.rollback(ignored);
        return false;
    }
    return true;
}

void DbController::getSetting(const std::string& name, SettingCallback callback) {
    getSetting(name, std::move(callback), nlohmann::json());
}

// Three cases differ: no row gives the fallback, a row holding SQL NULL gives JSON null and not
// the fallback, and a stored text gives its parsed value. If the select itself fails, the callback
// is not called.
void DbController::getSetting(const std::string& name, SettingCallback callback,
                              const nlohmann::json& fallback) {
    run(SQLCreator::getInstance().selectSetting(name), [&, name](const DbResult& result) {
        if (!callback) return;
        if (!result || result->empty()) {
            callback(fallback);
            return;
        }
        const DbRow& row = result->front();
        if (row.isNull("VALUE")) {
            callback(nlohmann::json());
            return;
        }
        const std::string text = row.getText("VALUE");
        // The last argument turns exceptions off, so bad JSON comes back as a discarded value and
        // the raw text is used as a string: abc without quotes becomes "abc".
        nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
        if (value.is_discarded()) {
            TraceLog::write("Setting " + name + " does not hold JSON; read as a text");
            value = text;
        }
        callback(value);
    });
}

// The update succeeds even when it matches no row; the insert that follows then adds the row, and
// does nothing if it was there. The callback runs only after both succeed.
void DbController::setSetting(const std::string& name, const nlohmann::json& value,
                              ResultCallback callback) {
    // dump() writes JSON, so a string is stored with its quotes and false as the text false. It
    // throws for a string that is not valid UTF-8.
    const std::string text = value.dump();
    const SQLCreator& sql = SQLCreator::getInstance();
    run(sql.updateSetting(name, text),
        [&](const DbResult&) { run(sql.insertSettingIfAbsent(name, text), callback); });
}

// An empty listener returns before the record is touched, so a recorded value waits for the next
// real one.
void DbController::setProgressUpdateListener(ProgressListener listener) {
    Slots& s = slots();
    s.progress = std::move(listener);
    if (!s.progress) return;
    if (s.recordedProgress != -1) {
        const int recorded = s.recordedProgress;
        auto l = s.progress; // the listener may replace itself
        callLogged("Progress", [&] { l(recorded); });
    }
    s.recordedProgress = -1;
}

void DbController::setDbReadyListener(ReadyListener listener) {
    install(slots().ready, std::move(listener), "Ready");
}

void DbController::setOpenFailureListener(OpenFailureListener listener) {
    Slots& s = slots();
    s.openFailure = std::move(listener);
    if (s.openFailure && s.recordedFailure) {
        auto l = s.openFailure;
        // The record is not cleared, so each listener installed later is told too.
        const std::string message = *s.recordedFailure;
        callLogged("Open failure", [&] { l(message); });
    }
}

void DbController::setDownloadFailureListener(ReadyListener listener) {
    install(slots().downloadFailure, std::move(listener), "Download failure");
}

bool DbController::downloadFailureRecorded() {
    return slots().downloadFailure.recorded;
}

void DbController::sendDownloadFailure() {
    send(slots().downloadFailure, "Download failure");
}

void DbController::sendProgress(int percent) {
    Slots& s = slots();
    if (!s.progress) {
        s.recordedProgress = percent;
        return;
    }
    auto l = s.progress;
    callLogged("Progress", [&] { l(percent); });
}

void DbController::sendReady() {
    send(slots().ready, "Ready");
}

int DbController::recordedProgress() {
    return slots().recordedProgress;
}

bool DbController::readyRecorded() {
    return slots().ready.recorded;
}

void DbController::setFirstDownloadFactory(FirstDownloadFactory factory) {
    slots().firstDownloadFactory = std::move(factory);
}

// Also drops the installed listeners and the download factory, so a test must install its own
// again.
void DbController::resetClassStateForTests() {
    slots() = Slots{};
}

// For example "3/7/2015 1:05:09 PM" splits into date, time and period and gives "2015-3-7
// 13:05:09". The month and day keep their missing zeros; SQLCreator pads such dates when it binds
// them.
std::optional<std::string> DbController::formatDate(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const auto fields = split(text, ' ');
    if (fields.size() != 3) return std::nullopt;
    const auto date = split(fields[0], '/');
    const auto time = split(fields[1], ':');
    const std::string& period = fields[2];
    if (date.size() != 3 || time.size() != 3 || (period != "AM" && period != "PM"))
        return std::nullopt;
    const std::string &month = date[0], &day = date[1], &year = date[2];
    const std::string &hour = time[0], &minute = time[1], &second = time[2];
    if (!allDigits(month, 1, 2) || !allDigits(day, 1, 2) || !allDigits(year, 4, 4) ||
        !allDigits(hour, 1, 2) || !allDigits(minute, 1, 2) || !allDigits(second, 1, 2))
        return std::nullopt;
    const int m = std::stoi(month), d = std::stoi(day), h = std::stoi(hour);
    // The hour is on a 12-hour clock, so 0 and 13 are refused.
    if (m < 1 || m > 12 || d < 1 || d > 31 || h < 1 || h > 12 || std::stoi(minute) > 59 ||
        std::stoi(second) > 59)
        return std::nullopt;
    int h24 = h;
    // Twelve is the exception on both sides: 12 PM stays 12, 12 AM becomes 0, and 1 PM to 11 PM
    // gain twelve.
    if (period == "PM" && h < 12) h24 = h + 12;
    if (period == "AM" && h == 12) h24 = 0;
    return year + "-" + month + "-" + day + " " + std::to_string(h24) + ":" + minute + ":" + second;
}

} // namespace tribolan
