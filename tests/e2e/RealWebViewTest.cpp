// The Facebook login in the real embedded browser (WebKitGTK) on a private X server
// (Xvfb), against the reference server's stand-in dialog: the game opens the dialog,
// the browser posts the dialog's form and follows its redirect, and the game takes the
// token from the fragment of the login-success address. Skipped where WebKitGTK or
// Xvfb is missing.

#include "E2eFlows.h"

#include "app/GameWiring.h"
#include "core/Engine.h"
#include "platform/display/Stage.h"
#include "sync/LoginController.h"

#ifdef TRIBOLAN_HAVE_WEBKIT
#include "platform/web/WebKitWebView.h"
#include "platform/web/WebKitWebViewFactory.h"
#endif

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace tribolan::testing {
namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";

/// An X server of this test's own on a display number it picks itself (-displayfd),
/// stopped when the object goes.
class PrivateXServer {
public:
    PrivateXServer() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const int devNull = ::open("/dev/null", O_WRONLY);
            if (devNull >= 0) {
                ::dup2(devNull, STDOUT_FILENO);
                ::dup2(devNull, STDERR_FILENO);
            }
            const std::string fd = std::to_string(fds[1]);
            ::execl(kXvfb, "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24",
                    "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        if (pid_ < 0) {
            ::close(fds[0]);
            return;
        }
        // Xvfb writes its display number once it accepts clients.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (::poll(&p, 1, 15000) > 0) {
            char c = 0;
            if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        ::close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }

    ~PrivateXServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

#ifdef TRIBOLAN_HAVE_WEBKIT

/// A page that posts the stand-in dialog's form at once, as the player pressing
/// "Entrar" would.
std::string dialogAnswerPage(const std::string& action, const std::string& redirect,
                             const std::string& name, const std::string& email) {
    auto field = [](const std::string& key, const std::string& value) {
        return "<input type=hidden name=" + key + " value=\"" + value + "\">";
    };
    const std::string html = "<form method=post action=\"" + action + "\">" +
                             field("redirect_uri", redirect) + field("name", name) +
                             field("email", email) + field("action", "allow") +
                             "</form><script>document.forms[0].submit()</script>";
    return "data:text/html;charset=utf-8," + UrlCodec::encodeURIComponent(html);
}

TEST(RealWebViewTest, FacebookLoginInTheEmbeddedBrowser) {
    if (!std::filesystem::exists(kXvfb)) GTEST_SKIP() << "Xvfb is not installed";
    PrivateXServer x;
    if (x.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    // This process's display is the private server until the test ends.
    struct Restore {
        std::string display, wayland;
        bool hadDisplay, hadWayland;
        ~Restore() {
            if (hadDisplay)
                setenv("DISPLAY", display.c_str(), 1);
            else
                unsetenv("DISPLAY");
            if (hadWayland) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
        }
    } restore{std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "",
              std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "",
              std::getenv("DISPLAY") != nullptr, std::getenv("WAYLAND_DISPLAY") != nullptr};
    setenv("DISPLAY", x.display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    if (!WebKitWebView::gtkAvailable()) GTEST_SKIP() << "GTK cannot open " << x.display();

    GameHarness::Options options;
    options.startGame = false;
    GameHarness h(options);
    {
        // The game as the program starts it, with the embedded browser for its web views.
        WebKitWebViewFactory factory({});
        GameServices services = h.app().services();
        services.webViews = &factory;
        auto engine = Engine::create(services, GameWiring::screens(), GameWiring::engineHooks());
        h.app().stage().addChild(engine);
        // The browser works in real time, in a process of its own: frames run until the
        // condition holds or maxRealMs of real time have passed.
        auto until = [&](const std::function<bool()>& condition, int64_t maxRealMs = 30000) {
            const auto end =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(maxRealMs);
            while (std::chrono::steady_clock::now() < end) {
                factory.pumpEvents();
                if (condition()) return true;
                // Pace the frames a little, so the browser's process gets the machine.
                if (h.app().http().inFlight() > 0)
                    h.app().http().waitForActivity(5);
                else
                    ::poll(nullptr, 0, 5);
                h.frames(1);
            }
            return condition();
        };

        ASSERT_TRUE(until([&] { return loginShown(h); })) << "no login screen";
        ASSERT_TRUE(h.tap("LoginScreen/btnFacebook")) << h.lastError();
        auto login = std::dynamic_pointer_cast<LoginController>(h.find("LoginController"));
        ASSERT_TRUE(login);
        auto view = login->webView();
        ASSERT_TRUE(view) << "no web view";
        const std::string dialog = h.serverUrl() + "/fake/facebook/dialog/oauth?";
        // The stand-in dialog's page loads: the close button takes the overlay's place.
        ASSERT_TRUE(until([&] { return h.visible("LoginScreen/closeWebView"); }))
            << "the dialog never loaded; the view is at " << view->location();
        EXPECT_EQ(view->location().rfind(dialog, 0), 0u) << view->location();
        EXPECT_TRUE(view->isShown());
        EXPECT_FALSE(h.visible("LoginScreen/loading"));

        const std::string redirect = queryOf(view->location())["redirect_uri"];
        ASSERT_FALSE(redirect.empty());
        view->loadURL(dialogAnswerPage(h.serverUrl() + "/fake/facebook/dialog/oauth", redirect,
                                       "Rita Moraes", "rita.moraes@example.org"));
        ASSERT_TRUE(until([&] { return menuShown(h); })) << "no menu after the dialog";

        EXPECT_TRUE(view->isDisposed());
        const DbRow row = playerRow(h);
        EXPECT_EQ(row.getInt("SOCIAL_NET_TYPE"), 1);
        EXPECT_EQ(row.getText("NAME"), "Rita Moraes");
        EXPECT_EQ(row.getText("EMAIL"), "rita.moraes@example.org");
        EXPECT_TRUE(requestsAre(h, "me", 1));

        h.app().stage().removeChildren();
        engine.reset();
        factory.pumpEvents();
    }
}

#else

TEST(RealWebViewTest, FacebookLoginInTheEmbeddedBrowser) {
    GTEST_SKIP() << "built without WebKitGTK";
}

#endif

} // namespace
} // namespace tribolan::testing
