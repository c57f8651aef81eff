// The first start after installation against the reference server holding 3,000
// generated cases: the game runs headless on the system clock, paced at 30 frames per
// second as the program's own loop is, from the splash through the download of the
// categories and the whole question set until the merge reports 100.
//
// The server is the real tribolan-server program, started as a child process with
// "--port 0 --generate 3000 --data-dir <temporary folder>"; its address is read from
// the "listening on ..." line it prints. Where it is: --server=PATH, else the
// TRIBOLAN_SERVER environment variable, else <build>/server/tribolan-server beside
// this benchmark's build folder.
//
// Three databases: empty (the first start), filled (the set already in the database
// but the first update not recorded, as after a first start cut short: the whole set is
// merged again over it), and filled without the indexes the patches add (as before them).
//
// Counters (the merge runs from the frame that receives the question list to the frame
// that reports 100):
//   merge_ms            whole merge time
//   max_frame_ms        the longest frame of the merge (must stay under 33 ms)
//   max_reply_frame_ms  the frame that received and queued the list
//   max_batch_frame_ms  the longest of the frames that ran batches (p50_, p99_: their
//                       median and 99th percentile; batch_frames_over_33ms: how many)
//   reply_bytes         the size of the question list
//   reply_parse_ms, reply_copy_ms, reply_free_ms
//   idle_MiB, merge_peak_MiB  resident memory before the download and at its highest
//                       during the merge (sampled each frame; the worker's share too)
//   start_peak_MiB      the highest resident memory from before the download to the end
//                       of the merge, as the kernel counts it (between frames too: the
//                       reply's arrival and its reading on the worker)
//   peak_over_idle_per_reply  (start_peak - idle) / reply_bytes (goal: at most 2)
//   reply_tree_MiB, reply_set_MiB  memory the reply takes as a parsed JSON tree (as the
//                       merge held it before) and as the compact set it holds now
//                       the JSON reader's time to parse, copy and free that list alone:
//                       the frame that receives it parses and frees it (the transport)
//                       and copies it (the merge keeps the records it writes later)
//   statements          commands the merge ran
//   statements_per_s    statements per second of merge time
//   ceiling_per_s       what the batching allows: 16 a frame at 30 frames a second
//   share_of_ceiling    statements_per_s / ceiling_per_s
//
// --journal-mode=MODE sets that journal mode on the game's database before the merge
// (for comparison: the game itself keeps SQLite's default). Frames are timed without
// drawing (headless).

#include "app/GameApp.h"
#include "core/Singleton.h"
#include "platform/log/TraceLog.h"
#include "platform/net/HttpClient.h"
#include "storage/DbController.h"
#include "sync/InitialController.h"
#include "sync/QuestionSet.h"
#include "sync/QuestionUpdate.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tribolan {
namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kGeneratedCases = 3000;
constexpr int64_t kFrameMs = 1000 / 30;
constexpr double kCeilingPerSecond = 16.0 * 30.0;

std::string serverProgram;
std::string journalMode;

fs::path freshFolder(const std::string& what) {
    fs::path dir = fs::temp_directory_path() /
                   ("tribolan-bench-" + what + "-" + std::to_string(std::random_device{}()) + "-" +
                    std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    return dir;
}

/// The reference server as a child process, for as long as this lives.
class ServerProcess {
public:
    ServerProcess(const std::string& program, int generate) : dataDir_(freshFolder("server")) {
        int out[2];
        if (::pipe(out) != 0) throw std::runtime_error("no pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const std::string generateText = std::to_string(generate);
        const std::string data = dataDir_.string();
        std::vector<char*> argv = {const_cast<char*>(program.c_str()),
                                   const_cast<char*>("--port"),
                                   const_cast<char*>("0"),
                                   const_cast<char*>("--generate"),
                                   const_cast<char*>(generateText.c_str()),
                                   const_cast<char*>("--data-dir"),
                                   const_cast<char*>(data.c_str()),
                                   nullptr};
        const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (rc != 0) {
            ::close(out[0]);
            throw std::runtime_error("cannot start " + program);
        }
        // The one line it prints once it accepts requests.
        FILE* in = ::fdopen(out[0], "r");
        char line[512] = {};
        const bool read = in && std::fgets(line, sizeof line, in);
        if (in) std::fclose(in);
        const std::string text = read ? line : "";
        const std::string prefix = "listening on ";
        if (text.rfind(prefix, 0) != 0) {
            stop();
            throw std::runtime_error("the server did not start: " + text);
        }
        url_ = text.substr(prefix.size());
        while (!url_.empty() && (url_.back() == '\n' || url_.back() == '\r'))
            url_.pop_back();
    }
    ~ServerProcess() {
        stop();
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }
    const std::string& url() const { return url_; }

private:
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    fs::path dataDir_;
    pid_t pid_ = -1;
    std::string url_;
};

struct MergeFigures {
    double mergeMs = 0;
    double maxFrameMs = 0;
    double replyFrameMs = 0;
    double idleMiB = 0;      ///< resident memory before the download
    double peakMiB = 0;      ///< resident memory at its highest during the merge
    double startPeakMiB = 0; ///< the kernel's high-water mark from the download's start
    double maxBatchFrameMs = 0;
    std::vector<double> batchFrames; ///< every frame that ran a batch, in ms
    int statements = 0;
};

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * values.size()));
    return values[at];
}

struct ReplyCosts {
    size_t bytes = 0;
    double parseMs = 0, copyMs = 0, freeMs = 0;
    double treeMiB = 0, setMiB = 0;
};

/// Bytes the allocator has handed out (and not taken back), all threads.
double allocatedMiB() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

/// The whole question list as the first start asks for it: its size, and the time the
/// JSON reader takes to parse it, to copy the parsed list and to free it. The transport
/// parses a reply (and frees it) in the frame it arrives; the merge keeps a copy.
ReplyCosts replyCosts(const std::string& serverUrl) {
    HttpClient http;
    std::string body;
    bool done = false;
    http.send(
        HttpRequest::get(serverUrl + "/DataRequests/WebService.asmx/UpdateQuestionsSocial"
                                     "?roots=%5B%5D&date=01%2F01%2F1970%2012%3A00%3A00AM"),
        [&](const HttpResponse& r) {
            body = r.body;
            done = true;
        },
        [&](const HttpFailure&) { done = true; });
    const auto giveUp = Clock::now() + std::chrono::seconds(60);
    while (!done && Clock::now() < giveUp) {
        http.waitForActivity(10);
        http.poll();
    }
    ReplyCosts costs;
    {
        const double before = allocatedMiB();
        auto set = QuestionSet::read(body);
        costs.setMiB = allocatedMiB() - before;
        benchmark::DoNotOptimize(set);
    }
    const double treeBefore = allocatedMiB();
    const auto begin = Clock::now();
    nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    costs.treeMiB = allocatedMiB() - treeBefore;
    benchmark::DoNotOptimize(parsed);
    costs.bytes = body.size();
    costs.parseMs = ms;
    auto begin2 = Clock::now();
    auto* copy = new nlohmann::json(parsed);
    costs.copyMs = std::chrono::duration<double, std::milli>(Clock::now() - begin2).count();
    begin2 = Clock::now();
    delete copy;
    costs.freeMs = std::chrono::duration<double, std::milli>(Clock::now() - begin2).count();
    return costs;
}

/// Resident memory of this process, MiB.
double residentMiB() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

/// Runs one SQL text on the game's database file, outside the game.
void onDatabase(const fs::path& data, const std::string& sql) {
    sqlite3* db = nullptr;
    const std::string file = (data / DbController::kFileName).string();
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::string why = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        throw std::runtime_error("cannot change the database: " + why);
    }
    sqlite3_close(db);
}

/// The kernel's high-water mark of this process's resident memory, MiB ("VmHWM").
double residentPeakMiB() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    char line[256];
    double kib = 0;
    while (f && std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %lf kB", &kib) == 1) break;
    if (f) std::fclose(f);
    return kib / 1024.0;
}

/// Starts the high-water mark again from the present resident memory.
void resetResidentPeak() {
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

/// One first start on a fresh data folder, until the merge reports 100.
MergeFigures runStart(const fs::path& root, const fs::path& install, const std::string& serverUrl) {
    MergeFigures figures;
    {
        GameOptions options;
        options.dataDir = (root / "data").string();
        options.installDir = install.string();
        options.serverUrl = serverUrl;
        options.headless = true;
        options.testBackends = true;
        options.seed = 7;
        GameApp app(options);
        std::string error;
        if (!app.init(error)) throw std::runtime_error("the game did not start: " + error);
        app.startGame();

        bool journalSet = false;
        bool merging = false;
        Clock::time_point mergeStart;
        figures.idleMiB = residentMiB();
        resetResidentPeak();
        auto next = Clock::now();
        const auto giveUp = Clock::now() + std::chrono::minutes(10);
        while (Clock::now() < giveUp) {
            const auto begin = Clock::now();
            app.frame();
            const auto end = Clock::now();
            const double ms = std::chrono::duration<double, std::milli>(end - begin).count();

            if (!journalSet && !journalMode.empty()) {
                auto db = Singleton::getInstance().dbControl;
                if (db && db->isOpen()) {
                    journalSet = true;
                    db->run(Statement("PRAGMA journal_mode=" + journalMode));
                }
            }
            auto downloader = InitialController::currentInstance();
            if (downloader) {
                QuestionUpdate& update = downloader->questionUpdate();
                if (merging) figures.peakMiB = std::max(figures.peakMiB, residentMiB());
                if (!merging && update.totalCommands() > 0) {
                    merging = true;
                    mergeStart = begin;
                    figures.replyFrameMs = ms;
                    figures.maxFrameMs = ms;
                } else if (merging) {
                    figures.maxFrameMs = std::max(figures.maxFrameMs, ms);
                    if (update.running()) {
                        figures.maxBatchFrameMs = std::max(figures.maxBatchFrameMs, ms);
                        figures.batchFrames.push_back(ms);
                    }
                }
                if (merging && !update.running() &&
                    update.executedCommands() == update.totalCommands()) {
                    figures.mergeMs =
                        std::chrono::duration<double, std::milli>(end - mergeStart).count();
                    figures.statements = update.executedCommands();
                    // The kernel's mark is updated lazily; a frame's sample may be higher.
                    figures.startPeakMiB = std::max(residentPeakMiB(), figures.peakMiB);
                    break;
                }
            }
            next += std::chrono::milliseconds(kFrameMs);
            const auto now = Clock::now();
            if (next > now)
                std::this_thread::sleep_until(next);
            else
                next = now;
        }
        // The downloader goes before the shell it was made with.
        InitialController::resetForTests();
        if (figures.statements == 0) throw std::runtime_error("the merge did not end");
    }
    DbController::resetClassStateForTests();
    Singleton::resetForTests();
    return figures;
}

/// The indexes the game's patches add (dropped to measure a database without them).
constexpr const char* kDropIndexes =
    "DROP INDEX REFERENCE_LIB_ID_ROOT; DROP INDEX QUESTION_ROOT_DT_INSERT; "
    "DROP INDEX QUESTION_ROOT_DT_EDIT; DROP INDEX QUESTION_STEP_DT_INSERT; "
    "DROP INDEX QUESTION_STEP_DT_EDIT;";

enum class Database { Empty, Filled, FilledWithoutIndexes };

/// The first start; over a filled database, as after a first start cut short: the set
/// is in the database but the game has not recorded its first update, so the whole set
/// is merged again over it.
MergeFigures firstStart(const std::string& serverUrl, Database database) {
    const fs::path root = freshFolder("game");
    const fs::path install = root / "install";
    fs::create_directories(install);
    fs::create_directory_symlink(fs::path(TRIBOLAN_SOURCE_DIR) / "assets", install / "assets");
    fs::create_directory_symlink(fs::path(TRIBOLAN_SOURCE_DIR) / "src" / "storage" / "patches",
                                 install / "patches");
    if (database != Database::Empty) {
        runStart(root, install, serverUrl);
        onDatabase(root / "data",
                   "UPDATE APP_SETTINGS SET VALUE = 'true' WHERE NAME = 'FIRST_QUESTION_UPDATE'");
        if (database == Database::FilledWithoutIndexes) onDatabase(root / "data", kDropIndexes);
    }
    MergeFigures figures = runStart(root, install, serverUrl);
    std::error_code ec;
    fs::remove_all(root, ec);
    return figures;
}

void BM_FirstStart(benchmark::State& state, Database database) {
    TraceLog::setQuiet(true);
    std::unique_ptr<ServerProcess> server;
    try {
        server = std::make_unique<ServerProcess>(serverProgram, kGeneratedCases);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    MergeFigures worst;
    std::vector<double> batchFrames;
    double mergeMs = 0;
    int statements = 0;
    for (auto _ : state) {
        MergeFigures f;
        try {
            f = firstStart(server->url(), database);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
        state.SetIterationTime(f.mergeMs / 1000.0);
        mergeMs += f.mergeMs;
        statements += f.statements;
        worst.maxFrameMs = std::max(worst.maxFrameMs, f.maxFrameMs);
        worst.peakMiB = std::max(worst.peakMiB, f.peakMiB);
        worst.startPeakMiB = std::max(worst.startPeakMiB, f.startPeakMiB);
        worst.idleMiB = std::max(worst.idleMiB, f.idleMiB);
        worst.replyFrameMs = std::max(worst.replyFrameMs, f.replyFrameMs);
        worst.maxBatchFrameMs = std::max(worst.maxBatchFrameMs, f.maxBatchFrameMs);
        batchFrames.insert(batchFrames.end(), f.batchFrames.begin(), f.batchFrames.end());
    }
    const ReplyCosts reply = replyCosts(server->url());
    const double iterations = static_cast<double>(state.iterations());
    const double perSecond = statements / (mergeMs / 1000.0);
    state.counters["merge_ms"] = mergeMs / iterations;
    state.counters["max_frame_ms"] = worst.maxFrameMs;
    state.counters["max_reply_frame_ms"] = worst.replyFrameMs;
    state.counters["max_batch_frame_ms"] = worst.maxBatchFrameMs;
    state.counters["p50_batch_frame_ms"] = percentile(batchFrames, 0.50);
    state.counters["p99_batch_frame_ms"] = percentile(batchFrames, 0.99);
    state.counters["batch_frames_over_33ms"] = static_cast<double>(
        std::count_if(batchFrames.begin(), batchFrames.end(), [](double ms) { return ms >= 33; }));
    state.counters["reply_bytes"] = static_cast<double>(reply.bytes);
    state.counters["idle_MiB"] = worst.idleMiB;
    state.counters["merge_peak_MiB"] = worst.peakMiB;
    state.counters["start_peak_MiB"] = worst.startPeakMiB;
    // The goal: a first start holds at most twice the reply over the idle program.
    state.counters["peak_over_idle_per_reply"] =
        (worst.startPeakMiB - worst.idleMiB) * 1024 * 1024 / static_cast<double>(reply.bytes);
    state.counters["reply_tree_MiB"] = reply.treeMiB;
    state.counters["reply_set_MiB"] = reply.setMiB;
    state.counters["reply_parse_ms"] = reply.parseMs;
    state.counters["reply_copy_ms"] = reply.copyMs;
    state.counters["reply_free_ms"] = reply.freeMs;
    state.counters["statements"] = statements / iterations;
    state.counters["statements_per_s"] = perSecond;
    state.counters["ceiling_per_s"] = kCeilingPerSecond;
    state.counters["share_of_ceiling"] = perSecond / kCeilingPerSecond;
}

BENCHMARK_CAPTURE(BM_FirstStart, EmptyDatabase, Database::Empty)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstStart, FilledDatabaseWithoutIndexes, Database::FilledWithoutIndexes)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstStart, FilledDatabase, Database::Filled)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

std::string defaultServerProgram() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "tribolan-server";
    return (self.parent_path().parent_path() / "server" / "tribolan-server").string();
}

} // namespace
} // namespace tribolan

int main(int argc, char** argv) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    tribolan::serverProgram = tribolan::defaultServerProgram();
    if (const char* env = std::getenv("TRIBOLAN_SERVER")) tribolan::serverProgram = env;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--server=", 0) == 0) tribolan::serverProgram = arg.substr(9);
        if (arg.rfind("--journal-mode=", 0) == 0) {
            tribolan::journalMode = arg.substr(15);
            for (char c : tribolan::journalMode)
                if (!std::isalpha(static_cast<unsigned char>(c))) {
                    std::fprintf(stderr, "--journal-mode takes a word such as WAL\n");
                    return 2;
                }
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
