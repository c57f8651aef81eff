#include "screens/PormelLogo.h"

#include "core/Constants.h"
#include "core/Singleton.h"
#include "platform/log/CallLogged.h"
#include "storage/DbController.h"
#include "sync/WebServiceTransport.h"

namespace tribolan {

PormelLogo::PormelLogo() = default;

// The slots and the subscription are released when the logo goes, so none of them
// ever calls into a logo that has gone.
PormelLogo::~PormelLogo() {
    releaseListeners();
}

void PormelLogo::onLayoutBuilt() {
    addFrameScript(74, [this](Clip&) { waitForDatabase(); });
    addFrameScript(75, [this](Clip&) {
        stop();
        dispatchEvent(Constants::END_SPLASH_SCREEN);
    });
}

void PormelLogo::waitForDatabase() {
    stop();
    if (listening_ || ended_) return;
    listening_ = true;
    popup_ = std::dynamic_pointer_cast<Container>(getChildByName("updatePopup"));
    if (popup_) {
        msg_ = std::dynamic_pointer_cast<TextField>(popup_->findDescendant("msg"));
        percentage_ = std::dynamic_pointer_cast<TextField>(popup_->findDescendant("percentage"));
        btRetry_ = std::dynamic_pointer_cast<Button>(popup_->findDescendant("btRetry"));
        popup_->visible = false;
        if (btRetry_) btRetry_->visible = false;
    }
    DbController::setProgressUpdateListener([this](int p) { onProgress(p); });
    DbController::setDbReadyListener([this] { end(); });
    DbController::setOpenFailureListener(
        [this](const std::string& message) { onOpenFailure(message); });
    // An unusable reply to the first download is met as a lost connection: the message
    // and the retry.
    DbController::setDownloadFailureListener([this] { onConnectivity(false); });
    connectivity_ = WebServiceTransport::addConnectivityListener(
        [this](bool connected) { onConnectivity(connected); });
}

void PormelLogo::onProgress(int p) {
    callLogged(
        [&] {
            if (ended_) return;
            stop();
            if (popup_) popup_->visible = true;
            if (percentage_) percentage_->setText(std::to_string(p) + "%");
            if (p > 99) {
                if (popup_) popup_->visible = false;
                end();
            }
        },
        "Splash progress listener");
}

void PormelLogo::onConnectivity(bool connected) {
    if (connected || ended_ || !popup_) return;
    if (msg_) {
        keptMessage_ = msg_->text();
        msg_->setText("É necessário estar conectado à internet na primeira vez que abre o jogo "
                      "para atualização dos dados.");
    }
    if (percentage_) percentage_->visible = false;
    if (btRetry_) {
        btRetry_->setLabel("Tentar Novamente");
        btRetry_->visible = true;
        retryClick_ = btRetry_->addEventListener(events::CLICK, [this](const Event&) { retry(); });
    }
    popup_->visible = true;
}

void PormelLogo::retry() {
    if (msg_) msg_->setText(keptMessage_);
    if (percentage_) percentage_->visible = true;
    if (btRetry_) btRetry_->visible = false;
    retryClick_.reset();
    if (auto db = Singleton::getInstance().dbControl) db->openSuccess();
}

void PormelLogo::onOpenFailure(const std::string& message) {
    if (ended_ || !popup_) return;
    if (msg_) {
        // The longer message takes the room of the percentage and the button it hides.
        if (btRetry_) {
            const float bottom = btRetry_->y + btRetry_->height();
            if (bottom > msg_->y + msg_->boxHeight())
                msg_->setBoxSize(msg_->boxWidth(), bottom - msg_->y);
        }
        msg_->setText(message);
    }
    if (percentage_) percentage_->visible = false;
    if (btRetry_) btRetry_->visible = false;
    popup_->visible = true;
}

void PormelLogo::end() {
    if (ended_) return;
    ended_ = true;
    releaseListeners();
    gotoAndPlay(75);
}

void PormelLogo::releaseListeners() {
    if (!listening_) return;
    listening_ = false;
    DbController::setProgressUpdateListener(nullptr);
    DbController::setDbReadyListener(nullptr);
    DbController::setOpenFailureListener(nullptr);
    DbController::setDownloadFailureListener(nullptr);
    connectivity_.reset();
    retryClick_.reset();
}

} // namespace tribolan
