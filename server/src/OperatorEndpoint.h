#pragma once
// OperatorEndpoint: what the server's operator (a teacher, or whoever runs the server for
// them) may fetch over HTTP, only with the operator's token:
//
//   GET /tribolan/operator/results   the players' results as CSV (ResultsExport)
//
// The token comes as "Authorization: Bearer TOKEN". Without that header the reply is 401
// (with WWW-Authenticate), with another token 403. The endpoint exists only when the server
// has a token (OperatorToken); without one its path is unknown (404) like any other.

#include "OperatorToken.h"
#include "ResultsExport.h"
#include "Routes.h"

namespace tribolan::server {

class OperatorEndpoint {
public:
    static constexpr const char* kResultsPath = "/tribolan/operator/results";

    OperatorEndpoint(const ResultsExport& results, OperatorToken token)
        : results_(results), token_(std::move(token)) {}

    void registerRoutes(Routes& routes);

private:
    /// Throws the 401 or 403 RequestError unless the request carries the token.
    void authorize(const httplib::Request& request, httplib::Response& response) const;

    const ResultsExport& results_;
    OperatorToken token_;
};

} // namespace tribolan::server
