#pragma once
// RequestError: a request the server will not serve, with the HTTP status and the message of
// the {"error": "..."} reply. Thrown by the endpoints, answered by Routes.

#include <stdexcept>
#include <string>

namespace tribolan::server {

class RequestError : public std::runtime_error {
public:
    RequestError(int status, const std::string& message)
        : std::runtime_error(message), status_(status) {}

    int status() const { return status_; }

    static RequestError badRequest(const std::string& message) { return {400, message}; }
    static RequestError notFound(const std::string& message) { return {404, message}; }

private:
    int status_;
};

} // namespace tribolan::server
