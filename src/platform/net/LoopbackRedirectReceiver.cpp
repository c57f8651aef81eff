#include "platform/net/LoopbackRedirectReceiver.h"

#include "platform/log/TraceLog.h"
#include "platform/net/UrlCodec.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

namespace tribolan {
namespace {

constexpr size_t kMaxConnections = 16; // a browser may open idle spare connections
constexpr size_t kMaxRequestHead = 16384;
constexpr int kMaxAcceptsPerPoll = 8;

std::string page(std::string_view message) {
    return std::string("<!DOCTYPE html>\n<html lang=\"pt-BR\"><head><meta charset=\"utf-8\">"
                       "<title>Tribolan</title></head>"
                       "<body style=\"font-family:sans-serif;text-align:center;margin-top:15%\">"
                       "<p>") +
           std::string(message) + "</p></body></html>\n";
}

std::string httpReply(int status, std::string_view reason, const std::string& html) {
    return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) +
           "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
           std::to_string(html.size()) +
           "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + html;
}

} // namespace

LoopbackRedirectReceiver::~LoopbackRedirectReceiver() {
    close();
}

bool LoopbackRedirectReceiver::listen(Handler onRedirect) {
    close();
    error_.clear();
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error_ = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = 0; // the OS picks a free port
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        error_ = std::string("bind/listen: ") + std::strerror(errno);
        ::close(fd);
        return false;
    }
    listenFd_ = fd;
    port_ = ntohs(addr.sin_port);
    handler_ = std::move(onRedirect);
    TraceLog::write("LoopbackRedirectReceiver: waiting for the redirect on port " +
                    std::to_string(port_));
    return true;
}

void LoopbackRedirectReceiver::close() {
    closeListener();
    for (auto& c : connections_)
        ::close(c.fd);
    connections_.clear();
    handler_ = nullptr;
}

void LoopbackRedirectReceiver::closeListener() {
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
}

std::string LoopbackRedirectReceiver::redirectUri() const {
    if (port_ == 0) return {};
    return "http://127.0.0.1:" + std::to_string(port_) + kCallbackPath;
}

void LoopbackRedirectReceiver::poll() {
    if (listenFd_ >= 0) acceptConnections();

    std::optional<RedirectResult> redirect;
    for (auto& c : connections_) {
        if (c.answered || c.fd < 0) continue;
        RedirectResult result;
        if (readFrom(c, result)) {
            redirect = std::move(result);
            break;
        }
    }

    if (redirect) {
        // One redirect per login: stop listening and drop everything but the answers.
        closeListener();
        for (auto& c : connections_) {
            if (!c.answered && c.fd >= 0) {
                ::close(c.fd);
                c.fd = -1;
            }
        }
    }
    for (auto& c : connections_)
        if (c.fd >= 0 && c.answered) flush(c);
    for (size_t i = connections_.size(); i-- > 0;)
        if (connections_[i].fd < 0) connections_.erase(connections_.begin() + long(i));

    if (redirect) {
        TraceLog::write(redirect->error.empty()
                            ? "LoopbackRedirectReceiver: authorization received"
                            : "LoopbackRedirectReceiver: authorization refused: " +
                                  redirect->error);
        Handler handler = std::move(handler_);
        handler_ = nullptr;
        if (handler) handler(*redirect);
    }
}

void LoopbackRedirectReceiver::acceptConnections() {
    for (int i = 0; i < kMaxAcceptsPerPoll; ++i) {
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return; // EAGAIN: nobody waiting (or a transient error)
        if (connections_.size() >= kMaxConnections) {
            ::close(connections_.front().fd);
            connections_.erase(connections_.begin());
        }
        connections_.push_back(Connection{fd, {}, {}, 0, false});
    }
}

bool LoopbackRedirectReceiver::readFrom(Connection& c, RedirectResult& result) {
    char buffer[4096];
    for (;;) {
        ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            c.input.append(buffer, static_cast<size_t>(n));
            if (c.input.size() > kMaxRequestHead) break;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // The peer went away (or the socket failed) before a whole request came.
        if (c.input.find("\r\n\r\n") == std::string::npos) {
            ::close(c.fd);
            c.fd = -1;
            return false;
        }
        break;
    }

    size_t headEnd = c.input.find("\r\n\r\n");
    if (headEnd == std::string::npos) {
        if (c.input.size() > kMaxRequestHead) {
            ::close(c.fd);
            c.fd = -1;
        }
        return false;
    }

    // The request line: METHOD SP target SP version.
    std::string_view line(c.input.data(), c.input.find("\r\n"));
    size_t sp1 = line.find(' ');
    size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    std::string_view method = line.substr(0, sp1);
    std::string_view target;
    if (sp2 != std::string_view::npos) target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    if (target.starts_with("http://")) { // absolute form
        size_t slash = target.find('/', 7);
        target = slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
    }
    size_t q = target.find('?');
    std::string_view path = target.substr(0, q);
    std::string_view query =
        q == std::string_view::npos ? std::string_view{} : target.substr(q + 1);

    c.answered = true;
    if (method != "GET" || path != kCallbackPath) {
        c.output = httpReply(404, "Not Found", page("Página não encontrada."));
        return false;
    }
    // The redirect's query is form data (RFC 6749 appendix B): '+' is a blank.
    QueryPairs pairs = UrlCodec::parseQueryString(query, true);
    result.code = UrlCodec::find(pairs, "code");
    result.state = UrlCodec::find(pairs, "state");
    result.error = UrlCodec::find(pairs, "error");
    result.errorDescription = UrlCodec::find(pairs, "error_description");
    if (result.code.empty() && result.error.empty()) {
        c.output = httpReply(400, "Bad Request", page("Endereço incompleto."));
        return false;
    }
    c.output = httpReply(200, "OK",
                         page(result.error.empty() ? "Pronto! Você já pode voltar ao jogo."
                                                   : "O login não foi concluído. Você já pode "
                                                     "voltar ao jogo."));
    return true;
}

void LoopbackRedirectReceiver::flush(Connection& c) {
    while (c.sent < c.output.size()) {
        ssize_t n = ::send(c.fd, c.output.data() + c.sent, c.output.size() - c.sent, MSG_NOSIGNAL);
        if (n > 0) {
            c.sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return; // next poll
        break;                                                          // the browser went away
    }
    ::shutdown(c.fd, SHUT_WR);
    ::close(c.fd);
    c.fd = -1;
}

} // namespace tribolan
