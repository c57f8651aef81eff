/*
 * Looks up the credentials the game sends in the account store or the social profiles and turns
 * the result into JSON. A refused password login is an ordinary reply with code 1, while an
 * unknown social token throws a RequestError and leaves the answer to the handler's caller. The
 * handlers capture this, so the object, and the store and profiles it refers to, must outlive the
 * routes.
 */
#include "AuthEndpoints.h"

#include "HttpReply.h"
#include "RequestError.h"
#include "WebServicePaths.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace tribolan::server {

AuthEndpoints::AuthEndpoints(AccountStore& accounts, const SocialProfiles& profiles)
    : accounts_(accounts), profiles_(profiles) {}

void AuthEndpoints::registerRoutes(Routes& routes) {
    routes.get(
        WebServicePaths::of("ValdoriaAuth"),
        [this](const httplib::Request&, httplib::Response& response, const RequestParams& params) {
            std::string regNum = params.text("reg_num");
            std::string password = params.text("password");
            std::optional<Account> account;
            // An empty field skips the store and leaves account empty, so it gets the same code 1
            // reply as a wrong password and the client cannot tell the two apart.
            if (!regNum.empty() && !password.empty()) {
                account = accounts_.authenticate(regNum, password);
            }
            if (!account) {
                HttpReply::json(
                    response,
                    {{"code", 1}, {"message", "registration number or password not accepted"}});
                return;
            }
            HttpReply::json(response, {{"code", 0},
                                       {"ID", account->id},
                                       {"NAME", account->name},
                                       {"EMAIL", account->email},
                                       {"SEX", account->sex}});
        });

    routes.get(
        WebServicePaths::of("GoogleSignUpExtendedInfo"),
        [this](const httplib::Request&, httplib::Response& response, const RequestParams& params) {
            auto profile =
                profiles_.find(SocialProfiles::Provider::Google, params.nonEmptyText("token"));
            if (!profile) throw RequestError::badRequest("unknown or expired token");
            // Unlike the other two logins, this reply carries no code field, so a client knows
            // success by getting the profile at all.
            HttpReply::json(response, {{"NAME", profile->name},
                                       {"EMAIL", profile->email},
                                       {"USER_ID", profile->userId},
                                       {"SEX", ""}});
        });

    routes.get(WebServicePaths::of("FacebookSignUp"), [this](const httplib::Request&,
                                                             httplib::Response& response,
                                                             const RequestParams& params) {
        auto profile =
            profiles_.find(SocialProfiles::Provider::Facebook, params.nonEmptyText("accessToken"));
        if (!profile) throw RequestError::badRequest("unknown or expired access token");
        HttpReply::json(response, {{"code", 0}, {"USER_ID", profile->userId}});
    });
}

} // namespace tribolan::server
