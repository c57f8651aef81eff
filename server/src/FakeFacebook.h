#pragma once
// FakeFacebook: a stand-in for Facebook's OAuth dialog and Graph API, so the Facebook login
// can be tried on one machine. Under /tribolan/fake:
//
//   GET  facebook/dialog/oauth?client_id&display&response_type=token&scope&redirect_uri
//        a page asking for a name and an e-mail, with "Entrar" and "Cancelar";
//   POST facebook/dialog/oauth   the form: 302 to redirect_uri#access_token=T&expires_in=3600,
//        or redirect_uri#error=access_denied&error_reason=user_denied on "Cancelar";
//   GET  facebook/connect/login_success.html   a small page (the redirect target);
//   GET  graph/v2.3/me?fields=id,first_name,last_name,email&access_token=T
//        {id, first_name, last_name, email} for a token issued here, 400 with an error otherwise.
//
// The name typed is split at its first blank into first and last name; the id is stable per
// e-mail address.

#include "Routes.h"
#include "SocialProfiles.h"

namespace tribolan::server {

class FakeFacebook {
public:
    explicit FakeFacebook(SocialProfiles& profiles);

    void registerRoutes(Routes& routes);

private:
    SocialProfiles& profiles_;
};

} // namespace tribolan::server
