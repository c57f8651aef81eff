#pragma once
// PormelLogo: the logo clip of the splash screen. On frame 74 it stops and waits for
// the database: it listens for the progress of the first download (shown in its
// pop-up `updatePopup` as a percentage), for the ready signal, and for the loss of the
// connection (a first start needs the server: the pop-up then explains it and offers
// "Tentar Novamente"). The first of a progress above 99 and the ready signal moves it
// on to frame 75, where it stops and raises END_SPLASH_SCREEN, once.
//
// Raises: END_SPLASH_SCREEN.

#include "platform/display/Button.h"
#include "platform/display/Clip.h"
#include "platform/layout/LayoutAware.h"
#include "sync/WebServiceTransport.h"

namespace tribolan {

class PormelLogo : public Clip, public LayoutAware {
public:
    PormelLogo();
    ~PormelLogo() override;
    void onLayoutBuilt() override;

    /// Frame 74: the pop-up and the three listeners.
    void waitForDatabase();
    bool ended() const { return ended_; }

private:
    void onProgress(int percent);
    void onConnectivity(bool connected);
    void onOpenFailure(const std::string& message);
    void retry();
    void end();
    void releaseListeners();

    std::shared_ptr<Container> popup_;
    TextFieldPtr msg_, percentage_;
    ButtonPtr btRetry_;
    std::string keptMessage_;
    ConnectivitySubscription connectivity_;
    ListenerHandle retryClick_;
    bool listening_ = false;
    bool ended_ = false;
};

} // namespace tribolan
