#pragma once
// LoginController: the login screen (layouts LoginScreen, LoginBox, LoginErrorBox,
// PopUpInternet). A saved login goes straight to the main menu, also offline;
// otherwise the player logs in with the university's registration number ("SIA"), a
// Facebook account (the provider's dialog in the embedded web view) or a Google
// account (an OAuth 2.0 authorisation-code grant in the system browser, with a
// loopback redirect and PKCE). A login adds the local player row, writes the save file,
// loads the player into the session and shows the main menu, once. Every failure ends
// with the login buttons usable again.
//
// Raises: SHOW_MENU_SCREEN.

#include "core/DynamicButton.h"
#include "core/PopupEntrance.h"
#include "core/ScreenController.h"
#include "platform/db/DbRow.h"
#include "platform/time/Scheduler.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>

namespace tribolan {

class DialogKeys;

class WebView;
class OAuthCodeGrant;
class LoopbackRedirectReceiver;
struct OAuthResult;

class LoginController : public ScreenController {
public:
    static std::shared_ptr<LoginController> create(Engine& engine);
    ~LoginController() override;
    void dispose() override;

    /// The web view's rectangle on the stage.
    static constexpr float kWebViewX = 54, kWebViewY = 0, kWebViewW = 1172, kWebViewH = 720;
    static constexpr const char* kNoGooglePlusProfile =
        "Essa conta não é vinculada ao Google+.\nTente novamente com uma conta Google+";

    std::shared_ptr<Container> screen() const { return screen_; }
    std::shared_ptr<Container> loginBox() const { return loginBox_; }
    std::shared_ptr<Container> errorBox() const { return errorBox_; }
    std::shared_ptr<Container> popup() const { return popup_; }
    std::shared_ptr<WebView> webView() const { return webView_; }

private:
    explicit LoginController(Engine& engine);
    void start();
    void armLoginButtons();
    void silenceLoginButtons();
    /// The sound switches make way while a provider's login page is open.
    void hideSoundSwitches();
    void showSoundSwitches();
    /// Takes off the popup and the error box that an earlier login left.
    void dismissMessages();

    // University login.
    void openLoginBox();
    void confirmLoginBox();
    void onUniversityReply(const nlohmann::json* reply);
    void showErrorBox();

    // Facebook login.
    void startFacebook();
    void onFacebookLocation(const std::string& url);
    void onFacebookUser(const nlohmann::json* reply, const std::string& token);

    // Google login.
    void startGoogle();
    void onGoogleToken(const OAuthResult& result);
    void onGoogleProfile(const nlohmann::json* reply);

    // Web view and popups.
    void prepareWebView();
    void closeWebView();
    void showConnectionPopup(const std::string& text = "");
    void removePopup();

    /// Centres a box, shows it on top and arms its button with a label and an action.
    void showBox(const std::shared_ptr<Container>& box, const DynamicButtonPtr& button,
                 const std::string& label, std::function<void()> onActivated);
    /// Puts a box on top with the veil that dims the screen behind it.
    void raiseModal(const std::shared_ptr<Container>& box);
    void refreshDimmer();
    void saveFile(const DbResult& rows);

    std::shared_ptr<Container> screen_, loginBox_, errorBox_, popup_;
    DynamicButtonPtr btnFacebook_, btnGPlus_, btnLogin_, btnConfirm_, btnErrorOk_;
    DisplayObjectPtr closeWebView_, loading_, dimmer_;
    PopupEntrance boxEntrance_;
    std::shared_ptr<WebView> webView_;
    bool webViewLoadedOnce_ = false;
    std::unique_ptr<LoopbackRedirectReceiver> receiver_;
    std::unique_ptr<OAuthCodeGrant> grant_;
    ScheduleHandle grantPoll_;
    Subscriptions loginButtons_;
    Subscriptions boxButtons_;
    Subscriptions closeButton_;
    Subscriptions popupButtons_;
    std::unique_ptr<DialogKeys> popupKeys_; ///< Enter, Space and the back key: "Ok"
    bool menuShown_ = false;
};

} // namespace tribolan
