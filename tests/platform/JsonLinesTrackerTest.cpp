/*
 * Checks that JsonLinesTracker appends each pageview or event to a file as one JSON object per
 * line, and passes the same text to a sender when a collector address is set. Each test works in a
 * temporary folder named after itself, and a virtual clock set to a fixed moment makes the
 * timestamps predictable. The tests track something, then parse the file back or look at what the
 * sender received.
 */
#include "platform/analytics/JsonLinesTracker.h"

#include "platform/log/TraceLog.h"
#include "platform/time/Clock.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>
#include <unistd.h>

using namespace tribolan;
namespace fs = std::filesystem;

namespace {

class JsonLinesTrackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's files.
        dir = fs::temp_directory_path() /
              ("tribolan-analytics-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Lines left from an earlier run would be counted too, since the tracker appends. The
        // folder is not created again here, so the tracker has to make it.
        fs::remove_all(dir);
        clock.setLocalNow(DateTime{2024, 5, 3, 14, 5, 9});
        TraceLog::setQuiet(true);
    }
    void TearDown() override {
        TraceLog::setQuiet(false);
        fs::remove_all(dir);
    }

    JsonLinesTracker::Options options(fs::path file) {
        JsonLinesTracker::Options o;
        o.accountId = "UA-12345-6";
        o.file = std::move(file);
        return o;
    }

    std::vector<nlohmann::json> readLines(const fs::path& file) {
        std::vector<nlohmann::json> out;
        std::ifstream in(file);
        // The parser throws on a line that is not valid JSON, which fails the test that reads it.
        for (std::string line; std::getline(in, line);)
            out.push_back(nlohmann::json::parse(line));
        return out;
    }

    fs::path dir;
    VirtualClock clock;
};

TEST_F(JsonLinesTrackerTest, WritesOneParseableObjectPerLineInANewFolder) {
    fs::path file = dir / "deep" / "analytics.jsonl";
    {
        JsonLinesTracker tracker(options(file), clock);
        tracker.trackPageview("/AndroidLoading");
        // The clock counts in milliseconds, so the second record is stamped 14:05:11 after the
        // first at 14:05:09.
        clock.advance(2000);
        tracker.trackEvent("Game Android", "Botão Música", "Desligado \"já\"");
        // Each line is on disk as soon as it is tracked.
        EXPECT_EQ(readLines(file).size(), 2u);
    }
    auto lines = readLines(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["type"], "pageview");
    EXPECT_EQ(lines[0]["account"], "UA-12345-6");
    EXPECT_EQ(lines[0]["page"], "/AndroidLoading");
    EXPECT_FALSE(lines[0].contains("category"));
    EXPECT_EQ(lines[1]["type"], "event");
    EXPECT_EQ(lines[1]["category"], "Game Android");
    EXPECT_EQ(lines[1]["action"], "Botão Música");
    EXPECT_EQ(lines[1]["label"], "Desligado \"já\"");
    EXPECT_EQ(lines[1]["value"], 0);

    // The UTC offset is checked by its shape alone; the first 19 characters, date to seconds, are
    // compared exactly.
    const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)");
    std::string t0 = lines[0]["time"], t1 = lines[1]["time"];
    EXPECT_TRUE(std::regex_match(t0, iso)) << t0;
    EXPECT_EQ(t0.substr(0, 19), "2024-05-03T14:05:09");
    EXPECT_EQ(t1.substr(0, 19), "2024-05-03T14:05:11");
}

TEST_F(JsonLinesTrackerTest, ALaterRunAppendsToTheSameFile) {
    fs::path file = dir / "analytics.jsonl";
    // The temporary tracker is gone at the end of the statement, so the next one finds a file that
    // already holds a line.
    JsonLinesTracker(options(file), clock).trackPageview("/AndroidLoading");
    JsonLinesTracker(options(file), clock).trackEvent("Game Android", "GameOver", "", 7);
    auto lines = readLines(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["value"], 7);
}

TEST_F(JsonLinesTrackerTest, SendsEachLineToTheCollectorWhenOneIsSet) {
    fs::path file = dir / "analytics.jsonl";
    std::vector<std::pair<std::string, std::string>> sent;
    auto o = options(file);
    o.collectorUrl = "http://127.0.0.1:9/collect";
    // The list is captured by reference and declared before the tracker, so it outlives the sender
    // that fills it.
    o.sender = [&](const std::string& url, const std::string& json) {
        sent.emplace_back(url, json);
    };
    JsonLinesTracker tracker(o, clock);
    tracker.trackPageview("/AndroidContinuar");
    tracker.trackEvent("Game Android", "Exibir", "Tela de Categorias");

    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].first, "http://127.0.0.1:9/collect");
    std::ifstream in(file);
    std::string firstLine;
    // getline drops the line break, so equality also shows that the sender gets the record without
    // one.
    std::getline(in, firstLine);
    EXPECT_EQ(sent[0].second, firstLine); // the same record as in the file
    EXPECT_EQ(nlohmann::json::parse(sent[1].second)["action"], "Exibir");
}

TEST_F(JsonLinesTrackerTest, NoCollectorMeansNothingIsSent) {
    int sends = 0;
    auto o = options(dir / "analytics.jsonl");
    // A sender alone does not turn sending on; the collector address is left unset here.
    o.sender = [&](const std::string&, const std::string&) { ++sends; };
    JsonLinesTracker(o, clock).trackPageview("/AndroidLoading");
    EXPECT_EQ(sends, 0);
}

TEST_F(JsonLinesTrackerTest, AnUnwritableFileIsReportedOnceAndTheGameGoesOn) {
    fs::create_directories(dir);
    // A folder cannot be created beneath a regular file, so the write fails whatever rights the
    // user running the test has.
    std::ofstream(dir / "blocker") << "a file where a folder should be";
    int sends = 0;
    auto o = options(dir / "blocker" / "analytics.jsonl");
    o.collectorUrl = "http://127.0.0.1:9/collect";
    o.sender = [&](const std::string&, const std::string&) { ++sends; };
    // Capturing begins before the tracker exists, so a report made while it is constructed would
    // be counted too.
    TraceLog::startCapture();
    JsonLinesTracker tracker(o, clock);
    tracker.trackPageview("/a");
    tracker.trackPageview("/b");
    int reports = 0;
    for (const auto& line : TraceLog::captured())
        if (line.find("Analytics: cannot write") != std::string::npos) ++reports;
    TraceLog::stopCapture();
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(sends, 2); // the collector still hears of it
}

} // namespace
