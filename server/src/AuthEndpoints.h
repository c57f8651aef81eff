#pragma once
// AuthEndpoints: the three logins of the game.
//
//   ValdoriaAuth?reg_num&password   {code: 0, ID, NAME, EMAIL, SEX}, or {code: 1} when the
//                                   registration number and password are not an account's
//   GoogleSignUpExtendedInfo?token  {NAME, EMAIL, USER_ID, SEX} for a token of the stand-in
//                                   Google provider (SEX is empty: Google does not say)
//   FacebookSignUp?accessToken      {code: 0, USER_ID} for a token of the stand-in Facebook

#include "AccountStore.h"
#include "Routes.h"
#include "SocialProfiles.h"

namespace tribolan::server {

class AuthEndpoints {
public:
    AuthEndpoints(AccountStore& accounts, const SocialProfiles& profiles);

    void registerRoutes(Routes& routes);

private:
    AccountStore& accounts_;
    const SocialProfiles& profiles_;
};

} // namespace tribolan::server
