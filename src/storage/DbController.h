#pragma once
// DbController: the game's one connection to its local database file, "norvessa.db"
// in the private data folder. At start it opens the file (creating it when absent),
// applies the patch files of "<install folder>/patches/" that have not run yet,
// reopens the file and, on the first start after installation, drives the first
// download of categories and questions through a FirstDownload made by the installed
// factory; then it signals that the database is ready. Afterwards it runs every
// statement of the game and keeps the application settings (JSON values in
// APP_SETTINGS).
//
// Every statement completes inside the call that runs it: on success its callback has
// been called before run() returns; on failure the statement is logged and no callback
// is called.
//
// Class-wide slots, which exist before any controller does, carry the start-up signals
// to the splash screen: progress (recorded while nobody listens, the last value wins,
// handed once to the next listener), ready (a flag set while nobody listens, handed to
// every later listener), open failure (the message for the player, kept like ready)
// and download failure (the first download got an unusable reply; kept until a retry).
// A file that cannot be opened or is not a database is never deleted or overwritten.

#include "platform/db/DbRow.h"
#include "platform/db/SqliteDatabase.h"
#include "platform/db/Statement.h"
#include "platform/db/WalCheckpointer.h"

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tribolan {

class FirstDownload;

class DbController : public std::enable_shared_from_this<DbController> {
public:
    using ResultCallback = std::function<void(const DbResult&)>;
    using SettingCallback = std::function<void(const nlohmann::json&)>;
    using ProgressListener = std::function<void(int)>;
    using ReadyListener = std::function<void()>;
    using OpenFailureListener = std::function<void(const std::string& message)>;
    using FirstDownloadFactory = std::function<std::shared_ptr<FirstDownload>()>;

    /// The database file in the private data folder.
    static constexpr const char* kFileName = "norvessa.db";
    /// The folder of the install folder that holds patch1.sql, patch2.sql, ...
    static constexpr const char* kPatchFolder = "patches";
    /// First words of what the player is told when the file cannot be opened.
    static constexpr const char* kOpenFailureMessage = "Não foi possível abrir os dados do jogo.";
    /// The whole text handed to the open-failure listener: kOpenFailureMessage and what
    /// to do about it.
    static std::string openFailureText();

    /// Makes the controller, stores it in the session state's dbControl and opens the
    /// database, running the open-success sequence up to the first download's first
    /// request before it returns.
    static std::shared_ptr<DbController> create(const std::string& dataDir,
                                                const std::string& installDir);
    ~DbController();
    DbController(const DbController&) = delete;
    DbController& operator=(const DbController&) = delete;

    /// The open-success sequence: patches, reopen, then the first download or ready.
    /// Also the splash screen's retry.
    void openSuccess();

    /// Runs one statement; calls `callback(result)` when it succeeded.
    void run(const Statement& statement, ResultCallback callback = {});
    /// The same operation as run(), named for changes.
    void runNonQuery(const Statement& statement, ResultCallback callback = {});
    /// Runs one statement and says whether it succeeded, handing its rows to `rows` when
    /// given. A failure is logged as run() logs it.
    bool tryRun(const Statement& statement, DbResult* rows = nullptr);
    /// Runs `batch` (statements through run()) in one transaction: one write to disk for
    /// the whole batch. A failed statement inside is logged and skipped as usual; an
    /// exception from the batch rolls everything back. Inside another transaction the
    /// batch simply joins it. Returns whether the batch was committed.
    bool transaction(const std::function<void()>& batch);

    /// Calls `callback` with the setting's JSON value, or with null when it is missing.
    void getSetting(const std::string& name, SettingCallback callback);
    /// Calls `callback` with the setting's JSON value, or with `fallback` when missing.
    void getSetting(const std::string& name, SettingCallback callback,
                    const nlohmann::json& fallback);
    /// Stores the setting as JSON text (creating or changing the row), then callback.
    void setSetting(const std::string& name, const nlohmann::json& value,
                    ResultCallback callback = {});

    /// Closes the database for the end of the program: the log is moved back into the
    /// file and removed, so the file alone holds everything. Later statements fail.
    void shutdown();
    /// Test support: waits until the log has been moved back as far as asked so far.
    bool waitForCheckpoints(std::chrono::milliseconds limit);

    bool isOpen() const { return db_.isOpen(); }
    /// True when the last statement that failed did so because the file was locked.
    bool lastFailureWasBusy() const { return lastFailureBusy_; }
    const std::string& databasePath() const { return path_; }

    /// Installs the progress listener; none puts the recording default back. A value
    /// recorded before is handed to the new listener at once, then forgotten.
    static void setProgressUpdateListener(ProgressListener listener);
    /// Installs the ready listener; none puts the flag-setting default back. When the
    /// flag is already set the new listener is called at once.
    static void setDbReadyListener(ReadyListener listener);
    /// Installs the open-failure listener; none puts the recording default back. A
    /// failure recorded before is handed to the new listener at once.
    static void setOpenFailureListener(OpenFailureListener listener);
    /// Installs the listener told when the first download failed (the server answered
    /// with something unusable; the splash offers the retry); none puts the recording
    /// default back. A failure recorded before is handed to the new listener at once.
    static void setDownloadFailureListener(ReadyListener listener);
    /// Whether a failed first download is recorded (no listener was installed).
    static bool downloadFailureRecorded();
    /// Sends a progress value (0 to 100) to the progress slot.
    static void sendProgress(int percent);
    /// Calls the ready slot.
    static void sendReady();
    /// The recorded progress, -1 when none.
    static int recordedProgress();
    /// Whether the ready signal came while no listener was installed.
    static bool readyRecorded();

    /// Installs what makes the first download (the program installs InitialController).
    static void setFirstDownloadFactory(FirstDownloadFactory factory);

    /// The server's "M/D/YYYY h:mm:ss AM" as "YYYY-M-D H:mm:ss" (24-hour clock, parts
    /// as written but the hour). Nothing for an empty text or any other form.
    static std::optional<std::string> formatDate(const std::string& text);

    /// Test support: every class-wide slot, record and the factory back to the start.
    static void resetClassStateForTests();

private:
    DbController(std::string dataDir, std::string installDir);

    /// Opens the file; on failure logs and reports it to the open-failure slot.
    bool openFile();
    /// Opens the file on a new connection that takes the open one's place (kept when the
    /// new one fails).
    void reopenFile();
    /// Whether the patches made every table; if not, closes and reports an open failure.
    bool schemaComplete();
    /// Hands the player's message to the open-failure slot (or records it).
    static void reportOpenFailure();
    void patchDb();
    void startFirstDownload();
    void onFirstDownloadProgress(FirstDownload& download, int percent);
    static void sendDownloadFailure();

    std::string dataDir_;
    std::string installDir_;
    std::string path_;
    SqliteDatabase db_;
    /// Moves the log back into the file off the frame thread, across reopenings.
    std::unique_ptr<WalCheckpointer> checkpointer_;
    int transactionDepth_ = 0;
    /// The first download, kept alive while it runs (and until a retry replaces it).
    std::shared_ptr<FirstDownload> firstDownload_;
    bool lastFailureBusy_ = false;
};

} // namespace tribolan
