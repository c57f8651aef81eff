/*
 * Serves the results CSV to a caller who sends the operator's token. The route's handler calls
 * authorize before it touches the export, and a refusal leaves by exception, so no CSV is built
 * for it. The handler captures this, so the endpoint must outlive the routes.
 */
#include "OperatorEndpoint.h"

#include "RequestError.h"

#include <httplib.h>

namespace tribolan::server {

void OperatorEndpoint::authorize(const httplib::Request& request,
                                 httplib::Response& response) const {
    static const std::string kScheme = "Bearer ";
    const std::string header = request.get_header_value("Authorization");
    // A header holding just "Bearer " (7 characters) fails the size test, so the substr below
    // yields at least one character.
    if (header.size() <= kScheme.size() || header.compare(0, kScheme.size(), kScheme) != 0) {
        response.set_header("WWW-Authenticate", "Bearer realm=\"tribolan-operator\"");
        throw RequestError(401, "the operator's token is needed");
    }
    if (!token_.matches(header.substr(kScheme.size()))) {
        throw RequestError(403, "not the operator's token");
    }
}

void OperatorEndpoint::registerRoutes(Routes& routes) {
    routes.get(kResultsPath, [this](const httplib::Request& request, httplib::Response& response,
                                    const RequestParams&) {
        authorize(request, response);
        response.status = 200;
        // Keeps browsers and proxies from storing the players' results.
        response.set_header("Cache-Control", "no-store");
        response.set_header("Content-Disposition",
                            "attachment; filename=\"tribolan-resultados.csv\"");
        response.set_content(results_.csv(), "text/csv; charset=utf-8");
    });
}

} // namespace tribolan::server
