/*
 * Holds the splash at frame 74 until the database is ready, and drives the update pop-up
 * meanwhile. waitForDatabase() finds the pop-up's pieces and fills the static listener slots of
 * DbController; from then on the callbacks decide what the pop-up shows. Progress above 99 and the
 * ready signal both lead to end(), which lets go of the listeners and moves to frame 75. The flags
 * listening_ and ended_ make sure that registering and ending each happen once, in whatever order
 * the signals come. Each piece of the pop-up may be absent, and the wait works without it.
 */
#include "screens/PormelLogo.h"

#include "core/Constants.h"
#include "core/Singleton.h"
#include "platform/log/CallLogged.h"
#include "storage/DbController.h"
#include "sync/WebServiceTransport.h"

#include <algorithm>

namespace tribolan {

PormelLogo::PormelLogo(Scheduler* scheduler) : scheduler_(scheduler) {}

// With a track 200 wide and 20 high, 50 percent gives 100. At 3 percent the share is only 6, so
// the height, 20, is used instead. Zero and below give no fill, and values above 100 count as 100.
float PormelLogo::barFillWidth(int percent, float trackWidth, float barHeight) {
    if (percent <= 0) return 0;
    const float share = static_cast<float>(std::min(percent, 100)) / 100;
    return std::max(std::min(barHeight, trackWidth), share * trackWidth);
}

// The slots and the subscription are released when the logo goes, so none of them
// ever calls into a logo that has gone.
PormelLogo::~PormelLogo() {
    releaseListeners();
}

void PormelLogo::onLayoutBuilt() {
    // The clip stops here, so frame 75 is reached through end() and not by playing on.
    addFrameScript(74, [this](Clip&) { waitForDatabase(); });
    addFrameScript(75, [this](Clip&) {
        stop();
        dispatchEvent(Constants::END_SPLASH_SCREEN);
    });
}

void PormelLogo::waitForDatabase() {
    stop();
    // If frame 74 runs again the clip still stops, but the slots are not filled a second time.
    if (listening_ || ended_) return;
    listening_ = true;
    popup_ = std::dynamic_pointer_cast<Container>(getChildByName("updatePopup"));
    if (popup_) {
        msg_ = std::dynamic_pointer_cast<TextField>(popup_->findDescendant("msg"));
        percentage_ = std::dynamic_pointer_cast<TextField>(popup_->findDescendant("percentage"));
        btRetry_ = std::dynamic_pointer_cast<Button>(popup_->findDescendant("btRetry"));
        progressBar_ = popup_->findDescendant("progressBar");
        barTrack_ = std::dynamic_pointer_cast<Shape>(popup_->findDescendant("track"));
        barFill_ = std::dynamic_pointer_cast<Shape>(popup_->findDescendant("fill"));
        // Hidden until there is something to tell; showPopup() acts only on a hidden pop-up.
        popup_->visible = false;
        if (btRetry_) btRetry_->visible = false;
    }
    // The callbacks hold a bare pointer to this logo, so every slot filled here has to be emptied
    // in releaseListeners().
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
            showPopup();
            if (percentage_) percentage_->setText(std::to_string(p) + "%");
            if (barTrack_ && barFill_)
                barFill_->shapeWidth =
                    barFillWidth(p, barTrack_->shapeWidth, barTrack_->shapeHeight);
            // The pop-up goes before the clip moves on, so it is not seen over frame 75.
            if (p > 99) {
                if (popup_) popup_->visible = false;
                end();
            }
        },
        "Splash progress listener");
}

// Only a loss is acted on. When the connection comes back nothing happens here: the player starts
// the new attempt with the button.
void PormelLogo::onConnectivity(bool connected) {
    if (connected || ended_ || !popup_) return;
    if (msg_) {
        keptMessage_ = msg_->text();
        msg_->setText("É necessário estar conectado à internet na primeira vez que abre o jogo "
                      "para atualização dos dados.");
    }
    setProgressShown(false);
    if (btRetry_) {
        btRetry_->setLabel("Tentar Novamente");
        btRetry_->visible = true;
        retryClick_ = btRetry_->addEventListener(events::CLICK, [this](const Event&) { retry(); });
    }
    showPopup();
}

// Undoes what onConnectivity() changed and leaves the pop-up open, so the progress of the new
// attempt has its place. The work itself is handed to the database controller, if there is one.
void PormelLogo::retry() {
    if (msg_) msg_->setText(keptMessage_);
    setProgressShown(true);
    if (btRetry_) btRetry_->visible = false;
    retryClick_.reset();
    if (auto db = Singleton::getInstance().dbControl) db->openSuccess();
}

// Unlike a lost connection, this offers no retry: the button is hidden and only the message stays.
void PormelLogo::onOpenFailure(const std::string& message) {
    if (ended_ || !popup_) return;
    if (msg_) {
        // The longer message takes the room of the percentage and the button it hides.
        if (btRetry_) {
            const float bottom = btRetry_->y + btRetry_->height();
            // The box only grows. A message at y 40 with height 50 ends at 90; with the button's
            // lower edge at 130 the new height is 130 - 40 = 90.
            if (bottom > msg_->y + msg_->boxHeight())
                msg_->setBoxSize(msg_->boxWidth(), bottom - msg_->y);
        }
        msg_->setText(message);
    }
    setProgressShown(false);
    if (btRetry_) btRetry_->visible = false;
    showPopup();
}

void PormelLogo::showPopup() {
    // Every progress report comes through here. Without the check for a visible pop-up, each one
    // would start the entrance again.
    if (!popup_ || popup_->visible) return;
    popup_->visible = true;
    entrance_.play(scheduler_, popup_);
}

void PormelLogo::setProgressShown(bool shown) {
    if (percentage_) percentage_->visible = shown;
    if (progressBar_) progressBar_->visible = shown;
}

void PormelLogo::end() {
    if (ended_) return;
    // Set before anything else, so a second end signal, or a late report, finds the wait already
    // over.
    ended_ = true;
    releaseListeners();
    gotoAndPlay(75);
}

void PormelLogo::releaseListeners() {
    // The slots are static and so shared by all logos. A logo that is not listening must leave
    // them alone, or it could clear those of another; this also makes the call from the destructor
    // harmless after end().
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
