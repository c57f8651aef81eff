/*
 * Plays both halves of a Facebook login: a dialog that hands out an access token and a profile
 * lookup that accepts it. The GET dialog renders a form whose POST issues a token and redirects
 * with it in the URL fragment; the client then sends that token to the profile route. The two
 * halves share nothing but the SocialProfiles store, where the POST files the typed profile and
 * the lookup finds it again.
 */
#include "FakeFacebook.h"

#include "HttpReply.h"
#include "RedirectCheck.h"
#include "RequestError.h"
#include "UrlEncoding.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace tribolan::server {
namespace {

constexpr const char* kBase = "/tribolan/fake";

// Inserts title and body as they are, so callers must escape whatever comes from a request before
// passing it in.
std::string page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html lang=\"pt-BR\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" +
           title +
           "</title><style>"
           "body{font-family:sans-serif;background:#e9ebee;margin:0}"
           "main{max-width:420px;margin:40px auto;background:#fff;padding:24px;border-radius:6px}"
           "h1{color:#3b5998;font-size:22px}label{display:block;margin:12px 0 4px}"
           "input{width:100%;padding:8px;box-sizing:border-box}"
           "button{margin:16px 8px 0 0;padding:10px 18px;font-size:16px}"
           ".note{color:#777;font-size:12px}</style></head><body><main>" +
           body + "</main></body></html>\n";
}

// Returns redirect_uri only if RedirectCheck accepts it for the request's Host header, and throws
// a bad-request error otherwise. Both the page and its form call this before doing anything else,
// because the hidden field comes back from the browser and may differ from what the page was
// given.
std::string checkedRedirect(const httplib::Request& request, const RequestParams& params) {
    std::string redirect = params.nonEmptyText("redirect_uri");
    if (!RedirectCheck::allowed(redirect, request.get_header_value("Host"))) {
        throw RequestError::badRequest("redirect_uri is not an address this stand-in redirects to");
    }
    return redirect;
}

} // namespace

FakeFacebook::FakeFacebook(SocialProfiles& profiles) : profiles_(profiles) {}

// The handlers that capture this use profiles_ when a request arrives, so this object and the
// store it refers to must outlive the routes.
void FakeFacebook::registerRoutes(Routes& routes) {
    routes.get(std::string(kBase) + "/facebook/dialog/oauth",
               [](const httplib::Request& request, httplib::Response& response,
                  const RequestParams& params) {
                   std::string redirect = checkedRedirect(request, params);
                   // A missing response_type counts as "token"; any other value is refused, since
                   // the answer below is built only for the token flow.
                   if (params.optionalText("response_type").value_or("token") != "token") {
                       throw RequestError::badRequest("response_type must be token");
                   }
                   // Escapes the value but not the name, which is why the names passed in are
                   // literals.
                   auto hidden = [](const std::string& name, const std::string& value) {
                       return "<input type=\"hidden\" name=\"" + name + "\" value=\"" +
                              HttpReply::escapeHtml(value) + "\">";
                   };
                   // The relative action "oauth" resolves against /facebook/dialog/oauth to that
                   // same path, so the form reaches the POST route below. "Cancelar" carries
                   // formnovalidate because the required e-mail field would otherwise keep the
                   // browser from submitting an empty form.
                   std::string body =
                       "<h1>facebook</h1><p>Entrar no Tribolan (página de teste local, não é o "
                       "Facebook).</p><form method=\"post\" action=\"oauth\">" +
                       hidden("redirect_uri", redirect) +
                       hidden("client_id", params.optionalText("client_id").value_or("")) +
                       "<label for=\"name\">Nome</label><input id=\"name\" name=\"name\" "
                       "autocomplete=\"name\"><label for=\"email\">E-mail</label><input "
                       "id=\"email\" name=\"email\" type=\"email\" required>"
                       "<button type=\"submit\" name=\"action\" value=\"allow\">Entrar</button>"
                       "<button type=\"submit\" name=\"action\" value=\"cancel\" formnovalidate>"
                       "Cancelar</button></form><p class=\"note\">Permissões pedidas: " +
                       HttpReply::escapeHtml(params.optionalText("scope").value_or("")) + "</p>";
                   HttpReply::html(response, page("Facebook", body));
               });

    routes.post(std::string(kBase) + "/facebook/dialog/oauth", [this](
                                                                   const httplib::Request& request,
                                                                   httplib::Response& response,
                                                                   const RequestParams& params) {
        std::string redirect = checkedRedirect(request, params);
        // Cancelling is handled before the e-mail is looked at, so an empty form can be cancelled.
        // Only the exact value "cancel" counts; a missing action is taken as "allow".
        if (params.optionalText("action").value_or("allow") == "cancel") {
            HttpReply::redirect(response,
                                RedirectCheck::withFragment(
                                    redirect, "error=access_denied&error_reason=user_denied"));
            return;
        }
        std::string email = params.trimmedText("email");
        // The page's required attribute binds only browsers, so the server checks again; the id
        // below is derived from this address.
        if (email.empty()) throw RequestError::badRequest("an e-mail address is needed");
        SocialProfile profile{SocialProfiles::stableId(SocialProfiles::Provider::Facebook, email),
                              params.trimmedText("name"), email};
        std::string token = profiles_.issue(SocialProfiles::Provider::Facebook, std::move(profile));
        // The token travels in the fragment, which a browser does not send to the redirect
        // target's server; the client has to read it from the address itself. It is encoded so
        // that no character in it can be taken for a separator between the parameters.
        HttpReply::redirect(
            response,
            RedirectCheck::withFragment(
                redirect, "access_token=" + UrlEncoding::encodeComponent(token) + "&expires_in=" +
                              std::to_string(SocialProfiles::kTokenLifetime.count())));
    });

    routes.get(std::string(kBase) + "/facebook/connect/login_success.html",
               [](const httplib::Request&, httplib::Response& response, const RequestParams&) {
                   HttpReply::html(response, page("Success", "<h1>Success</h1><p>Login concluído. "
                                                             "Pode fechar esta página.</p>"));
               });

    routes.get(
        std::string(kBase) + "/graph/v2.3/me",
        [this](const httplib::Request&, httplib::Response& response, const RequestParams& params) {
            // A missing token becomes an empty string and takes the same path as an unknown one,
            // ending in the 400 reply.
            std::string token = params.optionalText("access_token").value_or("");
            auto profile = profiles_.find(SocialProfiles::Provider::Facebook, token);
            if (!profile) {
                HttpReply::json(response,
                                {{"error",
                                  {{"message", "Invalid OAuth access token."},
                                   {"type", "OAuthException"},
                                   {"code", 190}}}},
                                400);
                return;
            }
            // "Ana Maria Silva" gives "Ana" and "Maria Silva". For "Ana" alone find returns npos,
            // so substr takes the whole name, and the test on the next line keeps npos + 1 from
            // wrapping to 0 and repeating it as the last name.
            std::size_t blank = profile->name.find(' ');
            std::string first = profile->name.substr(0, blank);
            std::string last = blank == std::string::npos ? "" : profile->name.substr(blank + 1);
            nlohmann::json all = {{"id", profile->userId},
                                  {"first_name", first},
                                  {"last_name", last},
                                  {"email", profile->email}};
            std::string fields =
                params.optionalText("fields").value_or("id,first_name,last_name,email");
            // The id is put in whatever fields asks for, so "email" alone still returns id and
            // email.
            nlohmann::json reply = {{"id", profile->userId}};
            std::stringstream list(fields);
            // Names not in all are skipped without an error. The match is exact, so in "id, email"
            // the second name keeps its blank and is not found.
            for (std::string field; std::getline(list, field, ',');) {
                if (all.contains(field)) reply[field] = all[field];
            }
            HttpReply::json(response, reply);
        });
}

} // namespace tribolan::server
