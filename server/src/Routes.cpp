/*
 * Wraps each handler in a lambda that gathers the request's parameters and then calls run, which
 * turns exceptions into replies. A POST pattern is registered twice, once for requests with a body
 * and once for those without. The lambdas hold a pointer to this object, so it must outlive the
 * server's use of them and must not be moved.
 */
#include "Routes.h"

#include "HttpReply.h"
#include "RequestError.h"
#include "UrlEncoding.h"

#include <httplib.h>

namespace tribolan::server {
namespace {

RequestParams queryParams(const httplib::Request& request) {
    std::multimap<std::string, std::string> values(request.params.begin(), request.params.end());
    return RequestParams(std::move(values));
}

bool isFormBody(const httplib::Request& request) {
    std::string type = request.get_header_value("Content-Type");
    // A missing type counts as a form. Matching only the start lets a suffix such as ";
    // charset=utf-8" through.
    return type.empty() || type.rfind("application/x-www-form-urlencoded", 0) == 0;
}

} // namespace

Routes::Routes(httplib::Server& server, ServerLog log) : server_(server), log_(std::move(log)) {}

void Routes::run(const Handler& handler, const httplib::Request& request,
                 httplib::Response& response, const RequestParams& params) const {
    try {
        handler(request, response, params);
        // Runs after the handler, when the response body is complete, and inside the try, so a
        // failure while compressing is answered as well.
        HttpReply::compressFor(request, response);
    } catch (const RequestError& error) {
        // A RequestError's own status and message go to the client. For other exceptions the
        // details go to the log alone, and the client sees a fixed text.
        HttpReply::error(response, error.status(), error.what());
    } catch (const std::exception& error) {
        if (log_) log_(std::string("error: ") + request.path + ": " + error.what());
        HttpReply::error(response, 500, "internal error");
    }
}

void Routes::get(const std::string& pattern, Handler handler) {
    server_.Get(pattern, [this, handler = std::move(handler)](const httplib::Request& request,
                                                              httplib::Response& response) {
        run(handler, request, response, queryParams(request));
    });
}

void Routes::post(const std::string& pattern, Handler handler) {
    // With a body: read it ourselves (see the class comment).
    server_.Post(pattern,
                 [this, handler](const httplib::Request& request, httplib::Response& response,
                                 const httplib::ContentReader& reader) {
                     std::string body;
                     bool tooLong = false;
                     reader([&](const char* data, std::size_t length) {
                         // Tested before appending, so body never grows past kMaxBody; exactly
                         // 8388608 bytes still pass. Returning false tells the reader to stop.
                         if (body.size() + length > kMaxBody) {
                             tooLong = true;
                             return false;
                         }
                         body.append(data, length);
                         return true;
                     });
                     if (tooLong) {
                         HttpReply::error(response, 413, "request body too long");
                         return;
                     }
                     RequestParams params = queryParams(request);
                     if (!isFormBody(request)) {
                         HttpReply::error(response, 415, "expected a URL-encoded form body");
                         return;
                     }
                     // Added after the query keys, so a key present in both keeps the query's
                     // value.
                     params.add(UrlEncoding::parseForm(body));
                     run(handler, request, response, params);
                 });
    // Without a body cpp-httplib skips the reader handlers; the query alone is then used.
    server_.Post(pattern, [this, handler = std::move(handler)](const httplib::Request& request,
                                                               httplib::Response& response) {
        run(handler, request, response, queryParams(request));
    });
}

} // namespace tribolan::server
