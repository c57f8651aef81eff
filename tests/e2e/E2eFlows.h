#pragma once
// The player's ways through the game that several end-to-end tests share: reaching
// the login screen after the first download, the three logins (the social ones
// completed on the reference server's stand-in providers, as the player's browser
// would), and waiting for the main menu to finish its synchronisation.

#include "support/GameHarness.h"

#include "core/DynamicButton.h"
#include "core/Engine.h"
#include "core/Singleton.h"
#include "game/GameLvlController.h"
#include "game/QuestionController.h"
#include "platform/display/Button.h"
#include "platform/net/HttpClient.h"
#include "platform/net/UrlCodec.h"
#include "platform/web/RecordingBrowser.h"
#include "platform/web/ScriptedWebViewFactory.h"
#include "sync/InitialController.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <array>
#include <chrono>
#include <future>
#include <map>
#include <string>
#include <thread>

namespace tribolan::testing {

/// Records a test failure and answers false, for the flows below.
inline bool failed(const std::string& why) {
    ADD_FAILURE() << why;
    return false;
}

inline constexpr const char* kRegNum = "201400123";
inline constexpr const char* kPassword = "direito2014";

/// The three login buttons exist and react.
inline bool loginButtonsArmed(GameHarness& h) {
    for (const char* name :
         {"LoginScreen/btnFacebook", "LoginScreen/btnGPlus", "LoginScreen/btnLogin"}) {
        auto button = std::dynamic_pointer_cast<DynamicButton>(h.find(name));
        if (!button || !button->armed() || !button->visibleOnStage()) return false;
    }
    return true;
}

/// The login screen waits for the player.
inline bool loginShown(GameHarness& h) {
    return h.visible("LoginScreen") && loginButtonsArmed(h);
}

inline bool reachLogin(GameHarness& h) {
    return h.runUntil([&] { return loginShown(h); }, 60000);
}

inline bool menuShown(GameHarness& h) {
    return h.visible("InitialScreen");
}

/// The category screen is up, with its categories on the card.
inline bool categoryShown(GameHarness& h) {
    return h.visible("CategoryController/CategoryScreen") &&
           h.text("CategoryScreen/categoryName").find('\n') != std::string::npos;
}

/// An office level is up: the level controller with its screen.
inline bool levelShown(GameHarness& h, int level = 0) {
    for (int n = 1; n <= 3; ++n)
        if ((level == 0 || level == n) &&
            h.visible("GameLvlController/GameLvl" + std::to_string(n) + "Screen"))
            return true;
    return false;
}

/// The main menu is up and its synchronisation has ended (no lock taken).
inline bool menuIdle(GameHarness& h) {
    auto menu = InitialController::currentInstance();
    return menuShown(h) && menu && !menu->locks().anyTaken() && !h.visible("InitialScreen/loading");
}

inline bool waitMenuIdle(GameHarness& h) {
    return h.runUntil([&] { return menuIdle(h); }, 60000);
}

/// From the menu, a new game with a male intern, to the category screen.
inline bool playNewGame(GameHarness& h, const char* choice = "ChooseCharScreen/btMale") {
    if (!h.tap("InitialScreen/btNewGame")) return failed(h.lastError());
    if (!h.runUntil(
            [&] { return h.visible("ChooseCharScreen") || h.visible("InitialScreen/popUpN"); }))
        return failed("the new-game button led nowhere");
    if (h.visible("InitialScreen/popUpN") && !h.tap("InitialScreen/popUpN/btAccept"))
        return failed(h.lastError());
    if (!h.runUntil([&] { return h.visible("ChooseCharScreen"); }))
        return failed("no character choice");
    if (!h.tap(choice)) return failed(h.lastError());
    if (!h.runUntil([&] { return categoryShown(h); })) return failed("no category screen");
    return true;
}

/// From the main menu after a login: the menu's synchronisation, a new game with a male
/// intern, the category on the card, and level 1 on screen.
inline bool newGameToLevelOne(GameHarness& h) {
    if (!waitMenuIdle(h)) return failed("the menu did not finish its synchronisation");
    if (!playNewGame(h)) return false;
    if (!h.tap("CategoryScreen/categoryContainer")) return failed(h.lastError());
    return h.runUntil([&] { return levelShown(h, 1); }) || failed("no level 1");
}

/// The question controller of the level in play (nullptr outside a level).
inline QuestionController* levelCases() {
    Engine* shell = Engine::currentInstance();
    auto level =
        shell ? std::dynamic_pointer_cast<GameLvlController>(shell->currentView()) : nullptr;
    return level ? level->questionController() : nullptr;
}

/// The channel whose call shows on the level screen now (-1 when none shows).
inline int callShowing(GameHarness& h, const std::string& screen) {
    static constexpr std::array<const char*, 4> calls = {"doorCall", "emailCall", "phoneCall",
                                                         "managerCall"};
    for (int c = 0; c < 4; ++c)
        if (auto call = h.find(screen + "/" + calls[static_cast<size_t>(c)]);
            call && call->alpha > 0)
            return c;
    return -1;
}

/// Waits up to maxMs for a call on the level screen and taps its tap zone; false (the
/// reason recorded) when none came or the tap missed.
inline bool answerNextCall(GameHarness& h, const std::string& screen, int64_t maxMs = 30000) {
    static constexpr std::array<const char*, 4> sensors = {"doorQ", "emailQ", "phoneQ", "managerQ"};
    int channel = -1;
    if (!h.runUntil([&] { return (channel = callShowing(h, screen)) >= 0; }, maxMs))
        return failed("no call within " + std::to_string(maxMs) + " ms");
    return h.tap(screen + "/" + sensors[static_cast<size_t>(channel)]) || failed(h.lastError());
}

/// Opens the login box, types both fields and confirms; false with the reason logged.
inline bool submitUniversityLogin(GameHarness& h, const std::string& regNum,
                                  const std::string& password) {
    if (!h.tap("LoginScreen/btnLogin")) return failed(h.lastError());
    if (!h.type("LoginBox/inputName", regNum)) return failed(h.lastError());
    if (!h.type("LoginBox/inputPassword", password)) return failed(h.lastError());
    if (!h.tap("LoginBox/btnLogin")) return failed(h.lastError());
    return true;
}

inline bool universityLogin(GameHarness& h, const std::string& regNum = kRegNum,
                            const std::string& password = kPassword) {
    return reachLogin(h) && submitUniversityLogin(h, regNum, password) &&
           h.runUntil([&] { return menuShown(h); });
}

/// The query of an address as a map (values decoded).
inline std::map<std::string, std::string> queryOf(const std::string& url) {
    std::map<std::string, std::string> out;
    auto q = url.find('?');
    if (q == std::string::npos) return out;
    std::string query = url.substr(q + 1);
    if (auto hash = query.find('#'); hash != std::string::npos) query.resize(hash);
    for (const auto& [k, v] : UrlCodec::parseQueryString(query))
        out[k] = v;
    return out;
}

/// host:port and the path of an http address.
struct UrlParts {
    std::string origin; ///< "http://host:port"
    std::string target; ///< path and query
};

inline UrlParts splitUrl(const std::string& url) {
    const auto start = url.find("//");
    const auto slash = url.find('/', start == std::string::npos ? 0 : start + 2);
    if (slash == std::string::npos) return {url, "/"};
    return {url.substr(0, slash), url.substr(slash)};
}

/// Where the stand-in Facebook dialog sends the browser when the player answers it:
/// the login-success address with the token (allow) or an error (cancel) in the fragment.
inline std::string answerFacebookDialog(GameHarness& h, const std::string& dialogUrl,
                                        const std::string& action, const std::string& name,
                                        const std::string& email) {
    httplib::Client client(h.serverRoot());
    client.set_follow_location(false);
    // The browser first loads the dialog the game asked for.
    auto page = client.Get(splitUrl(dialogUrl).target);
    if (!page || page->status != 200) {
        ADD_FAILURE() << "the dialog refused the game's address " << dialogUrl;
        return "";
    }
    auto params = queryOf(dialogUrl);
    httplib::Params form{{"redirect_uri", params["redirect_uri"]},
                         {"client_id", params["client_id"]},
                         {"name", name},
                         {"email", email},
                         {"action", action}};
    auto reply = client.Post("/tribolan/fake/facebook/dialog/oauth", form);
    if (!reply || reply->status / 100 != 3) {
        ADD_FAILURE() << "the dialog did not redirect";
        return "";
    }
    return reply->get_header_value("Location");
}

/// A Facebook login through the scripted web view, ending on the main menu.
inline bool facebookLogin(GameHarness& h, const std::string& name = "Maria Clara Dias",
                          const std::string& email = "maria.dias@example.org") {
    if (!reachLogin(h)) return failed("no login screen");
    if (!h.tap("LoginScreen/btnFacebook")) return failed(h.lastError());
    auto view = h.webViews().last();
    if (!view) return failed("no web view");
    view->visitRequested();
    h.frames(1);
    const std::string location =
        answerFacebookDialog(h, view->lastRequestedURL(), "allow", name, email);
    if (location.empty()) return false;
    view->changeLocation(location);
    return h.runUntil([&] { return menuShown(h); });
}

/// What the player's browser does with the authorisation page the game opened: loads
/// it, answers the consent form, and follows the provider's redirect to the game's
/// loopback receiver. The last step runs on its own thread, since the receiver answers
/// only from the game's frames; the future holds the receiver's HTTP status.
struct GoogleConsent {
    std::string redirect;      ///< the provider's Location header
    std::future<int> callback; ///< the receiver's answer to the browser
};

inline GoogleConsent answerGoogleConsent(GameHarness& h, const std::string& authUrl,
                                         const std::string& action, const std::string& name,
                                         const std::string& email) {
    GoogleConsent out;
    httplib::Client client(h.serverRoot());
    client.set_follow_location(false);
    auto page = client.Get(splitUrl(authUrl).target);
    if (!page || page->status != 200) {
        ADD_FAILURE() << "the provider refused the game's authorisation address " << authUrl;
        return out;
    }
    httplib::Params form;
    for (const auto& [k, v] : queryOf(authUrl))
        form.emplace(k, v);
    form.emplace("name", name);
    form.emplace("email", email);
    form.emplace("action", action);
    auto reply = client.Post("/tribolan/fake/google/o/oauth2/auth", form);
    if (!reply || reply->status / 100 != 3) {
        ADD_FAILURE() << "the provider did not redirect";
        return out;
    }
    out.redirect = reply->get_header_value("Location");
    const UrlParts parts = splitUrl(out.redirect);
    out.callback = std::async(std::launch::async, [parts] {
        httplib::Client browser(parts.origin);
        browser.set_connection_timeout(std::chrono::seconds(5));
        browser.set_read_timeout(std::chrono::seconds(10));
        auto answer = browser.Get(parts.target);
        return answer ? answer->status : -1;
    });
    return out;
}

/// Runs frames until the browser's request to the receiver has been answered.
inline int finishGoogleRedirect(GameHarness& h, GoogleConsent& consent) {
    if (!consent.callback.valid()) return -1;
    // The browser's thread answers in real time, however many frames the game runs
    // meanwhile: the wait is bounded by the wall clock, not by game time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (consent.callback.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        if (std::chrono::steady_clock::now() > deadline) return -1;
        h.frames(1);
    }
    return consent.callback.get();
}

/// The server answered exactly `count` requests of the endpoint. The server writes its
/// line just after the reply has gone out, so a line still missing gets a few frames.
inline ::testing::AssertionResult requestsAre(GameHarness& h, const std::string& endpoint,
                                              int count) {
    h.runUntil([&] { return h.requestsTo(endpoint) >= count; }, 2000);
    const int got = h.requestsTo(endpoint);
    if (got == count) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << endpoint << " was asked " << got << " times, not " << count;
}

inline std::string buttonLabel(GameHarness& h, const std::string& path) {
    auto object = h.find(path);
    if (auto b = std::dynamic_pointer_cast<Button>(object)) return b->label();
    if (auto d = std::dynamic_pointer_cast<DynamicButton>(object)) return d->label();
    return "<" + path + " is no button>";
}

/// The one PLAYER row of the installation.
inline DbRow playerRow(GameHarness& h) {
    auto rows = h.query("SELECT * FROM PLAYER ORDER BY ID");
    if (!rows || rows->size() != 1) {
        ADD_FAILURE() << "expected one player row, found " << (rows ? rows->size() : 0);
        return {};
    }
    return rows->front();
}

} // namespace tribolan::testing
