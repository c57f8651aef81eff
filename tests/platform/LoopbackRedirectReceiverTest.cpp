#include "platform/net/LoopbackRedirectReceiver.h"

#include "platform/log/TraceLog.h"
#include "platform/net/HttpClient.h"
#include "platform/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

namespace tribolan {
namespace {

using test::pollUntil;

// The browser's side: an HttpClient asking the receiver, both polled like the game does.
class LoopbackRedirectReceiverTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(receiver.listen([this](const RedirectResult& r) { results.push_back(r); }))
            << receiver.error();
        // Copied because tests go on using the number after the receiver has stopped listening, to
        // show that connections are then refused.
        port = receiver.port();
    }

    /// Requests the target from the receiver; the reply, or nothing when the request failed.
    std::optional<HttpResponse> browse(const std::string& target, bool post = false) {
        // The target is appended as it stands, so callers must escape it themselves.
        std::string url = "http://127.0.0.1:" + std::to_string(port) + target;
        HttpRequest request = post ? HttpRequest::postForm(url, {}) : HttpRequest::get(url);
        std::optional<HttpResponse> reply;
        bool done = false;
        // Both handlers set done, so a refused connection ends the loop as well as a reply does;
        // only the success handler fills in reply, which is how the caller tells the two apart.
        browser.send(
            request,
            [&](const HttpResponse& r) {
                reply = r;
                done = true;
            },
            [&](const HttpFailure&) { done = true; });
        // An EXPECT, since the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(pollUntil(
            [&] {
                browser.poll();
                receiver.poll();
                browser.waitForActivity(5);
            },
            [&] { return done; }));
        return reply;
    }

    LoopbackRedirectReceiver receiver;
    HttpClient browser;
    std::vector<RedirectResult> results;
    uint16_t port = 0;
};

TEST_F(LoopbackRedirectReceiverTest, ReportsTheCodeOnceAndAnswersThePage) {
    ASSERT_GT(port, 0);
    EXPECT_EQ(receiver.redirectUri(), "http://127.0.0.1:" + std::to_string(port) + "/callback");

    TraceLog::startCapture();
    // Mixes the forms of escaping a query can hold: %2F becomes "/", %2B becomes "+" and a bare
    // "+" becomes a space, so the code must arrive as "4/0AbSecretCode+x y". The unused scope
    // parameter must do no harm.
    auto page = browse("/callback?state=st-1&code=4%2F0AbSecretCode%2Bx+y&scope=email");
    TraceLog::stopCapture();

    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->header("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(page->body.find("Pronto! Você já pode voltar ao jogo."), std::string::npos);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].code, "4/0AbSecretCode+x y");
    EXPECT_EQ(results[0].state, "st-1");
    EXPECT_EQ(results[0].error, "");
    // This part of the code has no escaped characters, so it would be found in the log whether the
    // raw target or the decoded code had been written there.
    EXPECT_FALSE(TraceLog::capturedContains("SecretCode"));

    // Done after one redirect: nobody listens any more.
    EXPECT_FALSE(receiver.isListening());
    // The connection is refused, so browse() comes back empty rather than with an error status.
    EXPECT_FALSE(browse("/callback?state=st-1&code=again"));
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(LoopbackRedirectReceiverTest, ReportsARefusal) {
    auto page = browse("/callback?error=access_denied&error_description=O+usu%C3%A1rio+recusou"
                       "&state=st-2");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    // A refusal is a complete redirect too: it is reported once and the browser still gets a 200
    // page.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].error, "access_denied");
    EXPECT_EQ(results[0].errorDescription, "O usuário recusou");
    EXPECT_EQ(results[0].state, "st-2");
    EXPECT_EQ(results[0].code, "");
}

TEST_F(LoopbackRedirectReceiverTest, OtherRequestsAreTurnedAwayAndTheReceiverKeepsWaiting) {
    struct Case {
        std::string target;
        bool post;
        int status;
    };
    // A wrong path or method gives 404, and a GET of exactly /callback with neither code nor error
    // gives 400. The POST row carries a query that would end the wait if it came as a GET.
    const Case cases[] = {
        {"/favicon.ico", false, 404},
        {"/", false, 404},
        {"/callbackx?code=1&state=s", false, 404},
        {"/other/callback?code=1", false, 404},
        {"/callback?code=1&state=s", true, 404},
        {"/callback", false, 400},
        {"/callback?state=s", false, 400},
    };
    // All rows use the same receiver, so a row that wrongly ended the wait would also break the
    // ones after it.
    for (const auto& c : cases) {
        auto page = browse(c.target, c.post);
        ASSERT_TRUE(page) << c.target;
        EXPECT_EQ(page->status, c.status) << c.target;
        EXPECT_TRUE(results.empty()) << c.target;
        EXPECT_TRUE(receiver.isListening()) << c.target;
    }
    // The real redirect is still taken after all those refusals.
    ASSERT_TRUE(browse("/callback?code=late&state=s"));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].code, "late");
}

// Opens a blocking TCP connection to the loopback address. The caller owns the descriptor and must
// close it; -1 means that the connection was refused or failed, and then nothing is left open.
int connectTo(uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TEST_F(LoopbackRedirectReceiverTest, IdleAndSlowConnectionsDoNotHoldUpTheRedirect) {
    // A browser's spare connection that never sends anything...
    int idle = connectTo(port);
    ASSERT_GE(idle, 0);
    // ...and one whose request line comes in two pieces, a few frames apart.
    int slow = connectTo(port);
    ASSERT_GE(slow, 0);
    // Split in the middle of the code's value: "sl" and "ow" must be joined to "slow" before
    // anything is parsed.
    const std::string first = "GET /callback?code=sl";
    const std::string rest = "ow&state=s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    // send() returns a signed count, so the size is cast to avoid comparing signed with unsigned.
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would kill the test program.
    ASSERT_EQ(::send(slow, first.data(), first.size(), MSG_NOSIGNAL), long(first.size()));
    // Gives the receiver several chances to act too early on half a request line.
    for (int i = 0; i < 3; ++i)
        receiver.poll();
    EXPECT_TRUE(results.empty());
    ASSERT_EQ(::send(slow, rest.data(), rest.size(), MSG_NOSIGNAL), long(rest.size()));

    std::string answer;
    bool closed = false;
    ASSERT_TRUE(pollUntil(
        [&] {
            receiver.poll();
            char buffer[1024];
            // Must not block, because the receiver makes progress only when this same thread polls
            // it. Zero means that the receiver closed the connection; -1 is taken as nothing to
            // read yet.
            ssize_t n = ::recv(slow, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) answer.append(buffer, size_t(n));
            if (n == 0) closed = true;
        },
        [&] { return closed; }));
    ::close(slow);
    ::close(idle);

    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].code, "slow");
    // rfind() with position 0 matches only at the very start, so this is a prefix test.
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
    EXPECT_NE(answer.find("Pronto! Você já pode voltar ao jogo."), std::string::npos);
}

/// Sends raw bytes on a connection of its own and reads the reply until the receiver
/// closes the connection (at most a few seconds).
std::string sendRaw(LoopbackRedirectReceiver& receiver, uint16_t port, const std::string& bytes) {
    int fd = connectTo(port);
    if (fd < 0) return "no connection";
    for (size_t sent = 0; sent < bytes.size();) {
        // send() may take only part of the bytes, so the loop goes on from where the last call
        // stopped.
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break; // the receiver may close before reading the whole of it
        sent += size_t(n);
    }
    std::string reply;
    bool closed = false;
    test::pollUntil(
        [&] {
            receiver.poll();
            char buffer[4096];
            ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) reply.append(buffer, size_t(n));
            // EAGAIN only means that no data has come yet. Other errors count as closed, since a
            // peer that closes with unread bytes pending resets the connection, and recv() then
            // fails instead of returning 0.
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) closed = true;
        },
        [&] { return closed; });
    ::close(fd);
    // Holds whatever came before the close or the timeout, possibly nothing, in which case the
    // caller's status line check fails.
    return reply;
}

struct RawRequest {
    const char* name;
    std::string bytes;
    const char* statusLine; ///< how the reply starts
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. The name stands
// in for the bytes, which run to a million characters in one case.
void PrintTo(const RawRequest& r, std::ostream* os) {
    *os << r.name;
}

// Adds GetParam() to the fixture above, so that each raw request starts with its own listening
// receiver.
class LoopbackRawRequestTest : public LoopbackRedirectReceiverTest,
                               public ::testing::WithParamInterface<RawRequest> {};

// Requests a browser would never send are answered with an error by the HTTP parser and
// end nothing: the receiver goes on waiting and takes the real redirect after them.
TEST_P(LoopbackRawRequestTest, IsTurnedAwayAndTheReceiverKeepsWaiting) {
    const std::string reply = sendRaw(receiver, port, GetParam().bytes);
    // Cut to 200 characters to keep a failure message readable.
    EXPECT_EQ(reply.rfind(GetParam().statusLine, 0), 0u) << reply.substr(0, 200);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(receiver.isListening());

    ASSERT_TRUE(browse("/callback?code=after&state=s"));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].code, "after");
}

// A std::string rather than a literal, so that the requests below can be joined with + from a
// literal on its left.
const std::string kHost = "Host: 127.0.0.1\r\n";

// The oversized cases each swell a different part: the target gives 414, a header 400 and the body
// 413. HugeBody really sends the 1000000 bytes it announces. The last argument names each test
// after its case, so case names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Requests, LoopbackRawRequestTest,
    ::testing::Values(
        RawRequest{"NotHttp", "THIS IS NOT HTTP\r\n\r\n", "HTTP/1.1 400 "},
        RawRequest{"NoVersion", "GET /callback?code=1&state=s\r\n\r\n", "HTTP/1.1 400 "},
        RawRequest{"BadVersion", "GET /callback?code=1&state=s HTTP/9.9\r\n" + kHost + "\r\n",
                   "HTTP/1.1 400 "},
        RawRequest{"HugeTarget",
                   "GET /callback?state=s&code=" + std::string(100000, 'a') + " HTTP/1.1\r\n" +
                       kHost + "\r\n",
                   "HTTP/1.1 414 "},
        RawRequest{"HugeHeader",
                   "GET /callback?code=1&state=s HTTP/1.1\r\n" + kHost +
                       "X-Padding: " + std::string(100000, 'b') + "\r\n\r\n",
                   "HTTP/1.1 400 "},
        RawRequest{"HugeBody",
                   "POST /callback HTTP/1.1\r\n" + kHost + "Content-Length: 1000000\r\n\r\n" +
                       std::string(1000000, 'x'),
                   "HTTP/1.1 413 "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoopbackRedirectReceiverTest, ClosingStopsListeningWithoutAReport) {
    receiver.close();
    EXPECT_FALSE(receiver.isListening());
    // connectTo() gives -1 when nobody listens on the port.
    EXPECT_EQ(connectTo(port), -1);
    receiver.poll();
    EXPECT_TRUE(results.empty());

    // A fresh listen() (a second login attempt) works on a new port.
    ASSERT_TRUE(receiver.listen([this](const RedirectResult& r) { results.push_back(r); }));
    // browse() builds its URL from this field, so it must be renewed after each listen().
    port = receiver.port();
    ASSERT_TRUE(browse("/callback?code=second&state=s"));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].code, "second");

    uint16_t lastPort = 0;
    {
        LoopbackRedirectReceiver other;
        // No callback is needed here, since no redirect is sent to this receiver.
        ASSERT_TRUE(other.listen(nullptr));
        lastPort = other.port();
        int fd = connectTo(lastPort);
        // Shows that the port was open inside the block, without which the refusal after it would
        // prove nothing.
        EXPECT_GE(fd, 0);
        ::close(fd);
    }
    EXPECT_EQ(connectTo(lastPort), -1); // the destructor closed the socket
}

} // namespace
} // namespace tribolan
