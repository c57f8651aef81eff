/*
 * Checks the web view that hands its page to the system browser and therefore can't show it
 * itself. loadURL opens the browser at once but only queues an error, which the factory delivers
 * from pumpEvents. The tests follow that queued error when the view stays alive, when it is
 * disposed or released first, and when the handler itself replaces the view.
 */
#include "platform/web/RecordingBrowser.h"
#include "platform/web/SystemBrowserWebViewFactory.h"

#include "platform/log/TraceLog.h"

#include <gtest/gtest.h>

using namespace tribolan;

namespace {

class SystemBrowserWebViewTest : public ::testing::Test {
protected:
    // Quiet mode is global to the process, so TearDown has to switch it back for the tests that
    // follow.
    void SetUp() override { TraceLog::setQuiet(true); }
    void TearDown() override { TraceLog::setQuiet(false); }

    // Declared before the factory, whose initialiser uses it. The tests keep this pointer to see
    // what was opened.
    std::shared_ptr<RecordingBrowser> browser = std::make_shared<RecordingBrowser>();
    SystemBrowserWebViewFactory factory{browser};
};

TEST_F(SystemBrowserWebViewTest, OpensTheSystemBrowserAndReportsUnavailableOnTheNextPump) {
    auto view = factory.create();
    std::vector<std::string> errors;
    int other = 0;
    view->onError([&](const std::string& message) { errors.push_back(message); });
    view->onLoaded([&] { ++other; });
    view->onLocationChange([&](const std::string&) { ++other; });

    view->loadURL("https://www.facebook.com/dialog/oauth?client_id=1");
    view->show();
    EXPECT_EQ(browser->opened(),
              (std::vector<std::string>{"https://www.facebook.com/dialog/oauth?client_id=1"}));
    EXPECT_TRUE(errors.empty()); // not inside loadURL: the caller finishes its setup first

    factory.pumpEvents();
    // The second pump shows that the error is delivered once and not repeated.
    factory.pumpEvents();
    EXPECT_EQ(errors, (std::vector<std::string>{WebView::kUnavailableMessage}));
    EXPECT_EQ(other, 0);
    EXPECT_EQ(view->location(), "");
}

TEST_F(SystemBrowserWebViewTest, DisposedOrReleasedViewsReportNothing) {
    int errors = 0;
    auto disposed = factory.create();
    disposed->onError([&](const std::string&) { ++errors; });
    disposed->loadURL("https://example.org/a");
    disposed->dispose();

    auto released = factory.create();
    released->onError([&](const std::string&) { ++errors; });
    released->loadURL("https://example.org/b");
    released.reset();

    factory.pumpEvents();
    EXPECT_EQ(errors, 0);
    // Dropping a view silences its error but doesn't undo the opening, which happened inside
    // loadURL.
    EXPECT_EQ(browser->opened().size(), 2u);
}

TEST_F(SystemBrowserWebViewTest, ErrorHandlerMayReleaseTheViewAndOpenAnother) {
    std::shared_ptr<WebView> view = factory.create();
    std::shared_ptr<WebView> next;
    // The handler gives up the view that is reporting to it and adds a new one while pumpEvents is
    // still running, so the pump must not rely on either the view or its list staying unchanged
    // across the call.
    view->onError([&](const std::string&) {
        view->dispose();
        view.reset();
        next = factory.create();
    });
    view->loadURL("https://example.org/");
    factory.pumpEvents();
    EXPECT_EQ(view, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->isDisposed());
}

} // namespace
