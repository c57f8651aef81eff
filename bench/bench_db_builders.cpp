// How fast the question download can write: 10,000 roots and 30,000 steps inserted,
// then updated, through the SQLCreator builders and DbController::run, on a database
// file in the system's temporary folder made by the game's own patches.
//
// "OneAtATime" runs every statement on its own (each one commits, and with
// synchronous=FULL waits for the disk), which is how the question merge writes today.
// "OneTransaction" runs the same statements inside DbController::transaction, which is
// the engine's limit on this machine. The "Wrapper" pair compares the statement cache
// with a cache too small to keep both texts (every statement prepared anew).
//
// Counters: statements_per_s is the rate of statements through run().

#include "core/Singleton.h"
#include "platform/db/SqliteDatabase.h"
#include "platform/log/TraceLog.h"
#include "storage/DbController.h"
#include "storage/SQLCreator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace tribolan {
namespace {
namespace fs = std::filesystem;

constexpr int kRoots = 10000;
constexpr int kStepsPerRoot = 3;
constexpr int kStatements = kRoots * (1 + kStepsPerRoot);

const std::string kReport(600, 'r');
const std::string kAnswer(120, 'a');
const std::optional<std::string> kDate = DbController::formatDate("3/7/2015 1:05:09 PM");

// A fresh data folder with the game's patches applied; removed when it goes.
class BenchDatabase {
public:
    BenchDatabase() {
        TraceLog::setQuiet(true);
        root_ = fs::temp_directory_path() /
                ("tribolan-bench-" + std::to_string(std::random_device{}()) + "-" +
                 std::to_string(std::random_device{}()));
        const fs::path install = root_ / "install";
        fs::create_directories(install);
        fs::copy(fs::path(TRIBOLAN_SOURCE_DIR) / "src" / "storage" / "patches", install / "patches",
                 fs::copy_options::recursive);
        Singleton::resetForTests();
        controller_ = DbController::create((root_ / "data").string(), install.string());
    }
    ~BenchDatabase() {
        Singleton::getInstance().dbControl.reset();
        controller_.reset();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    DbController& db() { return *controller_; }
    fs::path file() const { return root_ / "data" / DbController::kFileName; }

private:
    fs::path root_;
    std::shared_ptr<DbController> controller_;
};

Statement rootStatement(int id, bool update) {
    auto& sql = SQLCreator::getInstance();
    auto build = update ? &SQLCreator::updateQuestionRoot : &SQLCreator::insertQuestionRoot;
    // An update must change the row: SQLite skips writing a row that stays the same.
    return (sql.*build)(id, true, kReport, "Aceitar", "Recusar", 37, 1,
                        update ? "Relato do Cliente (revisto)" : "Relato do Cliente", id * 10 + 1,
                        false, kAnswer, std::nullopt, 0, kDate, kDate, std::nullopt, id % 4,
                        id % 2);
}

Statement stepStatement(int rootId, int n, bool update) {
    auto& sql = SQLCreator::getInstance();
    auto build = update ? &SQLCreator::updateStep : &SQLCreator::insertStep;
    const int id = rootId * 10 + n;
    return (sql.*build)(id, kAnswer, kAnswer, kAnswer, std::nullopt, kAnswer,
                        update ? "Título revisto" : "Título", id + 1, rootId,
                        "Qual o fundamento jurídico?", kAnswer, kAnswer, kAnswer, std::nullopt,
                        std::nullopt, kDate, kDate, std::nullopt);
}

// Every root and step statement through DbController::run; returns how many succeeded.
int writeAll(DbController& db, bool update) {
    int done = 0;
    const auto counted = [&done](const DbResult&) { ++done; };
    for (int r = 1; r <= kRoots; ++r) {
        db.run(rootStatement(r, update), counted);
        for (int n = 1; n <= kStepsPerRoot; ++n)
            db.run(stepStatement(r, n, update), counted);
    }
    return done;
}

// Each iteration makes its database with the timer paused, and removes the previous one
// there too, so neither counts. Leaves the timer paused; the caller resumes it once its
// own setup is done.
void freshDatabase(benchmark::State& state, std::unique_ptr<BenchDatabase>& bench) {
    state.PauseTiming();
    bench.reset();
    bench = std::make_unique<BenchDatabase>();
}

// Wall-clock time of the timed parts (the writes wait for the disk, so CPU time would
// overstate the rate).
class WallTime {
public:
    template <class F> void measure(F&& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    double seconds() const { return seconds_; }

private:
    double seconds_ = 0;
};

void report(benchmark::State& state, int statements, const WallTime& wall) {
    if (statements != kStatements * static_cast<int>(state.iterations()))
        state.SkipWithError("some statements failed");
    state.counters["statements"] = statements;
    state.counters["statements_per_s"] = wall.seconds() > 0 ? statements / wall.seconds() : 0;
}

void BM_InsertOneAtATime(benchmark::State& state) {
    int done = 0;
    WallTime wall;
    std::unique_ptr<BenchDatabase> bench;
    for (auto _ : state) {
        freshDatabase(state, bench);
        state.ResumeTiming();
        wall.measure([&] { done += writeAll(bench->db(), false); });
    }
    report(state, done, wall);
}

void BM_UpdateOneAtATime(benchmark::State& state) {
    int done = 0;
    WallTime wall;
    std::unique_ptr<BenchDatabase> bench;
    for (auto _ : state) {
        freshDatabase(state, bench);
        bench->db().transaction([&] { writeAll(bench->db(), false); });
        state.ResumeTiming();
        wall.measure([&] { done += writeAll(bench->db(), true); });
    }
    report(state, done, wall);
}

void BM_InsertOneTransaction(benchmark::State& state) {
    int done = 0;
    WallTime wall;
    std::unique_ptr<BenchDatabase> bench;
    for (auto _ : state) {
        freshDatabase(state, bench);
        state.ResumeTiming();
        wall.measure(
            [&] { bench->db().transaction([&] { done += writeAll(bench->db(), false); }); });
    }
    report(state, done, wall);
}

void BM_UpdateOneTransaction(benchmark::State& state) {
    int done = 0;
    WallTime wall;
    std::unique_ptr<BenchDatabase> bench;
    for (auto _ : state) {
        freshDatabase(state, bench);
        bench->db().transaction([&] { writeAll(bench->db(), false); });
        state.ResumeTiming();
        wall.measure(
            [&] { bench->db().transaction([&] { done += writeAll(bench->db(), true); }); });
    }
    report(state, done, wall);
}

// The wrapper alone, in one transaction, with and without room in the statement cache.
void BM_WrapperInsertOneTransaction(benchmark::State& state) {
    const auto capacity = static_cast<std::size_t>(state.range(0));
    int done = 0;
    WallTime wall;
    std::unique_ptr<BenchDatabase> bench;
    for (auto _ : state) {
        freshDatabase(state, bench);
        SqliteDatabase db(capacity); // a second connection; the controller's stays idle
        std::string error;
        db.open(bench->file().string(), false, error);
        state.ResumeTiming();
        wall.measure([&] {
            db.beginTransaction(error);
            DbResult out;
            for (int r = 1; r <= kRoots; ++r) {
                done += db.execute(rootStatement(r, false), out, error);
                for (int n = 1; n <= kStepsPerRoot; ++n)
                    done += db.execute(stepStatement(r, n, false), out, error);
            }
            db.commit(error);
        });
    }
    report(state, done, wall);
}

BENCHMARK(BM_InsertOneAtATime)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_UpdateOneAtATime)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_InsertOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_UpdateOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_WrapperInsertOneTransaction)
    ->Arg(static_cast<int64_t>(SqliteDatabase::kDefaultCacheCapacity))
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

} // namespace
} // namespace tribolan

BENCHMARK_MAIN();
