#pragma once
// RequestFraming: whether the server can tell where a request ends, checked as soon as its
// head is read. The server reads the bodies of POST requests only; a body on any other
// method, a body length that is not a plain number or is too long, or a length given together
// with chunked transfer would leave bytes on the connection that could pass for another
// request. Such a request is refused and its connection closed.

#include <optional>
#include <string>

namespace httplib {
struct Request;
}

namespace tribolan::server {

struct FramingRefusal {
    int status = 400;
    std::string message;
};

class RequestFraming {
public:
    /// None when the request's body (or its absence) is framed as the server reads it.
    static std::optional<FramingRefusal> check(const httplib::Request& request,
                                               std::size_t maxBody);

    /// The whole HTTP reply of a refusal, closing the connection.
    static std::string refusalReply(const FramingRefusal& refusal);
};

} // namespace tribolan::server
