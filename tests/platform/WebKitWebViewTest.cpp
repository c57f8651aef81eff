/*
 * Runs the web view code with no display available and checks that it degrades quietly. The WebKit
 * view, when compiled in, must accept every call and deliver its error through the event pump,
 * while the default factory must hand out a view that opens addresses in the browser it was given.
 * The fixture clears both display variables and silences the trace log before each test, then
 * turns the log back on.
 */
#include "platform/web/DefaultWebViewFactory.h"
#include "platform/web/RecordingBrowser.h"

#include "platform/log/TraceLog.h"

#ifdef TRIBOLAN_HAVE_WEBKIT
#include "platform/web/WebKitWebView.h"
#endif

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tribolan;

namespace {

// Without a display GTK cannot start; nothing may crash and the game must be told.
class WebViewWithoutDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        TraceLog::setQuiet(true);
    }
    void TearDown() override { TraceLog::setQuiet(false); }
};

#ifdef TRIBOLAN_HAVE_WEBKIT
TEST_F(WebViewWithoutDisplayTest, WebKitViewIsInertAndReportsUnavailable) {
    if (WebKitWebView::gtkAvailable()) GTEST_SKIP() << "GTK found a display after all";
    WebKitWebView view;
    EXPECT_FALSE(view.valid());
    std::string error;
    view.onError([&](const std::string& message) { error = message; });
    view.setViewport({54, 0, 1172, 720});
    view.loadURL("https://www.facebook.com/dialog/oauth");
    view.show();
    view.reload();
    // The failed load is not reported from inside loadURL(); the callback runs in pumpEvents(), so
    // the text must still be empty at this point.
    EXPECT_EQ(error, "");
    WebKitWebView::pumpEvents();
    EXPECT_EQ(error, WebView::kUnavailableMessage);
    view.dispose();
    // Pumping again after dispose() checks that events left over do no harm.
    WebKitWebView::pumpEvents();
}
#endif

TEST_F(WebViewWithoutDisplayTest, DefaultFactoryFallsBackToTheSystemBrowser) {
    auto browser = std::make_shared<RecordingBrowser>();
    auto factory = makeDefaultWebViewFactory(browser, {});
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->backendName(), "system-browser");
    auto view = factory->create();
    view->loadURL("https://example.org/");
    EXPECT_EQ(browser->opened().size(), 1u);
}

} // namespace
