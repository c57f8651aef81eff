#include "netmodule/HttplibRedirectListener.h"

#include "platform/net/UrlCodec.h"

#include <fcntl.h>

#include <string_view>
#include <utility>

namespace tribolan {
namespace {

constexpr size_t kMaxRequestBody = 16384;
constexpr int kWorkers = 4;         // a browser may open a few spare connections
constexpr int kReadTimeoutMs = 500; // a spare connection that stays silent is dropped

std::string page(std::string_view message) {
    return std::string("<!DOCTYPE html>\n<html lang=\"pt-BR\"><head><meta charset=\"utf-8\">"
                       "<title>Tribolan</title></head>"
                       "<body style=\"font-family:sans-serif;text-align:center;margin-top:15%\">"
                       "<p>") +
           std::string(message) + "</p></body></html>\n";
}

void answer(httplib::Response& res, int status, std::string_view message) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    res.set_content(page(message), "text/html; charset=utf-8");
}

// The redirect's query is form data (RFC 6749 appendix B): '+' is a blank. The raw
// target is read, so that the game's own codec decodes it.
RedirectResult readRedirect(const httplib::Request& req) {
    const std::string_view target = req.target;
    const size_t q = target.find('?');
    const std::string_view query = q == std::string_view::npos ? "" : target.substr(q + 1);
    QueryPairs pairs = UrlCodec::parseQueryString(query, true);
    RedirectResult result;
    result.code = UrlCodec::find(pairs, "code");
    result.state = UrlCodec::find(pairs, "state");
    result.error = UrlCodec::find(pairs, "error");
    result.errorDescription = UrlCodec::find(pairs, "error_description");
    return result;
}

} // namespace

HttplibRedirectListener::HttplibRedirectListener(const std::string& callbackPath) {
    server_.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    server_.set_keep_alive_max_count(1); // one request per connection, then closed
    server_.set_read_timeout(0, kReadTimeoutMs * 1000);
    server_.set_write_timeout(1, 0);
    server_.set_payload_max_length(kMaxRequestBody);
    // The browser is started while this listens: it must not inherit the socket.
    server_.set_socket_options([](auto socket) { ::fcntl(socket, F_SETFD, FD_CLOEXEC); });
    server_.Get(callbackPath, [this](const httplib::Request& req, httplib::Response& res) {
        onCallback(req, res);
    });
    server_.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        answer(res, res.status, res.status == 404 ? "Página não encontrada." : "Pedido inválido.");
    });
}

HttplibRedirectListener::~HttplibRedirectListener() {
    stop();
}

int HttplibRedirectListener::start() {
    const int port = server_.bind_to_any_port("127.0.0.1");
    if (port <= 0) return 0;
    thread_ = std::thread([this] {
        server_.listen_after_bind();
        served_ = true;
    });
    return port;
}

void HttplibRedirectListener::stopListening() {
    if (stopped_.exchange(true)) return;
    // The server's stop() does nothing until its thread has begun to listen.
    while (thread_.joinable() && !served_ && !server_.is_running())
        std::this_thread::yield();
    server_.stop();
}

void HttplibRedirectListener::stop() {
    stopListening();
    if (thread_.joinable()) thread_.join();
}

std::optional<RedirectResult> HttplibRedirectListener::take() {
    std::lock_guard lock(mutex_);
    return std::exchange(redirect_, std::nullopt);
}

void HttplibRedirectListener::onCallback(const httplib::Request& req, httplib::Response& res) {
    RedirectResult result = readRedirect(req);
    if (result.code.empty() && result.error.empty()) {
        answer(res, 400, "Endereço incompleto.");
        return;
    }
    {
        std::lock_guard lock(mutex_);
        if (received_) { // one redirect per login: a later one is not this login's
            answer(res, 404, "Página não encontrada.");
            return;
        }
        received_ = true;
        redirect_ = result;
    }
    answer(res, 200,
           result.error.empty() ? "Pronto! Você já pode voltar ao jogo."
                                : "O login não foi concluído. Você já pode voltar ao jogo.");
}

} // namespace tribolan
