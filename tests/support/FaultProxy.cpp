/*
 * Answers the game's HTTP requests on a loopback port, either with a fault or by forwarding them
 * to the upstream server. serve() asks ruleFor() for the endpoint's rule: some faults reply at
 * once, the others first fetch the real reply and then damage it. One mutex guards the rules,
 * counters, upstream port and hang state, which the test and the server's threads share; it is not
 * held while a request is forwarded.
 */
#include "support/FaultProxy.h"

#include <httplib.h>

#include <chrono>
#include <stdexcept>

namespace tribolan::testing {

namespace {

std::string endpointOf(const std::string& path) {
    // "/tribolan/GetMatch" gives "GetMatch". Without a slash rfind() gives npos, and npos + 1
    // wraps to 0, so the whole path is returned.
    return path.substr(path.rfind('/') + 1);
}

// JSON the game does not expect from any endpoint: a list where an object belongs and an
// object where a list belongs, with texts where numbers belong.
std::string wrongShapeOf(const std::string& body) {
    const size_t first = body.find_first_not_of(" \t\r\n");
    // The first character that is not white space decides. An empty body counts as no list and so
    // is answered with one.
    const bool list = first != std::string::npos && body[first] == '[';
    return list ? R"({"ID": "x", "d": [true, null]})" : R"([{"ID": "x", "POINTS": [1]}, 7, "t"])";
}

} // namespace

FaultProxy::FaultProxy(int upstreamPort)
    : server_(std::make_unique<httplib::Server>()), upstreamPort_(upstreamPort) {
    // The request and response travel as void pointers because the header declares only
    // httplib::Server.
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        serve(&request, &response);
    };
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    server_->set_keep_alive_max_count(1); // each request on its own connection: faults stay apart
    // Binding happens before the thread starts, so port() is valid as soon as the constructor
    // returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the fault proxy found no port");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Requests queue in the bound socket's backlog until the server runs; waiting for it
    // keeps stop() from racing its start.
    while (!server_->is_running())
        std::this_thread::yield();
}

FaultProxy::~FaultProxy() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so a request about to hang either sees the flag or is already
        // waiting for the notify. Hanging requests are let go before the join, which could
        // otherwise wait for their 30 s.
        stopping_ = true;
    }
    hangsReleased_.notify_all();
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

void FaultProxy::setUpstream(int upstreamPort) {
    std::lock_guard lock(mutex_);
    upstreamPort_ = upstreamPort;
}

void FaultProxy::set(const std::string& endpoint, Fault fault, std::string body) {
    std::lock_guard lock(mutex_);
    rules_[endpoint] = Rule{fault, std::move(body)};
}

// Drops the rules first, then wakes the hanging requests, which go on to the server. The counts of
// faultsServed() are kept.
void FaultProxy::clear() {
    {
        std::lock_guard lock(mutex_);
        rules_.clear();
    }
    releaseHangs();
}

void FaultProxy::releaseHangs() {
    {
        std::lock_guard lock(mutex_);
        // A counter needs no resetting, as a flag would: a request that began to hang at 3 wakes
        // at 4, while one that arrives at 4 waits for 5.
        ++hangGeneration_;
    }
    hangsReleased_.notify_all();
}

int FaultProxy::faultsServed(const std::string& endpoint) const {
    std::lock_guard lock(mutex_);
    auto found = served_.find(endpoint);
    return found == served_.end() ? 0 : found->second;
}

// An endpoint's own rule wins over "*", so setting None for it exempts it from the general fault.
// The count goes up under the endpoint's own name even when "*" matched, and before the fault is
// carried out, so a request that is still hanging is already counted. The rule is returned as a
// copy, so it stays valid if the test changes the rules meanwhile.
FaultProxy::Rule FaultProxy::ruleFor(const std::string& endpoint) {
    std::lock_guard lock(mutex_);
    auto found = rules_.find(endpoint);
    if (found == rules_.end()) found = rules_.find("*");
    if (found == rules_.end() || found->second.fault == Fault::None) return {};
    ++served_[endpoint];
    return found->second;
}

void FaultProxy::serve(const void* requestPtr, void* responsePtr) {
    const auto& request = *static_cast<const httplib::Request*>(requestPtr);
    auto& response = *static_cast<httplib::Response*>(responsePtr);
    const Rule rule = ruleFor(endpointOf(request.path));
    switch (rule.fault) {
    case Fault::NoReply:
        // A provider that gives up at once: the connection closes with nothing sent.
        response.set_content_provider("application/json",
                                      [](size_t, httplib::DataSink&) { return false; });
        return;
    case Fault::ErrorPage:
        response.status = 500;
        response.set_content("<html><body><h1>500 Internal Server Error</h1></body></html>",
                             "text/html");
        return;
    case Fault::Replace:
        response.set_content(rule.body, "application/json");
        return;
    case Fault::Hang: {
        std::unique_lock lock(mutex_);
        // Waiting gives up the mutex, so other requests are served meanwhile. After a release, or
        // 30 s at most, the request is forwarded as usual.
        const int generation = hangGeneration_;
        hangsReleased_.wait_for(lock, std::chrono::seconds(30),
                                [&] { return stopping_ || hangGeneration_ != generation; });
        break;
    }
    default:
        // None and the faults that damage a real reply need the server's answer first.
        break;
    }

    int upstream = 0;
    {
        std::lock_guard lock(mutex_);
        // Read after a possible hang, so a request held across a server restart goes to the new
        // port.
        upstream = upstreamPort_;
    }
    httplib::Client client("127.0.0.1", upstream);
    client.set_read_timeout(std::chrono::seconds(20));
    httplib::Headers headers;
    for (const char* name : {"Accept", "User-Agent"})
        if (request.has_header(name)) headers.emplace(name, request.get_header_value(name));
    httplib::Result result =
        request.method == "POST"
            ? client.Post(request.target, headers, request.body,
                          request.get_header_value("Content-Type"))
            : client.Get(request.target, headers);
    // A server that cannot be reached looks to the game like NoReply: the connection closes
    // without an answer.
    if (!result) {
        response.set_content_provider("application/json",
                                      [](size_t, httplib::DataSink&) { return false; });
        return;
    }
    std::string body = result->body;
    const std::string type = result->get_header_value("Content-Type");
    for (const auto& [name, value] : result->headers) {
        // The proxy writes its own framing; everything else (Location of a redirect, ...)
        // goes back as the server sent it.
        if (name != "Content-Length" && name != "Transfer-Encoding" && name != "Connection" &&
            name != "Content-Type" && name != "Keep-Alive")
            response.set_header(name, value);
    }
    switch (rule.fault) {
    case Fault::TruncatedJson:
        // set_content() below announces the shortened length, so 100 bytes become a complete HTTP
        // reply of 50.
        body.resize(body.size() / 2);
        break;
    case Fault::WrongShape:
        body = wrongShapeOf(body);
        break;
    case Fault::CloseMidBody: {
        // The head promises the whole body; half of it is written, then the connection ends.
        const size_t whole = body.size();
        response.status = result->status;
        response.set_content_provider(
            whole, type.empty() ? "application/json" : type,
            [body](size_t offset, size_t, httplib::DataSink& sink) {
                // The provider is called again while bytes are owed. For a body of 100 the first
                // call writes 50; the second comes with offset 50 and ends the connection.
                if (offset > 0) return false;
                sink.write(body.data(), body.size() / 2);
                return true;
            });
        return;
    }
    default:
        break;
    }
    response.status = result->status;
    response.set_content(body, type.empty() ? "application/json" : type);
}

const char* FaultProxy::name(Fault fault) {
    switch (fault) {
    case Fault::None: return "None";
    case Fault::NoReply: return "NoReply";
    case Fault::Hang: return "Hang";
    case Fault::ErrorPage: return "ErrorPage";
    case Fault::TruncatedJson: return "TruncatedJson";
    case Fault::WrongShape: return "WrongShape";
    case Fault::CloseMidBody: return "CloseMidBody";
    case Fault::Replace: return "Replace";
    }
    return "?";
}

} // namespace tribolan::testing
