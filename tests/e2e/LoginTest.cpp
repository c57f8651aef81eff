// The login screen against the reference server and its stand-in providers: the
// university login, the saved login, refused and empty logins, Facebook through the
// embedded web view and Google through the system browser with a loopback redirect.

#include "E2eFlows.h"

#include "platform/display/TextField.h"
#include "platform/log/TraceLog.h"
#include "sync/LoginController.h"

#include <filesystem>
#include <fstream>

namespace tribolan::testing {
namespace {

// Compared for equality with the popup's text in GoogleLoginTest, so the accents, the line break
// and the missing final full stop all count.
const std::string kNoGooglePlus =
    "Essa conta não é vinculada ao Google+.\nTente novamente com uma conta Google+";

bool errorBoxShown(GameHarness& h) {
    return h.visible("LoginErrorBox");
}

// --- university ---------------------------------------------------------------------

TEST(LoginTest, UniversityLoginWritesTheSaveFileAndShowsTheMenu) {
    // Walks one login from the box to the menu, with a pause in the middle: the request is held
    // back so that the screen can be looked at while the login waits for its answer.
    GameHarness h;
    ASSERT_TRUE(reachLogin(h));
    ASSERT_TRUE(h.tap("LoginScreen/btnLogin")) << h.lastError();
    // The cast gives null both when the path finds nothing and when it finds another type, so the
    // assertion has to come before the field is read.
    auto password = std::dynamic_pointer_cast<TextField>(h.find("LoginBox/inputPassword"));
    ASSERT_TRUE(password);
    EXPECT_TRUE(password->displayAsPassword);
    // Two buttons share the name btnLogin, and the path before it tells them apart: "Logar"
    // submits the box, while "SIA" on the screen behind opens it.
    EXPECT_EQ(buttonLabel(h, "LoginBox/btnLogin"), "Logar");
    EXPECT_EQ(buttonLabel(h, "LoginScreen/btnLogin"), "SIA");
    // While the box is up the other login buttons do not react.
    EXPECT_FALSE(
        std::dynamic_pointer_cast<DynamicButton>(h.find("LoginScreen/btnFacebook"))->armed());

    ASSERT_TRUE(h.type("LoginBox/inputName", kRegNum));
    ASSERT_TRUE(h.type("LoginBox/inputPassword", kPassword));
    // Has to come before the tap. Without the hold the answer could arrive within the frames that
    // follow, and the waiting state checked below would already be over.
    h.holdRequests("ValdoriaAuth");
    ASSERT_TRUE(h.tap("LoginBox/btnLogin")) << h.lastError();
    // While the server is asked, the box is gone, the overlay shows, the inputs are
    // emptied and the login buttons react again.
    h.frames(5);
    EXPECT_FALSE(h.visible("LoginBox"));
    EXPECT_TRUE(h.visible("LoginScreen/loading"));
    // The box is hidden by now but can still be reached by its path, so its emptied inputs can be
    // read. A registration or password left here would show when the box opens again.
    EXPECT_EQ(h.text("LoginBox/inputName"), "");
    EXPECT_EQ(h.text("LoginBox/inputPassword"), "");
    for (const char* name :
         {"LoginScreen/btnFacebook", "LoginScreen/btnGPlus", "LoginScreen/btnLogin"}) {
        auto button = std::dynamic_pointer_cast<DynamicButton>(h.find(name));
        ASSERT_TRUE(button) << name;
        EXPECT_TRUE(button->armed()) << name;
    }
    // Lets the held request go on. The menu cannot show before this, as it waits for the server's
    // answer.
    h.releaseRequests();
    ASSERT_TRUE(h.runUntil([&] { return menuShown(h); })) << "no main menu after the login";

    const DbRow row = playerRow(h);
    // The row's login type is 2 for the university; the Facebook and Google tests below expect 1
    // and 0.
    EXPECT_EQ(row.getInt("SOCIAL_NET_TYPE"), 2);
    EXPECT_GT(row.getInt("ID_EXT"), 0);
    // The save file holds the local row's ID as plain decimal text, not ID_EXT. The saved login
    // and the damaged file tests rest on this format.
    EXPECT_EQ(h.saveFileText(), std::to_string(row.getInt("ID")));
    EXPECT_EQ(h.state().playerId, row.getInt("ID"));
    EXPECT_EQ(h.state().playerIdExt, row.getInt("ID_EXT"));
    EXPECT_EQ(h.state().userName, "Ana Beatriz Souza");
    EXPECT_TRUE(requestsAre(h, "ValdoriaAuth", 1));
    // Asks for find and not visible: a screen that was merely hidden would still be found, so this
    // shows that it has left the tree.
    EXPECT_FALSE(h.find("LoginScreen")) << "the login screen stays behind the menu";
    EXPECT_FALSE(h.find("SplashScreen")) << "the splash stays behind the menu";
    EXPECT_FALSE(h.find("PopUpScore")) << "a login shows no statistics box";
}

// A saved login goes straight to the main menu, without a request and without the
// login screen ever being drawn, also when the server cannot be reached.
class SavedLoginTest : public ::testing::TestWithParam<bool> {};

// Logs in once to get a real save file, then restarts the game on the same data, with the server
// up or stopped depending on the parameter.
TEST_P(SavedLoginTest, SkipsTheLoginScreen) {
    const bool serverUp = GetParam();
    GameHarness h;
    ASSERT_TRUE(universityLogin(h));
    const std::string saved = h.saveFileText();
    const int playerId = h.state().playerId;
    // The menu settles first, so that stopping the server and restarting do not cut into what it
    // still does after the login.
    ASSERT_TRUE(waitMenuIdle(h));

    if (!serverUp) h.stopServer();
    h.restart();
    // Set inside the wait's condition, because a login screen that came up briefly would be gone
    // again once the menu shows, and a check after the wait would miss it.
    bool loginDrawn = false;
    ASSERT_TRUE(h.runUntil(
        [&] {
            if (h.visible("LoginScreen")) loginDrawn = true;
            return menuShown(h);
        },
        60000))
        << "no main menu with a saved login";
    EXPECT_FALSE(loginDrawn) << "the login screen was drawn before the menu";
    EXPECT_EQ(h.state().playerId, playerId);
    EXPECT_EQ(h.state().userName, "Ana Beatriz Souza");
    EXPECT_EQ(h.saveFileText(), saved);
    // The count runs on across the restart. The 1 is the login made at the top of the test, so the
    // saved login has added no request of its own.
    EXPECT_TRUE(requestsAre(h, "ValdoriaAuth", 1));
    EXPECT_FALSE(h.find("PopUpScore")) << "the saved-login route shows no statistics box";
    EXPECT_FALSE(h.state().firstTimePopUp)
        << "the saved-login route went to the menu as the login's event, not as a direct route";
    // The new-day rule ran at the start: the day's counter starts from a stored time.
    EXPECT_FALSE(playerRow(h).isNull("LAST_ACTIVE"));
    // The menu shows in both cases. With the server stopped it must also come to show its sync
    // error, which may take longer than the menu itself, hence a second wait.
    if (!serverUp) {
        EXPECT_TRUE(h.runUntil([&] { return h.visible("InitialScreen/syncError"); }))
            << "offline, the menu offers no way on";
    }
}

// The generator turns the flag into a readable test name; without it the two cases would be told
// apart by index alone.
INSTANTIATE_TEST_SUITE_P(Server, SavedLoginTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "ServerUp" : "ServerDown"; });

// The new-day rule at a saved-login start, on the real database: only clock times
// count, and the early morning belongs to the day before.
struct NewDayCase {
    // Serves twice: as the suffix of the test's name, where GoogleTest takes letters, digits and
    // underscores, and as the text PrintTo writes.
    const char* name;
    // Written to LAST_ACTIVE before the restart; the rule measures from it to the clock's time at
    // the start.
    DateTime lastReset;
    DateTime now;
    bool resets;
};

// GoogleTest finds this by argument lookup, so it must stay in the struct's namespace. Without it
// a failing case would be printed as raw bytes.
void PrintTo(const NewDayCase& c, std::ostream* os) {
    *os << c.name;
}

class SavedLoginNewDayTest : public ::testing::TestWithParam<NewDayCase> {};

// Plants a last active time and a count of 7 in the player's row, restarts with the clock set to
// the case's time, then reads both back from the row and the count from the game's state.
TEST_P(SavedLoginNewDayTest, ResetsTheDailyCountOnlyOnANewDay) {
    const NewDayCase c = GetParam();
    GameHarness h;
    ASSERT_TRUE(universityLogin(h));
    ASSERT_TRUE(waitMenuIdle(h));
    // Seven is written because a fresh count of 0 could not be told from one that was reset.
    h.query("UPDATE PLAYER SET LAST_ACTIVE = ?, DAILY_QUESTIONS = 7",
            {dbText(c.lastReset.toIsoString())});
    // Proves that the update reached the row. If it had not, the cases that expect a reset could
    // pass without any reset.
    ASSERT_EQ(playerRow(h).getInt("DAILY_QUESTIONS"), 7);
    h.restart();
    // The order matters: the restart comes first so that the clock being set is the new run's, and
    // the rule reads it once the splash is over.
    h.app().virtualClock()->setLocalNow(c.now); // before the splash has ended
    ASSERT_TRUE(h.runUntil([&] { return menuShown(h); }));

    const DbRow row = playerRow(h);
    const auto stored = row.getDate("LAST_ACTIVE");
    ASSERT_TRUE(stored);
    if (c.resets) {
        EXPECT_EQ(row.getInt("DAILY_QUESTIONS"), 0);
        EXPECT_EQ(h.state().questionCount, 0);
        // Hour, minute and day are compared but not the seconds, since a little time may pass
        // between setting the clock and storing the value.
        EXPECT_EQ(stored->hour, c.now.hour);
        EXPECT_EQ(stored->minute, c.now.minute);
        EXPECT_EQ(stored->day, c.now.day);
    } else {
        EXPECT_EQ(row.getInt("DAILY_QUESTIONS"), 7);
        EXPECT_EQ(h.state().questionCount, 7);
        // Without a reset the stored time must stay exactly as planted, seconds included. Were it
        // moved forward at each start, a player who starts the game often would push the next
        // reset ever further away.
        EXPECT_EQ(*stored, c.lastReset);
    }
}

// The pairs sit close to a gap of eight hours. From 9:30 to 17:30 is 480 minutes and resets, to
// 17:29 is 479 and does not. Across midnight, 22:00 to 6:00 is again 480 and resets, while 23:10
// to 7:05 is 475 and keeps the count although the date has changed.
INSTANTIATE_TEST_SUITE_P(
    Times, SavedLoginNewDayTest,
    ::testing::Values(
        NewDayCase{"EightHoursLater", {2026, 3, 2, 9, 30, 0}, {2026, 3, 2, 17, 30, 0}, true},
        NewDayCase{"AMinuteShort", {2026, 3, 2, 9, 30, 0}, {2026, 3, 2, 17, 29, 0}, false},
        NewDayCase{"EarlyNextMorning", {2026, 3, 2, 22, 0, 0}, {2026, 3, 3, 6, 0, 0}, true},
        NewDayCase{
            "NextMorningBeforeEight", {2026, 3, 2, 23, 10, 0}, {2026, 3, 3, 7, 5, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Logging in again with the same account adds a second PLAYER row, yet the game must go on with
// the first one, where the progress made so far is stored.
TEST(LoginTest, SecondLoginAfterLosingTheSaveFileKeepsTheOlderRow) {
    GameHarness h;
    ASSERT_TRUE(universityLogin(h));
    const std::string first = h.saveFileText();
    // Only the save file goes; the database keeps its player row, which is what the second login
    // then meets.
    std::filesystem::remove(h.dataDir() / "save" / "id_.txt");
    h.restart();
    ASSERT_TRUE(universityLogin(h)) << "a lost save file did not lead to the login";
    // Sorted by ID, so the front row is the older of the two.
    auto rows = h.query("SELECT ID FROM PLAYER ORDER BY ID");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    // Equal to the text from before the loss: the new login wrote the older row's ID back and not
    // that of the row it had just added.
    EXPECT_EQ(h.saveFileText(), first);
    EXPECT_EQ(h.saveFileText(), std::to_string(rows->front().getInt("ID")));
    EXPECT_EQ(h.state().playerId, rows->front().getInt("ID"));
}

TEST(LoginTest, AnEmptySaveFileShowsTheLoginScreen) {
    GameHarness h;
    ASSERT_TRUE(reachLogin(h));
    // No login has been made in this run, so the save folder may not exist yet, and opening the
    // file in a missing folder would create nothing.
    std::filesystem::create_directories(h.dataDir() / "save");
    { std::ofstream(h.dataDir() / "save" / "id_.txt"); }
    // The stream above is closed at the end of its braces, so an empty file lies on the disk
    // before the game starts again and looks for it.
    h.restart();
    ASSERT_TRUE(reachLogin(h)) << "an empty save file skipped the login";
    EXPECT_FALSE(menuShown(h));
}

// A damaged save file, or one that names no player row, is no saved login: the login
// shows (not the menu as player 0, tied to no account), the file is left as it is, and
// the next good login replaces it.
struct DamagedSaveCase {
    const char* name;
    // A std::string and not a C string, because one of the contents has a zero byte in the middle
    // and would be cut off there.
    std::string content;
};

void PrintTo(const DamagedSaveCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedSaveFileTest : public ::testing::TestWithParam<DamagedSaveCase> {};

// Starts from a good login so that a valid player row exists. What stops the saved login is then
// the file's content alone and not an empty database.
TEST_P(DamagedSaveFileTest, ShowsTheLoginAndTheNextLoginReplacesIt) {
    GameHarness h;
    ASSERT_TRUE(universityLogin(h));
    ASSERT_TRUE(waitMenuIdle(h));
    // Kept from before the damage: the login at the end must bring back this same ID.
    const std::string good = h.saveFileText();
    { std::ofstream(h.dataDir() / "save" / "id_.txt", std::ios::binary) << GetParam().content; }

    h.restart();
    ASSERT_TRUE(reachLogin(h)) << "a save file naming no player skipped the login";
    EXPECT_FALSE(menuShown(h));
    // Compared before the next login, as that login overwrites the file.
    EXPECT_EQ(h.saveFileText(), GetParam().content) << "the file was changed";

    ASSERT_TRUE(submitUniversityLogin(h, kRegNum, kPassword));
    ASSERT_TRUE(h.runUntil([&] { return menuShown(h); }));
    EXPECT_EQ(h.saveFileText(), good) << "the login names the account's older row";
    EXPECT_EQ(std::to_string(h.state().playerId), good);
}

// Each content fails in its own way. "1abc" begins like a usable ID, so a reader that stops at the
// first letter would accept it; the twenty nines are too large even for an unsigned 64-bit number;
// 777 is a well formed ID, but no row carries it. The byte case passes its length, 4, because the
// string would otherwise end at its zero byte.
INSTANTIATE_TEST_SUITE_P(
    Contents, DamagedSaveFileTest,
    ::testing::Values(DamagedSaveCase{"Bytes", std::string("\x01\xfe\0\x7f", 4)},
                      DamagedSaveCase{"Letters", "abc"}, DamagedSaveCase{"Negative", "-1"},
                      DamagedSaveCase{"Zero", "0"}, DamagedSaveCase{"Huge", "99999999999999999999"},
                      DamagedSaveCase{"DigitsThenText", "1abc"},
                      DamagedSaveCase{"NoSuchPlayer", "777"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedLogin {
    const char* name;
    const char* regNum;
    const char* password;
    bool sent; ///< the server is asked at all
};

void PrintTo(const RefusedLogin& c, std::ostream* os) {
    *os << c.name;
}

class RefusedLoginTest : public ::testing::TestWithParam<RefusedLogin> {};

// Covers refusals by the server and refusals made in the game before anything is sent. Both must
// end in the same error box and leave the screen ready for another try.
TEST_P(RefusedLoginTest, ShowsTheErrorBoxAndLetsThePlayerTryAgain) {
    const RefusedLogin c = GetParam();
    GameHarness h;
    ASSERT_TRUE(reachLogin(h));
    ASSERT_TRUE(submitUniversityLogin(h, c.regNum, c.password));
    ASSERT_TRUE(h.runUntil([&] { return errorBoxShown(h); })) << "no error box";
    // An empty field is caught in the game, so the count stays at 0; a wrong password or an
    // unknown registration costs one request.
    EXPECT_TRUE(requestsAre(h, "ValdoriaAuth", c.sent ? 1 : 0));
    // No request may still be under way behind the box, or a late answer could change the screen
    // while the player reads the error.
    EXPECT_EQ(h.app().http().inFlight(), 0);
    EXPECT_FALSE(h.visible("LoginBox"));
    EXPECT_FALSE(menuShown(h));
    EXPECT_EQ(buttonLabel(h, "LoginErrorBox/btnOk"), "Ok");
    EXPECT_TRUE(h.saveFileText().empty());

    ASSERT_TRUE(h.tap("LoginErrorBox/btnOk")) << h.lastError();
    EXPECT_FALSE(errorBoxShown(h));
    EXPECT_FALSE(h.visible("LoginScreen/loading"));
    EXPECT_TRUE(loginButtonsArmed(h));

    // The player corrects the login.
    ASSERT_TRUE(submitUniversityLogin(h, kRegNum, kPassword));
    ASSERT_TRUE(h.runUntil([&] { return menuShown(h); })) << "no menu after a corrected login";
    // The count covers both tries: 1 + 1 = 2 when the refused one was sent, 0 + 1 = 1 when it was
    // stopped in the game.
    EXPECT_TRUE(requestsAre(h, "ValdoriaAuth", c.sent ? 2 : 1));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedLoginTest,
    ::testing::Values(RefusedLogin{"WrongPassword", kRegNum, "direito2015", true},
                      RefusedLogin{"UnknownRegistration", "209999999", kPassword, true},
                      RefusedLogin{"EmptyRegistration", "", kPassword, false},
                      RefusedLogin{"EmptyPassword", kRegNum, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Facebook -------------------------------------------------------------------------

TEST(LoginTest, FacebookLoginTakesTheTokenFromTheDialogsRedirect) {
    GameHarness h;
    ASSERT_TRUE(reachLogin(h));
    ASSERT_TRUE(h.tap("LoginScreen/btnFacebook")) << h.lastError();
    // Holding the view here keeps it alive after the login has let go of it, so that isDisposed
    // can still be asked at the end.
    auto view = h.webViews().last();
    ASSERT_TRUE(view) << "no web view for the dialog";
    const std::string host = h.serverUrl() + "/fake/facebook";
    const std::string success = host + "/connect/login_success.html";
    // The whole address is compared, so the order of the parameters counts too. The redirect
    // address is encoded because it is itself a value within a query.
    EXPECT_EQ(view->lastRequestedURL(),
              host +
                  "/dialog/oauth?client_id=123456789012345&display=touch&response_type=token"
                  "&scope=public_profile,email&redirect_uri=" +
                  UrlCodec::encodeURIComponent(success));
    EXPECT_EQ(view->viewport().x, LoginController::kWebViewX);
    EXPECT_EQ(view->viewport().width, LoginController::kWebViewW);
    EXPECT_EQ(view->viewport().height, LoginController::kWebViewH);
    EXPECT_TRUE(view->isFocused());
    EXPECT_TRUE(h.visible("LoginScreen/loading"));
    EXPECT_FALSE(loginButtonsArmed(h));

    // The dialog's page arrives: the view goes on the stage, reloads once, and the close
    // button replaces the waiting overlay.
    view->visitRequested();
    h.frames(1);
    EXPECT_TRUE(view->isShown());
    // A page that reloaded on every load would never come to rest, so the count is checked here
    // and again after the reload's own load has ended.
    EXPECT_EQ(view->count("reload"), 1);
    EXPECT_TRUE(h.visible("LoginScreen/closeWebView"));
    EXPECT_FALSE(h.visible("LoginScreen/loading"));
    view->finishLoad(); // the reload's own load does not reload again
    EXPECT_EQ(view->count("reload"), 1);

    // Plays the player's answer to the dialog and gives back the address the provider redirects
    // to. The view does not go there until changeLocation is called below.
    const std::string location = answerFacebookDialog(h, view->lastRequestedURL(), "allow",
                                                      "Maria Clara Dias", "maria.dias@example.org");
    // Searching backwards from position 0 can match at the start alone, so this tests for a
    // prefix. The token follows the '#', in the fragment.
    ASSERT_EQ(location.rfind(success + "#access_token=", 0), 0u) << location;
    const std::string token = UrlCodec::find(
        UrlCodec::parseQueryString(location.substr(location.find('#') + 1)), "access_token");
    ASSERT_FALSE(token.empty());
    // Begins before the view is given the address with the token, so the whole handling of the
    // token falls within the capture.
    TraceLog::startCapture();
    view->changeLocation(location);
    ASSERT_TRUE(h.runUntil([&] { return menuShown(h); })) << "no menu after the Facebook login";

    EXPECT_TRUE(view->isDisposed());
    const DbRow row = playerRow(h);
    EXPECT_EQ(row.getInt("SOCIAL_NET_TYPE"), 1);
    EXPECT_EQ(row.getText("NAME"), "Maria Clara Dias");
    EXPECT_EQ(row.getText("EMAIL"), "maria.dias@example.org");
    EXPECT_FALSE(row.getText("ID_SOCIAL_NET").empty());
    // The university login has a positive ID_EXT by the time its menu shows; here it is still -1.
    // The sign-up request to the server is waited for separately below, as the menu does not
    // depend on it.
    EXPECT_EQ(row.getInt("ID_EXT"), -1);
    EXPECT_EQ(h.saveFileText(), std::to_string(row.getInt("ID")));
    EXPECT_EQ(h.state().userName, "Maria Clara Dias");
    // The Graph call used the token; the server is told of it too.
    EXPECT_TRUE(h.runUntil([&] { return h.requestsTo("FacebookSignUp") == 1; }));
    EXPECT_TRUE(requestsAre(h, "me", 1));
    EXPECT_FALSE(TraceLog::capturedContains(token)) << "the access token reached the trace log";
    TraceLog::stopCapture();
}

// After a social login that did not happen, every login button starts its own login.
void expectEveryLoginButtonWorks(GameHarness& h) {
    // Counts are taken first and compared as differences, since the caller has already opened
    // views or pages of its own. Each login is closed before the next starts, because the buttons
    // are disarmed while one is under way. The university box comes last, as it is left open.
    const size_t views = h.webViews().created().size();
    ASSERT_TRUE(h.tap("LoginScreen/btnFacebook")) << h.lastError();
    ASSERT_EQ(h.webViews().created().size(), views + 1) << "Facebook opened no dialog";
    h.webViews().last()->visitRequested(); // the close button comes with the page
    h.frames(1);
    ASSERT_TRUE(h.tap("LoginScreen/closeWebView")) << h.lastError();
    EXPECT_TRUE(h.webViews().last()->isDisposed());

    const size_t opened = h.browser().opened().size();
    ASSERT_TRUE(h.tap("LoginScreen/btnGPlus")) << h.lastError();
    EXPECT_EQ(h.browser().opened().size(), opened + 1) << "Google opened no page";
    // Google's login runs in the system browser, so there is no view to dispose of; the close
    // button is what ends it and arms the buttons again.
    ASSERT_TRUE(h.tap("LoginScreen/closeWebView")) << h.lastError();

    ASSERT_TRUE(loginButtonsArmed(h));
    ASSERT_TRUE(h.tap("LoginScreen/btnLogin")) << h.lastError();
    EXPECT_TRUE(h.visible("LoginBox")) << "SIA opened no login box";
}

// A Facebook login that brings no user: the player cancelled the dialog (an error in
// the fragment, no token), or the Graph refuses the token.
struct FacebookFailure {
    const char* name;
    bool cancelled; ///< else a token the Graph does not know
    // A cancelled dialog brings no token, so there is nothing to ask the Graph about: 0 calls. A
    // token it does not know is found out by asking: 1 call.
    int graphCalls; ///< how often the Graph is asked
};

void PrintTo(const FacebookFailure& c, std::ostream* os) {
    *os << c.name;
}

class FacebookFailureTest : public ::testing::TestWithParam<FacebookFailure> {};

// Both failures reach the game the same way, through the fragment of the redirect address, and
// must leave no player row, no save file and no sign-up behind.
TEST_P(FacebookFailureTest, ShowsTheErrorBoxAndLeavesTheButtonsUsable) {
    const FacebookFailure c = GetParam();
    GameHarness h;
    ASSERT_TRUE(reachLogin(h));
    ASSERT_TRUE(h.tap("LoginScreen/btnFacebook")) << h.lastError();
    auto view = h.webViews().last();
    ASSERT_TRUE(view);
    view->visitRequested();
    h.frames(1);
    std::string location;
    if (c.cancelled) {
        location = answerFacebookDialog(h, view->lastRequestedURL(), "cancel", "", "");
        ASSERT_NE(location.find("#error=access_denied"), std::string::npos) << location;
    } else {
        // Builds the redirect by hand from the dialog's own redirect_uri, so the game takes it for
        // a finished login and goes on to the Graph with a token that was never issued.
        location = queryOf(view->lastRequestedURL())["redirect_uri"] +
                   "#access_token=forged-token&expires_in=3600";
    }
    view->changeLocation(location);
    ASSERT_TRUE(h.runUntil([&] { return errorBoxShown(h); })) << "no error box";
    EXPECT_TRUE(view->isDisposed());
    EXPECT_TRUE(requestsAre(h, "me", c.graphCalls));
    EXPECT_TRUE(requestsAre(h, "FacebookSignUp", 0));
    // Relies on a query that finds no rows giving a result that tests false.
    EXPECT_FALSE(h.query("SELECT ID FROM PLAYER")) << "a player row without a login";
    EXPECT_TRUE(h.saveFileText().empty());

    ASSERT_TRUE(h.tap("LoginErrorBox/btnOk")) << h.lastError();
    EXPECT_FALSE(errorBoxShown(h));
    EXPECT_FALSE(h.visible("LoginScreen/loading"));
    expectEveryLoginButtonWorks(h);
}

INSTANTIATE_TEST_SUITE_P(Failures, FacebookFailureTest,
                         ::testing::Values(FacebookFailure{"CancelledDialog", true, 0},
                                           FacebookFailure{"TokenRefusedByGraph", false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A page that cannot be loaded is told apart from a refused login: it brings the connection popup
// and not the login error box. The view is disposed of at once, without waiting for the player's
// Ok.
TEST(LoginTest, WebViewLoadingErrorShowsTheConnectionPopup) {
    GameHarness h;
    ASSERT_TRUE(reachLogin(h));
    ASSERT_TRUE(h.tap("LoginScreen/btnFacebook")) << h.lastError();
    auto view = h.webViews().last();
    ASSERT_TRUE(view);
    view->fail("net::ERR_NAME_NOT_RESOLVED");
    h.frames(1);
    EXPECT_TRUE(h.visible("PopUpInternet"));
    EXPECT_EQ(buttonLabel(h, "PopUpInternet/btOk"), "Ok");
    EXPECT_TRUE(view->isDisposed());
    EXPECT_FALSE(h.visible("LoginScreen/loading"));
    ASSERT_TRUE(h.tap("PopUpInternet/btOk")) << h.lastError();
    EXPECT_FALSE(h.find("PopUpInternet"));
    expectEveryLoginButtonWorks(h);
}

// --- Google ---------------------------------------------------------------------------

struct GoogleCase {
    const char* name;
    const char* profileName; ///< "" is an account without a Google+ profile
    bool reachesMenu;
};

void PrintTo(const GoogleCase& c, std::ostream* os) {
    *os << c.name;
}

class GoogleLoginTest : public ::testing::TestWithParam<GoogleCase> {};

// Follows the code grant from the button to the browser, through the consent and back to the
// address the game listens on, and then parts into the menu or the popup, depending on the
// profile.
TEST_P(GoogleLoginTest, CompletesTheGrantInTheBrowser) {
    const GoogleCase c = GetParam();
    GameHarness h;
    ASSERT_TRUE(reachLogin(h));
    // Begins before the tap so that the making of the authorisation address is captured as well as
    // the exchange of the code.
    TraceLog::startCapture();
    ASSERT_TRUE(h.tap("LoginScreen/btnGPlus")) << h.lastError();
    ASSERT_EQ(h.browser().opened().size(), 1u) << "no authorisation page opened";
    const std::string authUrl = h.browser().opened().front();
    const std::string endpoint = h.serverUrl() + "/fake/google/o/oauth2/auth?";
    ASSERT_EQ(authUrl.rfind(endpoint, 0), 0u) << authUrl;
    auto params = queryOf(authUrl);
    EXPECT_EQ(params["client_id"], "tribolan-local");
    EXPECT_EQ(params["response_type"], "code");
    // With S256 the address carries a hash of the verifier and not the verifier itself, so someone
    // who sees the address cannot redeem the code with it.
    EXPECT_EQ(params["code_challenge_method"], "S256");
    // Only the start is compared, as the port that follows is not fixed by the test.
    EXPECT_EQ(params["redirect_uri"].rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_NE(params["scope"].find("/auth/plus.profile.emails.read"), std::string::npos);
    EXPECT_EQ(authUrl.find("tribolan-local-secret"), std::string::npos)
        << "the secret is in the URL";
    EXPECT_TRUE(h.visible("LoginScreen/closeWebView"));
    EXPECT_FALSE(loginButtonsArmed(h));

    GoogleConsent consent =
        answerGoogleConsent(h, authUrl, "allow", c.profileName, "joao.lima@example.org");
    // The answer must come back to the very address the game sent, port included, or its listener
    // would not receive it.
    ASSERT_EQ(consent.redirect.rfind(params["redirect_uri"] + "?code=", 0), 0u) << consent.redirect;
    // The status of the page the browser gets at the end. It is 200 for an account without a
    // profile too, since that is found out only after the redirect.
    EXPECT_EQ(finishGoogleRedirect(h, consent), 200);

    if (c.reachesMenu) {
        ASSERT_TRUE(h.runUntil([&] { return menuShown(h); })) << "no menu after the Google login";
        const DbRow row = playerRow(h);
        EXPECT_EQ(row.getInt("SOCIAL_NET_TYPE"), 0);
        EXPECT_EQ(row.getText("NAME"), c.profileName);
        EXPECT_EQ(row.getText("EMAIL"), "joao.lima@example.org");
        EXPECT_FALSE(row.getText("ID_SOCIAL_NET").empty());
        EXPECT_EQ(h.saveFileText(), std::to_string(row.getInt("ID")));
    } else {
        ASSERT_TRUE(h.runUntil([&] { return h.visible("PopUpInternet"); })) << "no popup";
        EXPECT_EQ(h.text("PopUpInternet/text"), kNoGooglePlus);
        EXPECT_TRUE(h.saveFileText().empty());
        EXPECT_FALSE(h.visible("LoginScreen/closeWebView"));
        ASSERT_TRUE(h.tap("PopUpInternet/btOk")) << h.lastError();
        EXPECT_FALSE(h.find("PopUpInternet"));
        EXPECT_TRUE(loginButtonsArmed(h));
    }
    // One request in both cases: a missing profile neither skips the sign-up call nor repeats it.
    EXPECT_TRUE(requestsAre(h, "GoogleSignUpExtendedInfo", 1));
    const std::string code = queryOf(consent.redirect)["code"];
    // Checked before the log is searched, because a search for an empty code would say nothing
    // about the real one.
    ASSERT_FALSE(code.empty());
    EXPECT_FALSE(TraceLog::capturedContains(code)) << "the code reached the trace log";
    EXPECT_FALSE(TraceLog::capturedContains("tribolan-local-secret"))
        << "the client secret reached the trace log";
    TraceLog::stopCapture();
}

INSTANTIATE_TEST_SUITE_P(Profiles, GoogleLoginTest,
                         ::testing::Values(GoogleCase{"WithProfile", "João Pedro Lima", true},
                                           GoogleCase{"WithoutGooglePlus", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The popup of an account without Google+ asks the player to try again, and the login
// buttons work while it is up. The next login takes it away: were it left, its button
// would hide the close button of the login under way.
TEST(LoginTest, TryingGoogleAgainTakesThePopupAwayAndKeepsTheCloseButton) {
    // Uses an account without a profile to bring up the popup and then starts a second login
    // without pressing its Ok.
    GameHarness h;
    ASSERT_TRUE(reachLogin(h));
    ASSERT_TRUE(h.tap("LoginScreen/btnGPlus")) << h.lastError();
    ASSERT_EQ(h.browser().opened().size(), 1u);
    GoogleConsent consent =
        answerGoogleConsent(h, h.browser().opened().front(), "allow", "", "sem.perfil@example.org");
    EXPECT_EQ(finishGoogleRedirect(h, consent), 200);
    ASSERT_TRUE(h.runUntil([&] { return h.visible("PopUpInternet"); }));
    // The popup does not lock the screen the way a login under way does, which is what makes the
    // next tap possible.
    ASSERT_TRUE(loginButtonsArmed(h));

    ASSERT_TRUE(h.tap("LoginScreen/btnGPlus")) << h.lastError();
    EXPECT_EQ(h.browser().opened().size(), 2u);
    // Were the popup still up, the player would close it now.
    if (h.find("PopUpInternet")) {
        ASSERT_TRUE(h.tap("PopUpInternet/btOk")) << h.lastError();
    }
    // The tap fails if something lies over the button, so this also shows that the popup no longer
    // covers it.
    ASSERT_TRUE(h.tap("LoginScreen/closeWebView"))
        << "no way to end the login under way: " << h.lastError();
    EXPECT_TRUE(loginButtonsArmed(h));
}

// A refusal in the browser is not treated as an error: the game keeps waiting, with its close
// button up, and shows no box. The player ends the login by hand.
TEST(LoginTest, RefusedGoogleConsentChangesNothingUntilThePlayerCloses) {
    GameHarness h;
    ASSERT_TRUE(reachLogin(h));
    ASSERT_TRUE(h.tap("LoginScreen/btnGPlus")) << h.lastError();
    ASSERT_EQ(h.browser().opened().size(), 1u);
    GoogleConsent consent = answerGoogleConsent(h, h.browser().opened().front(), "deny", "", "");
    ASSERT_NE(consent.redirect.find("error=access_denied"), std::string::npos) << consent.redirect;
    EXPECT_EQ(finishGoogleRedirect(h, consent), 200);
    // Gives a popup or an error box a second of game time to appear, so that the checks for their
    // absence mean something.
    h.advance(1000);
    EXPECT_TRUE(h.visible("LoginScreen/closeWebView"));
    EXPECT_FALSE(h.find("PopUpInternet"));
    EXPECT_FALSE(errorBoxShown(h));
    // The refusal carries no code, so there is nothing to exchange and the token endpoint must not
    // be asked.
    EXPECT_TRUE(requestsAre(h, "token", 0));

    ASSERT_TRUE(h.tap("LoginScreen/closeWebView")) << h.lastError();
    EXPECT_FALSE(h.visible("LoginScreen/closeWebView"));
    EXPECT_FALSE(h.visible("LoginScreen/loading"));
    expectEveryLoginButtonWorks(h);
}

} // namespace
} // namespace tribolan::testing
