#pragma once
// PormelLogo: the logo clip of the splash screen. On frame 74 it stops and waits for
// the database: it listens for the progress of the first download (shown in its
// pop-up `updatePopup` as a bar and a percentage), for the ready signal, and for the loss of the
// connection (a first start needs the server: the pop-up then explains it and offers
// "Tentar Novamente"). The first of a progress above 99 and the ready signal moves it
// on to frame 75, where it stops and raises END_SPLASH_SCREEN, once.
//
// Raises: END_SPLASH_SCREEN.

#include "core/PopupEntrance.h"
#include "platform/display/Button.h"
#include "platform/display/Clip.h"
#include "platform/display/Shape.h"
#include "platform/layout/LayoutAware.h"
#include "sync/WebServiceTransport.h"

namespace tribolan {

class Scheduler;

class PormelLogo : public Clip, public LayoutAware {
public:
    /// The scheduler runs the pop-up's entrance (none: it simply appears).
    explicit PormelLogo(Scheduler* scheduler = nullptr);
    ~PormelLogo() override;
    void onLayoutBuilt() override;

    /// Frame 74: the pop-up and the three listeners.
    void waitForDatabase();
    bool ended() const { return ended_; }

    /// How wide the bar's fill is at a percentage: in proportion, but never narrower
    /// than its rounded ends once there is any progress.
    static float barFillWidth(int percent, float trackWidth, float barHeight);

private:
    void onProgress(int percent);
    void onConnectivity(bool connected);
    void onOpenFailure(const std::string& message);
    void retry();
    void end();
    void releaseListeners();
    void showPopup();
    /// The bar and the percentage, shown or hidden together.
    void setProgressShown(bool shown);

    std::shared_ptr<Container> popup_;
    TextFieldPtr msg_, percentage_;
    ButtonPtr btRetry_;
    DisplayObjectPtr progressBar_;
    ShapePtr barTrack_, barFill_;
    Scheduler* scheduler_;
    PopupEntrance entrance_;
    std::string keptMessage_;
    ConnectivitySubscription connectivity_;
    ListenerHandle retryClick_;
    bool listening_ = false;
    bool ended_ = false;
};

} // namespace tribolan
