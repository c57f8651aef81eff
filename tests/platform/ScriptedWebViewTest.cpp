/*
 * Checks a web view driven by a script instead of a browser. A test holds the same view from two
 * sides: as the game does, to load, show and dispose, and through factory.last(), to play the
 * browser's part. Loading a URL sends no events by itself; the callbacks run when the script side
 * visits, changes the location, finishes a load or fails.
 */
#include "platform/web/ScriptedWebViewFactory.h"

#include <gtest/gtest.h>

using namespace tribolan;

namespace {

const std::string kDialog = "https://www.facebook.com/dialog/oauth?client_id=1";
const std::string kSuccess =
    "https://www.facebook.com/connect/login_success.html#access_token=abc&expires_in=60";

TEST(ScriptedWebViewTest, ReportsAVisitAsLocationChangeThenLoaded) {
    ScriptedWebViewFactory factory;
    std::shared_ptr<WebView> view = factory.create();
    std::vector<std::string> heard;
    view->onLocationChange([&](const std::string& url) { heard.push_back("location " + url); });
    view->onLoaded([&] { heard.push_back("loaded"); });
    view->setViewport({54, 0, 1172, 720});
    view->loadURL(kDialog);
    EXPECT_TRUE(heard.empty()); // nothing arrives until the script says so
    EXPECT_EQ(view->location(), "");

    factory.last()->visitRequested();
    EXPECT_EQ(heard, (std::vector<std::string>{"location " + kDialog, "loaded"}));
    EXPECT_EQ(view->location(), kDialog);

    factory.last()->changeLocation(kDialog + "#step2");
    EXPECT_EQ(heard.back(), "location " + kDialog + "#step2"); // a fragment, no load
    EXPECT_EQ(heard.size(), 3u);
}

TEST(ScriptedWebViewTest, RecordsTheGameCallsInOrder) {
    ScriptedWebViewFactory factory;
    auto view = factory.create();
    view->setViewport({380, 61, 540, 478});
    view->loadURL(kDialog);
    view->onLoaded([&] {
        view->show();
        view->reload();
    });
    factory.last()->visitRequested();
    // The reload inside the handler must not finish by itself: if it did, the handler would call
    // itself without end. The script ends it here, so show and reload stand twice in the list
    // below.
    factory.last()->finishLoad(); // the reload's end: the handler runs again
    view->focus();
    view->hide();
    view->dispose();

    auto script = factory.last();
    EXPECT_EQ(script->calls(),
              (std::vector<std::string>{"setViewport", "loadURL " + kDialog, "show", "reload",
                                        "show", "reload", "focus", "hide", "dispose"}));
    EXPECT_EQ(script->count("reload"), 2);
    EXPECT_EQ(script->count("loadURL"), 1);
    EXPECT_EQ(script->viewport().width, 540);
    EXPECT_TRUE(script->isDisposed());
    EXPECT_FALSE(script->isShown());
}

TEST(ScriptedWebViewTest, AViewReleasedByItsLocationHandlerReportsNothingMore) {
    // The login closes and releases its web view when the success page shows up.
    auto owned = std::make_unique<ScriptedWebView>();
    // The handler destroys the view while visit() is still running, so this pointer dangles
    // afterwards; the checks read owned, loaded and token instead.
    ScriptedWebView* view = owned.get();
    int loaded = 0;
    std::string token;
    view->onLoaded([&] { ++loaded; });
    view->onLocationChange([&](const std::string& url) {
        // The token starts one past the '#'. Without a '#', npos + 1 wraps to 0 and the whole URL
        // would be taken.
        token = url.substr(url.find('#') + 1);
        owned->dispose();
        owned.reset();
    });
    view->visit(kSuccess);
    EXPECT_EQ(owned, nullptr);
    // A visit reports the location first and the load second, so it has to notice in between that
    // the view is gone.
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(token, "access_token=abc&expires_in=60");
}

TEST(ScriptedWebViewTest, DisposedViewIgnoresTheScriptAndForgetsItsCallbacks) {
    ScriptedWebViewFactory factory;
    auto view = factory.create();
    int events = 0;
    std::string error;
    view->onLocationChange([&](const std::string&) { ++events; });
    view->onLoaded([&] { ++events; });
    view->onError([&](const std::string& message) { error = message; });

    factory.last()->fail("connection refused");
    EXPECT_EQ(error, "connection refused");

    view->dispose();
    // The factory still hands out the disposed view, so the script can go on calling it; the
    // counter and the first error text must stay as they were.
    factory.last()->visit(kDialog);
    factory.last()->fail("late");
    view->show();
    EXPECT_EQ(events, 0);
    EXPECT_EQ(error, "connection refused");
    EXPECT_FALSE(view->isShown());
}

TEST(ScriptedWebViewTest, FactoryKeepsEveryViewItMade) {
    ScriptedWebViewFactory factory;
    EXPECT_EQ(factory.last(), nullptr);
    auto first = factory.create();
    first.reset(); // released by the game: the test can still look at it
    auto second = factory.create();
    ASSERT_EQ(factory.created().size(), 2u);
    EXPECT_EQ(factory.last().get(), second.get());
    EXPECT_NE(factory.created()[0], nullptr);
}

} // namespace
