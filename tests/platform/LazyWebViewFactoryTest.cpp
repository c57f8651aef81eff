/*
 * Checks that the web view module is loaded no earlier than the first create(), that a module
 * which cannot be loaded leaves a working fallback, and where findModule() looks. The fixture
 * gives each test a scratch folder for fake modules, a recording browser that collects the URLs
 * sent to the fallback, and a captured trace log that logged() searches.
 */
#include "platform/web/LazyWebViewFactory.h"

#include "platform/log/TraceLog.h"
#include "platform/web/RecordingBrowser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace tribolan {
namespace {

namespace fs = std::filesystem;

class LazyWebViewFactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        dir_ = fs::temp_directory_path() / ("tribolan-lazy-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        TraceLog::setQuiet(true);
        TraceLog::startCapture();
    }
    void TearDown() override {
        TraceLog::stopCapture();
        TraceLog::setQuiet(false);
        fs::remove_all(dir_);
    }
    static bool logged(const std::string& part) { return TraceLog::capturedContains(part); }

    fs::path dir_;
    std::shared_ptr<RecordingBrowser> browser_ = std::make_shared<RecordingBrowser>();
};

TEST_F(LazyWebViewFactoryTest, NothingIsLoadedBeforeTheFirstView) {
    LazyWebViewFactory factory(dir_ / "tribolan-webkit.so", browser_, {});
    factory.pumpEvents();
    EXPECT_FALSE(factory.loaded());
    EXPECT_EQ(factory.backendName(), "webkit");
    EXPECT_FALSE(logged("Web view"));
}

TEST_F(LazyWebViewFactoryTest, AModuleThatWillNotLoadLeavesTheSystemBrowser) {
    // This file exists but is plain text, so opening it as a shared library fails, unlike the
    // missing file beside it.
    std::ofstream(dir_ / "not-a-module.so") << "not a shared object";
    for (const fs::path& module : {dir_ / "missing.so", dir_ / "not-a-module.so"}) {
        LazyWebViewFactory factory(module, browser_, {});
        auto view = factory.create();
        ASSERT_NE(view, nullptr) << module;
        EXPECT_FALSE(factory.loaded());
        EXPECT_EQ(factory.backendName(), "system-browser");
        view->loadURL("https://example.org/login");
        factory.pumpEvents();
        EXPECT_TRUE(logged("cannot load the embedded browser")) << module;
    }
    // Both factories share browser_, and each view opened one URL, hence two.
    EXPECT_EQ(browser_->opened().size(), 2u);
}

TEST_F(LazyWebViewFactoryTest, TheModuleIsFoundBesideTheProgramOrInItsLibraryFolder) {
    // Neither candidate exists yet, so the answer is an empty path.
    EXPECT_EQ(LazyWebViewFactory::findModule(dir_ / "bin"), fs::path());
    fs::create_directories(dir_ / "lib" / "tribolan");
    fs::create_directories(dir_ / "bin");
    std::ofstream(dir_ / "lib" / "tribolan" / "tribolan-webkit.so") << "x";
    EXPECT_EQ(LazyWebViewFactory::findModule(dir_ / "bin"),
              dir_ / "lib" / "tribolan" / "tribolan-webkit.so");
    // With both candidates present, the one beside the program wins.
    std::ofstream(dir_ / "bin" / "tribolan-webkit.so") << "x";
    EXPECT_EQ(LazyWebViewFactory::findModule(dir_ / "bin"), dir_ / "bin" / "tribolan-webkit.so");
}

} // namespace
} // namespace tribolan
