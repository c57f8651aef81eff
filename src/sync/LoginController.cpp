/*
 * Finds out who is playing and hands that player to the session: a saved id that still names a
 * player row goes straight to the menu, otherwise the login screen offers Facebook, Google and the
 * university form. Each way ends in a server reply, which becomes a local player row and reaches
 * saveFile(), where the id is written and the menu requested. The login buttons are silenced while
 * one way is open and armed again by closeWebView() or the error box's Ok. Server replies arrive
 * later, while LocalQueries calls back before it returns, so the steps around each differ.
 */
#include "sync/LoginController.h"

#include "core/Constants.h"
#include "core/DialogKeys.h"
#include "core/Engine.h"
#include "core/Popups.h"
#include "core/Singleton.h"
#include "core/SoundSystem.h"
#include "platform/display/Clip.h"
#include "platform/layout/LayoutLibrary.h"
#include "platform/layout/LayoutRequirements.h"
#include "platform/log/CallLogged.h"
#include "platform/log/TraceLog.h"
#include "platform/net/LoopbackRedirectReceiver.h"
#include "platform/net/OAuthCodeGrant.h"
#include "platform/settings/AppSettings.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/web/Browser.h"
#include "platform/web/WebViewFactory.h"
#include "sync/JsonFields.h"
#include "sync/LocalQueries.h"
#include "sync/SaveFile.h"
#include "sync/ServerEndpoints.h"
#include "sync/WebServiceTransport.h"

#include <nlohmann/json.hpp>

namespace tribolan {
namespace {

// The array exists for the calls in its initialisers; the bools are not read, and the constructor
// mentions it so that it counts as used. The piece names are the same strings that the lookups
// below pass, so a renamed piece has to change in both places.
const bool kDeclared[] = {
    LayoutRequirements::declare(
        "LoginScreen", {"btnFacebook", "btnGPlus", "btnLogin", "closeWebView", "loading", "sinal"}),
    LayoutRequirements::declare("LoginBox", {"inputName", "inputPassword", "btnLogin"}),
    LayoutRequirements::declare("LoginErrorBox", {"btnOk"}),
    LayoutRequirements::declare("PopUpInternet", {"text", "btOk"}),
};

// A known key is read with the default listed for it, any other key with an empty default. Without
// a settings service the answer is empty even for a known key, as the list is not consulted.
std::string setting(const Engine& engine, std::string_view key) {
    AppSettings* settings = engine.services().settings;
    if (!settings) return "";
    for (const auto& known : SettingsKeys::known)
        if (known.key == key) return settings->getString(key, known.defaultValue);
    return settings->getString(key, "");
}

// Lets a path starting with "/" be appended without doubling the slash: "host//" becomes "host",
// and "/" becomes empty. The Facebook login compares addresses by prefix, so a doubled slash would
// keep its success page from being recognised.
std::string trimSlash(std::string s) {
    while (!s.empty() && s.back() == '/')
        s.pop_back();
    return s;
}

} // namespace

// The controller is named and owned by a shared_ptr before start() builds the screen; inside the
// constructor no shared_ptr would own it yet.
std::shared_ptr<LoginController> LoginController::create(Engine& engine) {
    std::shared_ptr<LoginController> controller(new LoginController(engine));
    controller->name = "LoginController";
    controller->className = "LoginController";
    controller->start();
    return controller;
}

LoginController::LoginController(Engine& engine) : ScreenController(engine) {
    (void)kDeclared;
}

// Covers a controller destroyed without dispose(). After dispose() or closeWebView() the pointer
// is null, so the view is not disposed of twice.
LoginController::~LoginController() {
    if (webView_) webView_->dispose();
}

void LoginController::start() {
    LayoutLibrary* layouts = engine().services().layouts;
    if (layouts) {
        screen_ = std::dynamic_pointer_cast<Container>(layouts->create("LoginScreen"));
        loginBox_ = std::dynamic_pointer_cast<Container>(layouts->create("LoginBox"));
        errorBox_ = std::dynamic_pointer_cast<Container>(layouts->create("LoginErrorBox"));
    }
    // Nothing below works without the screen, so start() ends before the save file is read:
    // neither the login nor the menu comes up.
    if (!screen_) {
        TraceLog::write("Login: no LoginScreen layout");
        return;
    }
    addChild(screen_);
    closeWebView_ = screen_->findDescendant("closeWebView");
    loading_ = screen_->findDescendant("loading");
    if (closeWebView_) closeWebView_->visible = false;
    btnFacebook_ = Popups::piece<DynamicButton>(*screen_, "btnFacebook");
    btnGPlus_ = Popups::piece<DynamicButton>(*screen_, "btnGPlus");
    btnLogin_ = Popups::piece<DynamicButton>(*screen_, "btnLogin");
    if (btnFacebook_) btnFacebook_->setLabel("Facebook");
    if (btnGPlus_) btnGPlus_->setLabel("Conta Google");
    if (btnLogin_) btnLogin_->setLabel("SIA");
    callLogged(
        [&] {
            WebServiceTransport::updateConnectivityAnim(
                std::dynamic_pointer_cast<Clip>(screen_->findDescendant("sinal")));
        },
        "Sinal Error");
    // The two boxes are created once and kept hidden, outside the display tree; raiseModal() adds
    // them when they are first shown.
    if (loginBox_) {
        loginBox_->visible = false;
        btnConfirm_ = Popups::piece<DynamicButton>(*loginBox_, "btnLogin");
        if (auto password = Popups::piece<TextField>(*loginBox_, "inputPassword"))
            password->displayAsPassword = true;
    }
    if (errorBox_) {
        errorBox_->visible = false;
        btnErrorOk_ = Popups::piece<DynamicButton>(*errorBox_, "btnOk");
    }
    if (loading_) loading_->visible = false;
    SoundSystem::setupOn(screen_, {737, 80}, SoundSystem::kHomeMusic);

    // A save file that names no player row (damaged, or from another database) counts as
    // none: the login shows, and the file stays for the next good login to replace.
    const std::string saved = SaveFile(engine().services().dataDir).read();
    const std::optional<int> savedId = SaveFile::parseId(saved);
    DbResult player;
    // The lambda may fill a local variable by reference because LocalQueries calls back before it
    // returns. A failed statement calls nothing, which leaves player unset and leads to the login
    // like an unknown id.
    if (savedId)
        LocalQueries::fetchPlayerInfo2(*savedId, [&player](const DbResult& r) { player = r; });
    if (!player || player->empty()) {
        if (!saved.empty()) TraceLog::write("Login: the save file names no player");
        armLoginButtons();
        return;
    }
    // A saved login goes to the menu without the login screen ever being drawn.
    screen_->visible = false;
    Singleton& state = Singleton::getInstance();
    // The id and the player's data go into the session before the day check, which asks for the
    // last active time with that id and may act on the session.
    state.playerId = *savedId;
    state.parsePlayer(player);
    LocalQueries::getLastTime(state.playerId,
                              [this](const DbResult& r) { engine().handleNewDay(r); });
    // The shell applies the route at the next frame, once it has taken this screen in. It
    // goes with no raiser, as a direct route: the menu then shows no statistics box and
    // clears firstTimePopUp, so the first return from a level shows one.
    menuShown_ = true;
    engine().customEventHandler(Constants::SHOW_MENU_SCREEN, nullptr);
}

// Undoes what an open login may have left running. It does not use closeWebView(), which would arm
// the login buttons again. The frame poll goes before the grant is cancelled, and leaving the
// parent comes last, since the parent may hold the last reference to this controller.
void LoginController::dispose() {
    showSoundSwitches();
    loginButtons_.clear();
    boxButtons_.clear();
    closeButton_.clear();
    popupButtons_.clear();
    popupKeys_.reset();
    grantPoll_.reset();
    if (grant_) grant_->cancel();
    if (webView_) {
        webView_->dispose();
        webView_.reset();
    }
    removeFromParent();
}

// Called when a provider's login starts; armLoginButtons() and dispose() bring the switches back,
// so each way out of a login has to reach one of them. Without a current sound system both calls
// do nothing.
void LoginController::hideSoundSwitches() {
    if (auto* sound = SoundSystem::current()) sound->hideSounds();
}

void LoginController::showSoundSwitches() {
    if (auto* sound = SoundSystem::current()) sound->showSounds();
}

void LoginController::armLoginButtons() {
    // The login buttons react again: no provider's page is open any more.
    showSoundSwitches();
    // Arming can happen twice in a row: a refused university login arms through closeWebView() and
    // again at the error box's Ok. Without this clear one press would then start two logins.
    loginButtons_.clear();
    for (auto* button : {&btnFacebook_, &btnGPlus_, &btnLogin_})
        if (*button) (*button)->restart();
    if (btnFacebook_)
        loginButtons_ += btnFacebook_->addEventListener(DynamicButton::ACTIVATED,
                                                        [this](const Event&) { startFacebook(); });
    if (btnGPlus_)
        loginButtons_ += btnGPlus_->addEventListener(DynamicButton::ACTIVATED,
                                                     [this](const Event&) { startGoogle(); });
    if (btnLogin_)
        loginButtons_ += btnLogin_->addEventListener(DynamicButton::ACTIVATED,
                                                     [this](const Event&) { openLoginBox(); });
}

// Counterpart of armLoginButtons(): dropping the listeners keeps a second login from starting
// while one is open, and silence() quiets the buttons themselves.
void LoginController::silenceLoginButtons() {
    loginButtons_.clear();
    for (auto* button : {&btnFacebook_, &btnGPlus_, &btnLogin_})
        if (*button) (*button)->silence();
}

// University login ---------------------------------------------------------------------

void LoginController::dismissMessages() {
    // First, as removing the popup hides the close button that the new login may show.
    removePopup();
    // The error box is in the tree just while it is up. The check matters because boxButtons_ may
    // hold the login box's listener instead, which must not be dropped here.
    if (errorBox_ && errorBox_->parent()) {
        boxButtons_.clear();
        errorBox_->removeFromParent();
        errorBox_->visible = false;
    }
    refreshDimmer();
}

void LoginController::openLoginBox() {
    dismissMessages();
    silenceLoginButtons();
    if (!loginBox_) return;
    showBox(loginBox_, btnConfirm_, "Logar", [this] { confirmLoginBox(); });
    if (loading_) loading_->visible = false;
}

void LoginController::confirmLoginBox() {
    boxButtons_.clear();
    if (btnConfirm_) btnConfirm_->silence();
    loginBox_->visible = false;
    closeWebView(); // resets the screen and re-arms the login buttons
    refreshDimmer();
    // Has to follow closeWebView(), which hides the loading sign; the other way round the player
    // would wait for the reply without it.
    if (loading_) loading_->visible = true;
    auto name = Popups::piece<TextField>(*loginBox_, "inputName");
    auto password = Popups::piece<TextField>(*loginBox_, "inputPassword");
    const std::string regNum = name ? name->text() : "";
    const std::string secret = password ? password->text() : "";
    // An incomplete form takes the path of a refused login, with null as the reply, and sends no
    // request. The return also skips the clearing below, so what was typed is still there when the
    // box opens again.
    if (regNum.empty() || secret.empty()) {
        onUniversityReply(nullptr);
        return;
    }
    // The reply can arrive after this method has returned, hence whileLive around the callbacks.
    // The LocalQueries callbacks in this class capture a bare this, as they run before the call
    // returns.
    ServerEndpoints::loginValdoria(regNum, secret, whileLive([this](const nlohmann::json* reply) {
                                       onUniversityReply(reply);
                                   }),
                                   whileLive([this](const HttpFailure*) { showErrorBox(); }));
    // Both texts were copied into strings above, so the fields can be emptied while the request is
    // under way.
    if (name) name->setText("");
    if (password) password->setText("");
}

void LoginController::onUniversityReply(const nlohmann::json* reply) {
    // A login counts when code is 0 and ID is an integer. A missing code reads as -1, so
    // {"code":0,"ID":42} passes while {"ID":42} is refused.
    if (!reply || !reply->is_object() || JsonFields::integerOr(*reply, "code", -1) != 0 ||
        !JsonFields::integer(*reply, "ID")) {
        if (loginBox_) loginBox_->removeFromParent();
        refreshDimmer();
        showErrorBox();
        return;
    }
    const int id = static_cast<int>(*JsonFields::integer(*reply, "ID"));
    Singleton::getInstance().playerIdExt = id;
    LocalQueries::insertPlayer2(id, JsonFields::textOr(*reply, "NAME"),
                                JsonFields::textOr(*reply, "EMAIL"),
                                JsonFields::textOr(*reply, "SEX", "X"));
    // The server's id is not the local one. The insert has already run, so this lookup by server
    // id finds the new row's local ID, which is what saveFile() stores.
    LocalQueries::fetchPlayerInfo4(id, [this](const DbResult& rows) { saveFile(rows); });
}

void LoginController::showErrorBox() {
    if (!errorBox_) return;
    // The box is reused, so Ok hides it and takes it out of the tree instead of dropping it.
    // refreshDimmer() comes after that, or the veil would still find this box on top.
    showBox(errorBox_, btnErrorOk_, "Ok", [this] {
        boxButtons_.clear();
        if (loading_) loading_->visible = false;
        errorBox_->removeFromParent();
        errorBox_->visible = false;
        refreshDimmer();
        armLoginButtons();
    });
}

void LoginController::showBox(const std::shared_ptr<Container>& box, const DynamicButtonPtr& button,
                              const std::string& label, std::function<void()> onActivated) {
    Popups::centreOnStage(*box);
    box->visible = true;
    raiseModal(box);
    // The login box and the error box share this list, so showing one takes the listener away from
    // the other and a single box reacts at a time.
    boxButtons_.clear();
    if (!button) return;
    button->setLabel(label);
    button->restart();
    boxButtons_ += button->addEventListener(
        DynamicButton::ACTIVATED,
        [onActivated = std::move(onActivated)](const Event&) { onActivated(); });
}

// Facebook login -----------------------------------------------------------------------

void LoginController::startFacebook() {
    hideSoundSwitches();
    dismissMessages();
    silenceLoginButtons();
    prepareWebView();
    // A null view means prepareWebView() has already shown the connection popup, which also armed
    // the login buttons and brought the sound switches back.
    if (!webView_) return;
    const std::string host = trimSlash(setting(engine(), SettingsKeys::facebookDialogHost));
    const std::string success = host + "/connect/login_success.html";
    // Set before loadURL so that no change of address is missed. rfind(success, 0) == 0 tests for
    // a prefix: with response_type=token the token follows the success address after a "#", so the
    // two are not equal.
    webView_->onLocationChange(whileLive([this, success](const std::string& url) {
        if (url.rfind(success, 0) == 0) onFacebookLocation(url);
    }));
    webView_->loadURL(host + "/dialog/oauth?client_id=" +
                      UrlCodec::encodeURIComponent(setting(engine(), SettingsKeys::facebookAppId)) +
                      "&display=touch&response_type=token&scope=public_profile,email" +
                      "&redirect_uri=" + UrlCodec::encodeURIComponent(success));
    webView_->show();
}

// The token is read from the part after "#": "#access_token=abc&expires_in=60" gives "abc". It is
// copied out before closeWebView() disposes of the view that reported the address. Without a "#"
// the token stays empty and the request still goes out, leaving the outcome to the reply or
// failure callback.
void LoginController::onFacebookLocation(const std::string& url) {
    std::string token;
    auto hash = url.find('#');
    if (hash != std::string::npos)
        token = UrlCodec::find(UrlCodec::parseQueryString(url.substr(hash + 1)), "access_token");
    closeWebView();
    ServerEndpoints::getFacebookUserData(
        token,
        whileLive([this, token](const nlohmann::json* reply) { onFacebookUser(reply, token); }),
        whileLive([this](const HttpFailure*) {
            if (loading_) loading_->visible = true;
            showErrorBox();
        }));
}

void LoginController::onFacebookUser(const nlohmann::json* reply, const std::string& token) {
    if (loading_) loading_->visible = true;
    // The id is the one field the login cannot do without, as it identifies the player; names and
    // email fall back to textOr's default.
    if (!reply || !reply->is_object() || !JsonFields::has(*reply, "id")) {
        showErrorBox();
        return;
    }
    const nlohmann::json& user = *reply;
    // The first argument is the network type: 1 here, 0 for Google, while insertPlayer2 stores 2
    // for the university. The call inserts the row and hands it back whole, so no separate lookup
    // is needed as in the university login.
    LocalQueries::setPlayerInfo(
        1, JsonFields::textOr(user, "id"),
        JsonFields::textOr(user, "first_name") + " " + JsonFields::textOr(user, "last_name"),
        JsonFields::textOr(user, "email"), [this](const DbResult& rows) { saveFile(rows); });
    // saveFile() has already run inside the call above, so the session has its player by now. The
    // token is passed on even when no row was found.
    ServerEndpoints::setFacebookToken(token);
}

// Google login -------------------------------------------------------------------------

void LoginController::startGoogle() {
    hideSoundSwitches();
    dismissMessages();
    silenceLoginButtons();
    HttpClient* http = engine().services().http;
    Browser* browser = engine().services().browser;
    // The grant needs the browser to ask the player and the HTTP client it is built with. The
    // popup arms the login buttons again, so another way in can be tried.
    if (!http || !browser) {
        showConnectionPopup();
        return;
    }
    // Google refuses sign-in inside embedded web views: the grant runs in the system
    // browser and comes back on a loopback redirect. The close button cancels it.
    if (closeWebView_) {
        closeWebView_->visible = true;
        if (auto parent = closeWebView_->parent()) parent->addChild(closeWebView_); // to the front
    }
    if (loading_) loading_->visible = true;
    closeButton_.clear();
    if (closeWebView_)
        closeButton_ += closeWebView_->addEventListener(events::CLICK, [this](const Event&) {
            if (grant_) grant_->cancel();
            grantPoll_.reset();
            closeWebView();
        });
    OAuthSettings oauth;
    oauth.authorizationEndpoint = setting(engine(), SettingsKeys::googleAuthEndpoint);
    oauth.tokenEndpoint = setting(engine(), SettingsKeys::googleTokenEndpoint);
    oauth.clientId = setting(engine(), SettingsKeys::googleClientId);
    oauth.clientSecret = setting(engine(), SettingsKeys::googleClientSecret);
    oauth.scope = setting(engine(), SettingsKeys::googleScope);
    // The old grant was built on the old receiver, so it has to go before the next line replaces
    // that receiver; otherwise it could refer to a destroyed object for a moment.
    grant_.reset();
    receiver_ = std::make_unique<LoopbackRedirectReceiver>();
    grant_ = std::make_unique<OAuthCodeGrant>(
        oauth, *http, [browser](const std::string& url) { browser->open(url); }, *receiver_);
    grant_->start(whileLive([this](const OAuthResult& result) { onGoogleToken(result); }));
    // The grant advances by being polled once per frame. Resetting grantPoll_ ends the polling,
    // which the close button, a received token and dispose() all do.
    if (Scheduler* scheduler = engine().services().scheduler)
        grantPoll_ = scheduler->onFrame([this] {
            if (grant_) grant_->poll();
        });
}

void LoginController::onGoogleToken(const OAuthResult& result) {
    if (!result.ok()) {
        TraceLog::write("Google login failed");
        return; // the player closes it with closeWebView
    }
    // With the token in hand the browser part is over, so polling stops and the close button goes.
    // The profile request that follows ends in onGoogleProfile() or the connection popup.
    grantPoll_.reset();
    if (closeWebView_) closeWebView_->visible = false;
    if (loading_) loading_->visible = true;
    ServerEndpoints::setGPlusToken(
        result.accessToken,
        whileLive([this](const nlohmann::json* reply) { onGoogleProfile(reply); }),
        whileLive([this](const HttpFailure*) { showConnectionPopup(); }));
}

void LoginController::onGoogleProfile(const nlohmann::json* reply) {
    if (!reply || !reply->is_object()) {
        showConnectionPopup();
        return;
    }
    const std::string name = JsonFields::textOr(*reply, "NAME");
    // A reply without a NAME did reach the server, so it gets its own text instead of the layout's
    // connection message.
    if (name.empty()) {
        showConnectionPopup(kNoGooglePlusProfile);
        armLoginButtons();
        return;
    }
    LocalQueries::setPlayerInfo(0, JsonFields::textOr(*reply, "USER_ID"), name,
                                JsonFields::textOr(*reply, "EMAIL"),
                                [this](const DbResult& rows) { saveFile(rows); });
}

// Web view and popups ------------------------------------------------------------------

void LoginController::prepareWebView() {
    WebViewFactory* factory = engine().services().webViews;
    if (!factory) {
        showConnectionPopup();
        return;
    }
    webView_ = factory->create();
    webViewLoadedOnce_ = false;
    silenceLoginButtons();
    webView_->focus();
    webView_->setViewport({kWebViewX, kWebViewY, kWebViewW, kWebViewH});
    if (closeWebView_) closeWebView_->visible = false;
    if (loading_) {
        loading_->visible = true;
        // Adding a child again moves it to the front. The loading sign goes first and the close
        // button after it, so the button ends up on top.
        if (auto parent = loading_->parent()) parent->addChild(loading_);
    }
    if (closeWebView_)
        if (auto parent = closeWebView_->parent()) parent->addChild(closeWebView_);
    closeButton_.clear();
    if (closeWebView_)
        closeButton_ += closeWebView_->addEventListener(events::CLICK,
                                                        [this](const Event&) { closeWebView(); });
    webView_->onLoaded(whileLive([this] {
        // The first load triggers a reload, which reports a load of its own; the flag makes that
        // second report end here, or the page would reload without end. It is set before reload()
        // in case the report comes during the call. The null check covers a report that arrives
        // after closeWebView().
        if (!webView_ || webViewLoadedOnce_) return;
        webViewLoadedOnce_ = true;
        webView_->show();
        webView_->reload();
        if (closeWebView_) closeWebView_->visible = true;
        if (loading_) loading_->visible = false;
    }));
    webView_->onError(whileLive([this](const std::string& message) {
        TraceLog::write("Web view error: " + message);
        showConnectionPopup();
    }));
}

// Also the general way back to the plain login screen: with no view open it still hides the login
// box, loading sign and close button and arms the buttons. A caller that wants the loading sign
// shown has to set it afterwards.
void LoginController::closeWebView() {
    if (closeWebView_) closeWebView_->visible = false;
    if (loading_) loading_->visible = false;
    if (loginBox_) loginBox_->visible = false;
    refreshDimmer();
    closeButton_.clear();
    armLoginButtons();
    if (webView_) {
        // The member is emptied before the view is hidden and disposed of, so a callback raised by
        // either step finds webView_ null and a nested call does not handle the same view again.
        auto view = std::move(webView_);
        callLogged([&] { view->hide(); }, "Web view hide failed");
        view->dispose();
    }
}

void LoginController::showConnectionPopup(const std::string& text) {
    TraceLog::write("Create popUp");
    // The error callback goes first, so an error raised while the view closes cannot open a second
    // popup from within this one.
    if (webView_) webView_->onError(nullptr);
    removePopup();
    if (LayoutLibrary* layouts = engine().services().layouts)
        popup_ = std::dynamic_pointer_cast<Container>(layouts->create("PopUpInternet"));
    closeWebView();
    if (loading_) loading_->visible = false;
    if (!popup_) return;
    // An empty text keeps the wording that the layout brings.
    if (!text.empty())
        if (auto field = Popups::textField(*popup_, "text")) field->setText(text);
    Popups::centreOnStage(*popup_);
    raiseModal(popup_);
    DisplayObjectPtr ok = popup_->findDescendant("btOk");
    // The layout may supply either kind of button, and they report a press differently:
    // DynamicButton with ACTIVATED, a plain Button with CLICK.
    if (auto button = std::dynamic_pointer_cast<DynamicButton>(ok)) {
        button->setLabel("Ok");
        button->restart();
        popupButtons_ += button->addEventListener(DynamicButton::ACTIVATED,
                                                  [this](const Event&) { removePopup(); });
    } else if (auto plain = std::dynamic_pointer_cast<Button>(ok)) {
        plain->setLabel("Ok");
        popupButtons_ +=
            plain->addEventListener(events::CLICK, [this](const Event&) { removePopup(); });
    }
    popupKeys_ = std::make_unique<DialogKeys>(engine().services().stage,
                                              std::vector<DisplayObjectPtr>{ok}, 0, 0);
}

// Works without a popup too, as dismissMessages() and showConnectionPopup() call it without
// checking. The popup is dropped rather than reused like the error box, so a text set for one
// message does not appear in the next.
void LoginController::removePopup() {
    popupButtons_.clear();
    popupKeys_.reset();
    if (closeWebView_) closeWebView_->visible = false;
    if (popup_) popup_->removeFromParent();
    popup_.reset();
    refreshDimmer();
}

void LoginController::raiseModal(const std::shared_ptr<Container>& box) {
    // The login's boxes leave the buttons behind them usable (a message does not stop
    // the player from trying another way in), so the veil only dims.
    if (!dimmer_) dimmer_ = Popups::makeDimmer(false);
    // Both calls move their child to the front, so the order gives veil below box, and a box that
    // was already up ends below the veil.
    addChild(dimmer_);
    addChild(box);
    // The veil is shared by the boxes and stays as it is; only the box grows in.
    boxEntrance_.play(engine().services().scheduler, box);
}

void LoginController::refreshDimmer() {
    if (!dimmer_) return;
    // The veil goes right under the topmost box still up, or goes away.
    dimmer_->removeFromParent();
    std::shared_ptr<Container> top;
    for (const auto& box : {loginBox_, errorBox_, popup_})
        if (box && box->visible && box->parent() == this &&
            (!top || getChildIndex(box.get()) > getChildIndex(top.get())))
            top = box;
    if (top) addChildAt(dimmer_, static_cast<size_t>(getChildIndex(top.get())));
}

// The common end of the three logins. The rows must hold the local ID, which is written to the
// save file so that the next start can skip the login; with several rows the first one counts.
void LoginController::saveFile(const DbResult& rows) {
    if (!rows || rows->empty()) {
        TraceLog::write("Login: the new player row was not found");
        showErrorBox();
        return;
    }
    const int id = static_cast<int>(rows->front().getInt("ID"));
    SaveFile(engine().services().dataDir).write(id);
    Singleton& state = Singleton::getInstance();
    state.playerId = id;
    // The row is read again because the university login delivers just the ID, while parsePlayer()
    // gets every column from this query.
    LocalQueries::fetchPlayerInfo2(
        id, [](const DbResult& r) { Singleton::getInstance().parsePlayer(r); });
    // The menu is requested once per controller: a second login that finishes late still updates
    // the save file and the session but does not open the menu again.
    if (menuShown_) return;
    menuShown_ = true;
    dispatchEvent(Constants::SHOW_MENU_SCREEN);
}

} // namespace tribolan
