/*
 * Configures a cpp-httplib server and runs it in one background thread, reporting the progress of
 * its connections to a ConnectionGuard. bind() must come before run(), and stop() ends what run()
 * started. A request passes the pre-routing handler, which can refuse it, then its route, then the
 * post-routing handler, which may mark the reply as the connection's last; the logger runs after
 * the reply is written and acts on that mark. The handlers reach settings and guard through this
 * object, so it has to outlive the serving thread.
 */
#include "ServerHttp.h"

#include "GuardedHttpServer.h"
#include "HttpReply.h"
#include "RequestFraming.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>
#include <stdexcept>

namespace tribolan::server {
namespace {

// The library's pool, telling the guard of each connection that starts waiting for a worker.
class CountingPool : public httplib::ThreadPool {
public:
    CountingPool(ConnectionGuard& guard, std::size_t workers)
        : httplib::ThreadPool(workers), guard_(guard) {}
    void enqueue(std::function<void()> task) override {
        // Reported before queuing, since a worker may pick the task up at once and the guard
        // should hear of the arrival first.
        guard_.arrived();
        httplib::ThreadPool::enqueue(std::move(task));
    }

private:
    ConnectionGuard& guard_;
};

} // namespace

// Member order matters: guard_ is built from settings_, as the parameter has been moved from, and
// http_ is destroyed before the guard it refers to.
ServerHttp::ServerHttp(ServerHttpSettings settings)
    : settings_(std::move(settings)), guard_(settings_.budgets, settings_.clock),
      http_(std::make_unique<GuardedHttpServer>(guard_)) {
    // With zero workers no connection would be served.
    const std::size_t workers = std::max<std::size_t>(1, settings_.workers);
    // httplib calls this when it starts listening and deletes the pool itself.
    http_->new_task_queue = [this, workers] { return new CountingPool(guard_, workers); };
    installHandlers();
}

ServerHttp::~ServerHttp() {
    // Destroying a thread that is still joinable would terminate the program.
    stop();
}

httplib::Server& ServerHttp::server() {
    return *http_;
}

std::string ServerHttp::printablePath(const std::string& path) {
    std::string out;
    for (char c : path.substr(0, 300)) {
        // Where char is signed, bytes from 0x80 up are negative and would pass as control
        // characters; the cast keeps UTF-8 text intact.
        auto byte = static_cast<unsigned char>(c);
        out.push_back(byte < 0x20 || byte == 0x7f ? '?' : c);
    }
    return out;
}

void ServerHttp::installHandlers() {
    httplib::Server& http = *http_;
    // SO_REUSEADDR alone: a restart may bind while old connections linger, but a second
    // server cannot share the port (no SO_REUSEPORT).
    const bool noDelay = settings_.tcpNoDelay;
    http.set_socket_options([noDelay](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        if (noDelay) setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
    });
    http.set_tcp_nodelay(noDelay);
    http.set_read_timeout(5);
    http.set_write_timeout(10);
    http.set_keep_alive_timeout(settings_.keepAliveSeconds);
    http.set_keep_alive_max_count(1000);
    http.set_payload_max_length(settings_.maxBody);

    http.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
        guard_.headRead();
        if (settings_.requestObserver)
            settings_.requestObserver(request.method, printablePath(request.path));
        // Decided from the head, before a route sees the request.
        if (auto refusal = RequestFraming::check(request, settings_.maxBody)) {
            guard_.sendAndClose(RequestFraming::refusalReply(*refusal));
            if (settings_.logRequests && settings_.log) {
                // The status comes from the refusal because the response object is not filled in
                // on this path.
                settings_.log(printablePath(request.method) + " " + printablePath(request.path) +
                              " " + std::to_string(refusal->status));
            }
            // Handled tells httplib to skip the routes.
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // While accepted connections wait for a worker, this reply ends its connection.
    http.set_post_routing_handler([this](const httplib::Request&, httplib::Response& response) {
        // The logger below looks for this header to release the worker.
        if (guard_.othersWaiting()) response.set_header("Connection", "close");
    });
    http.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        // Asked before replied() reports the end of the request, so that the answer still concerns
        // this one.
        const bool parsed = guard_.inRequest();
        guard_.replied();
        // After a request that could not be parsed, the rest of the connection is not trusted;
        // a connection told to close gives its worker up at once.
        if (!parsed || response.get_header_value("Connection") == "close") guard_.sendAndClose("");
        if (!settings_.logRequests || !settings_.log) return;
        // For a malformed request only the status is logged, as its method and path may not have
        // been read.
        const std::string status = std::to_string(response.status);
        settings_.log(parsed ? request.method + " " + printablePath(request.path) + " " + status
                             : "malformed request " + status);
    });
    // Whatever no route answered (unknown endpoints, wrong methods) gets a JSON error too.
    if (settings_.jsonErrors)
        http.set_error_handler(httplib::Server::HandlerWithResponse(
            [](const httplib::Request&, httplib::Response& response) {
                // A route that wrote its own error body keeps it.
                if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
                std::string message =
                    response.status == 404 ? "no such endpoint" : "request refused";
                HttpReply::error(response, response.status, message);
                return httplib::Server::HandlerResponse::Handled;
            }));
    // The log is copied into the handler, and like the other uses it is tested first, since
    // calling an empty std::function throws.
    http.set_exception_handler([log = settings_.log](const httplib::Request& request,
                                                     httplib::Response& response,
                                                     const std::exception_ptr& exception) {
        std::string what;
        try {
            // Rethrowing is the way to reach the message inside an exception_ptr. Something not
            // derived from std::exception leaves what empty, and the line then shows just the
            // path.
            if (exception) std::rethrow_exception(exception);
        } catch (const std::exception& caught) {
            what = std::string(": ") + caught.what();
        } catch (...) {
        }
        if (log) log("error: " + printablePath(request.path) + what);
        // The client gets a fixed text; the detail goes to the log alone.
        HttpReply::error(response, 500, "internal error");
    });
}

int ServerHttp::bind() {
    // Both ways of binding are brought to one result: the port held, or -1. With port 0 the
    // system's choice is returned, so callers need the return value and not the setting.
    int port = settings_.port == 0 ? http_->bind_to_any_port(settings_.host)
               : http_->bind_to_port(settings_.host, settings_.port) ? settings_.port
                                                                     : -1;
    if (port > 0) http_->widenBacklog(1024);
    if (port <= 0) {
        throw std::runtime_error("cannot listen on " + settings_.host + ":" +
                                 std::to_string(settings_.port) +
                                 " (address in use or not available)");
    }
    return port;
}

void ServerHttp::run() {
    httplib::Server& http = *http_;
    thread_ = std::thread([&http] { http.listen_after_bind(); });
    // stop() only takes effect once the accept loop runs, so wait for it here.
    while (!http.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void ServerHttp::stop() {
    // Makes a second stop(), or one without run(), do nothing.
    if (!thread_.joinable()) return;
    http_->stop();
    // Closing the connections frees workers that are blocked on them. The join waits for the
    // accept loop, which in turn waits for its workers, so without this step idle clients could
    // delay it.
    guard_.closeAll();
    thread_.join();
}

} // namespace tribolan::server
