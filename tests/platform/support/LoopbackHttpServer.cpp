/*
 * Listens on a loopback socket and handles one connection at a time on a single background thread.
 * The accept loop hands each client to a step that parses the request, records it, picks a handler
 * by path and writes the reply. Handlers and the request log are shared with the test's thread
 * under one mutex, while held sockets belong to the server thread until it is joined. Both poll
 * waits also watch a pipe, which lets the destructor stop the thread without waiting for a client
 * or a timeout.
 */
#include "platform/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace tribolan::test {
namespace {

// Limits each single wait for more bytes, not the whole request. A client that stalls this long
// gets the 400 answer.
constexpr int kIoTimeoutMs = 5000;

bool sameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // std::tolower is undefined for negative values other than EOF, so each char goes through
    // unsigned char first.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    // Blank text must leave here, because substr() starting at npos would throw.
    if (begin == std::string::npos) return {};
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

const char* reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

sockaddr_in loopback(uint16_t port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

// Loops because send() may take only part of the data. MSG_NOSIGNAL turns a client that has hung
// up into an error return instead of a signal that would end the test process; the rest of the
// data is then dropped.
void writeAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

} // namespace

std::string RecordedRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (sameNoCase(key, name)) return value;
    return {};
}

LoopbackHttpServer::LoopbackHttpServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr = loopback(0);
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 16) != 0 || ::pipe2(wakePipe_, O_CLOEXEC) != 0)
        throw std::runtime_error("LoopbackHttpServer: cannot listen on loopback");
    // Binding to port 0 made the system pick a port, so the real number has to be read back from
    // the socket.
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, once the sockets, the pipe and the port that run() and the tests rely on are
    // in place.
    thread_ = std::thread([this] { run(); });
}

// The byte is never read from the pipe, so the pipe stays readable and ends the wait in
// waitReadable() as well as the one in run(). Descriptors are closed only after the join, since
// the thread uses them until then.
LoopbackHttpServer::~LoopbackHttpServer() {
    char wake = 'x';
    (void)!::write(wakePipe_[1], &wake, 1);
    if (thread_.joinable()) thread_.join();
    for (int fd : heldConnections_)
        ::close(fd);
    ::close(listenFd_);
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
}

std::string LoopbackHttpServer::url(const std::string& pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(port_) + pathAndQuery;
}

void LoopbackHttpServer::setReply(const std::string& path, CannedReply reply) {
    setHandler(path, [reply = std::move(reply)](const RecordedRequest&) { return reply; });
}

// Replaces an earlier handler for the same path. serve() looks up the path without its query, so a
// key containing '?' would not match.
void LoopbackHttpServer::setHandler(const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[path] = std::move(handler);
}

std::vector<RecordedRequest> LoopbackHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

size_t LoopbackHttpServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

uint16_t LoopbackHttpServer::closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr = loopback(0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        throw std::runtime_error("LoopbackHttpServer: cannot bind a loopback port");
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

void LoopbackHttpServer::run() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Checked before the listener, so a stop request wins over a client that is waiting to be
        // accepted.
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Closing the socket would end the client's wait at once, so it is kept open until the
        // destructor runs.
        if (silent_) {
            heldConnections_.push_back(fd);
            continue;
        }
        serve(fd);
        ::close(fd);
    }
}

// False on a timeout, a poll error or a stop request. A hang-up counts as readable, so that recv()
// can report the end of the stream.
bool LoopbackHttpServer::waitReadable(int fd) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
    int n = ::poll(fds, 2, kIoTimeoutMs);
    return n > 0 && !fds[1].revents && (fds[0].revents & (POLLIN | POLLHUP));
}

// On false the caller sends a 400 and does not record the request, which may already be partly
// filled in.
bool LoopbackHttpServer::readRequest(int fd, RecordedRequest& request) {
    std::string data;
    size_t headerEnd = std::string::npos;
    size_t contentLength = 0;
    char chunk[4096];
    for (;;) {
        // headerEnd marks the start of the blank-line sequence, and the 4 skips that sequence.
        // With headerEnd 50 and a Content-Length of 10, reading stops once 64 bytes are in.
        if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength) break;
        if (!waitReadable(fd)) return false;
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.append(chunk, static_cast<size_t>(n));
        // Not HTTP at all (a TLS hello, say): give up on it at once.
        if (!std::isupper(static_cast<unsigned char>(data[0]))) return false;
        if (headerEnd != std::string::npos) continue;
        // Searches all the data so far, so a terminator split between two chunks is still found.
        headerEnd = data.find("\r\n\r\n");
        if (headerEnd == std::string::npos) continue;

        size_t lineEnd = data.find("\r\n");
        request.requestLine = data.substr(0, lineEnd);
        // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, giving the method "GET" and the
        // target "/a?b=1", which then splits into the path "/a" and the query "b=1".
        size_t sp1 = request.requestLine.find(' ');
        size_t sp2 = request.requestLine.find(' ', sp1 + 1);
        request.method = request.requestLine.substr(0, sp1);
        request.target = request.requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
        size_t q = request.target.find('?');
        request.path = request.target.substr(0, q);
        if (q != std::string::npos) request.query = request.target.substr(q + 1);

        size_t pos = lineEnd + 2;
        // The last header line ends at headerEnd itself, so pos then moves past headerEnd and the
        // loop stops. A request without headers skips the loop entirely.
        while (pos < headerEnd) {
            size_t end = data.find("\r\n", pos);
            std::string line = data.substr(pos, end - pos);
            pos = end + 2;
            size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            request.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
        }
        // Without this header the length stays 0 and the body is taken as empty; chunked bodies
        // are not decoded.
        std::string length = request.header("Content-Length");
        if (!length.empty()) contentLength = std::strtoul(length.c_str(), nullptr, 10);
    }
    request.body = data.substr(headerEnd + 4, contentLength);
    return true;
}

void LoopbackHttpServer::serve(int fd) {
    RecordedRequest request;
    if (!readRequest(fd, request)) {
        writeAll(fd, "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        ::shutdown(fd, SHUT_WR);
        return;
    }

    Handler handler;
    {
        // The handler is copied under the lock and called after its release, so it may itself call
        // setReply() or requests() without a deadlock. The request is already in the log by then.
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        auto it = handlers_.find(request.path);
        if (it != handlers_.end()) handler = it->second;
    }
    CannedReply reply;
    if (handler) {
        reply = handler(request);
    } else {
        reply.status = 404;
        reply.contentType = "text/html; charset=utf-8";
        reply.body = "<html><body><h1>404 Not Found</h1></body></html>";
    }

    std::string out =
        "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonPhrase(reply.status) + "\r\n";
    out += "Content-Type: " + reply.contentType + "\r\n";
    out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    out += "Connection: close\r\n";
    for (const auto& [name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    out += "\r\n";
    out += reply.body;
    writeAll(fd, out);
    ::shutdown(fd, SHUT_WR);
}

// The condition is tested before the clock, so a condition that already holds needs no step, and
// one met by a slow last step still counts as success. A step in progress is not interrupted when
// the limit passes.
bool pollUntil(const std::function<void()>& step, const std::function<bool()>& done,
               std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        step();
    }
    return true;
}

} // namespace tribolan::test
