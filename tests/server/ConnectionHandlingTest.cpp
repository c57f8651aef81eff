// How the server treats what arrives on a connection: requests whose end it cannot tell are
// refused and their connection closed (no smuggled request runs, nothing of them is logged),
// slow clients lose their connection once its time budget is spent, a port in use is refused,
// and stopping does not wait for kept-alive connections.

#include "RawConnection.h"
#include "ServerHttp.h"
#include "ServerTestHarness.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <future>

namespace tribolan::server {
namespace {

using testing::occurrences;
using testing::RawConnection;
using testing::ServerTestHarness;

const std::string kSettingsPath = std::string(ServerTestHarness::kService) + "GetMobileSettings";
// A complete request of its own, placed where the first request's body is or would be. If the
// server misjudged where the first one ends, it would run this as the next request, and the path
// and password would turn up in the log that the tests search.
const std::string kHiddenLogin = std::string("GET ") + ServerTestHarness::kService +
                                 "ValdoriaAuth?reg_num=1001&password=senha-contrabandeada "
                                 "HTTP/1.1\r\nHost: x\r\n\r\n";

// Each line in headers must bring its own CRLF, because only the blank line that ends the head is
// added here.
std::string head(const std::string& method, const std::string& headers) {
    return method + " " + kSettingsPath + " HTTP/1.1\r\nHost: x\r\n" + headers + "\r\n";
}

// The declared length matches the body exactly, so a GET built this way is refused for having a
// body and not for a wrong count.
std::string withLength(const std::string& method, const std::string& body) {
    return head(method, "Content-Length: " + std::to_string(body.size()) + "\r\n") + body;
}

// One request with the status its reply must open with. logLine is only the tail of the expected
// log line; the test puts the method and path in front of it.
struct FramingCase {
    const char* name;
    std::string request;
    int status;
    const char* logLine;
};

// Waits (bounded) for a log line: the server writes it after the reply has gone.
bool waitForLine(const ServerTestHarness& harness, const std::string& line) {
    // Gives up after five seconds, so a line that is never written fails the test instead of
    // hanging it. The line must match as a whole, not as a part of a longer one.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
        auto lines = harness.logLines();
        if (std::find(lines.begin(), lines.end(), line) != lines.end()) return true;
        std::this_thread::yield();
    }
    return false;
}

TEST(ConnectionHandling, RequestsWhoseEndIsUnclearAreRefusedAndTheirConnectionClosed) {
    ServerTestHarness harness;
    harness.start();
    const std::string getLine = "GET " + kSettingsPath;
    const std::string postLine = "POST " + kSettingsPath;
    // The hidden login ends every request, either inside the declared body or behind it. In the
    // case with both a length and chunks the two headers disagree about the end: Content-Length
    // stops after 4 bytes, while the empty chunked body takes 5.
    const std::vector<FramingCase> cases = {
        {"GET body past the read buffer", withLength("GET", std::string(5000, 'X') + kHiddenLogin),
         400, "400"},
        {"GET body inside the read buffer", withLength("GET", kHiddenLogin), 400, "400"},
        {"GET chunked body",
         head("GET", "Transfer-Encoding: chunked\r\n") + "5\r\nhello\r\n0\r\n\r\n" + kHiddenLogin,
         400, "400"},
        {"negative length", head("POST", "Content-Length: -1\r\n") + kHiddenLogin, 400, "400"},
        {"length and chunked",
         head("POST", "Content-Length: 4\r\nTransfer-Encoding: chunked\r\n") + "0\r\n\r\n" +
             kHiddenLogin,
         400, "400"},
        {"two lengths", head("POST", "Content-Length: 0\r\nContent-Length: 10\r\n") + kHiddenLogin,
         400, "400"},
        {"length past the limit", head("POST", "Content-Length: 99999999999\r\n") + kHiddenLogin,
         413, "413"},
    };
    for (const FramingCase& item : cases) {
        RawConnection connection(harness.port());
        connection.send(item.request);
        std::string reply = connection.readUntilClosed();
        EXPECT_TRUE(connection.closed()) << item.name;
        // A second status line would mean that the hidden login was answered too.
        EXPECT_EQ(occurrences(reply, "HTTP/1.1 "), 1) << item.name << ": " << reply;
        EXPECT_EQ(reply.rfind("HTTP/1.1 " + std::to_string(item.status), 0), 0)
            << item.name << ": " << reply;
        // The method is cut from the request text up to its first blank, so a GET case waits for a
        // line such as "GET", the settings path and "400".
        const std::string method = item.request.substr(0, item.request.find(' '));
        EXPECT_TRUE(waitForLine(harness, method + " " + kSettingsPath + " " + item.logLine))
            << item.name;
    }
    // Searched only after the loop has waited for the line of each case, so the log already holds
    // what the refused requests left there. The XXX search covers the 5000 byte body.
    for (const std::string& line : harness.logLines()) {
        EXPECT_EQ(line.find("ValdoriaAuth"), std::string::npos) << line; // never ran
        EXPECT_EQ(line.find("contrabandeada"), std::string::npos) << line;
        EXPECT_EQ(line.find("XXX"), std::string::npos) << line;
    }
    // A POST whose body is framed is still read and answered.
    EXPECT_EQ(harness.get("SetQuestionRating"), nlohmann::json::object());
}

TEST(ConnectionHandling, AnUnparsableRequestIsLoggedWithoutItsText) {
    ServerTestHarness harness;
    harness.start();
    RawConnection connection(harness.port());
    // There is no method, path or version to log here, so the entry must be a fixed text; both the
    // filler and the password would show if the raw line were written.
    connection.send(std::string(300, 'Y') + " password=segredo\r\n\r\n");
    std::string reply = connection.readUntilClosed();
    EXPECT_EQ(reply.rfind("HTTP/1.1 400", 0), 0) << reply;
    EXPECT_TRUE(waitForLine(harness, "malformed request 400"));
    for (const std::string& line : harness.logLines()) {
        EXPECT_EQ(line.find("YYY"), std::string::npos) << line;
        EXPECT_EQ(line.find("segredo"), std::string::npos) << line;
    }
}

// A bare ServerHttp with one route, its connection budgets on a clock the test moves.
class GuardedServer {
public:
    // Registers the route before run() and takes the port from bind(), which has to come first.
    // The clock captures this and reads start_ and elapsed_, so the object must stay where it is
    // for as long as http_ lives.
    explicit GuardedServer(std::size_t workers, int keepAliveSeconds = 3) {
        ServerHttpSettings settings;
        settings.workers = workers;
        settings.keepAliveSeconds = keepAliveSeconds;
        settings.budgets.headBudget = std::chrono::milliseconds(10'000);
        settings.clock = [this] { return start_ + std::chrono::milliseconds(elapsed_.load()); };
        http_ = std::make_unique<ServerHttp>(settings);
        http_->server().Get("/ping", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("pong", "text/plain");
        });
        port_ = http_->bind();
        http_->run();
    }
    // Moves only the budget clock. Real waits, such as socket timeouts and keep-alive, do not get
    // shorter.
    void advance(std::chrono::milliseconds by) { elapsed_ += by.count(); }
    int port() const { return port_; }
    ServerHttp& http() { return *http_; }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    // Atomic because the test moves it while server threads may be reading the clock. It is
    // declared before http_ and so outlives it on destruction, when the clock could still be
    // called.
    std::atomic<long long> elapsed_{0};
    std::unique_ptr<ServerHttp> http_;
    int port_ = 0;
};

TEST(ConnectionHandling, SlowClientsLoseTheirConnectionOnceTheirHeadBudgetIsSpent) {
    GuardedServer server(2);
    // Both workers are held by clients that never finish their request head.
    RawConnection slowA(server.port());
    // The first client stops before the blank line that ends the head, the second in the middle of
    // a header name.
    RawConnection slowB(server.port());
    slowA.send("GET /ping HTTP/1.1\r\nHost: x\r\n");
    slowB.send("GET /ping HTTP/1.1\r\nHo");
    // Without this wait the ping below could reach a worker before the slow clients do and be
    // answered at once.
    while (server.http().guard().count() < 2)
        std::this_thread::yield();

    // Runs on its own thread because Get blocks until a worker is free. The 20 second read timeout
    // keeps the client from giving up before the slow connections are closed.
    auto waiting = std::async(std::launch::async, [&] {
        httplib::Client client("127.0.0.1", server.port());
        client.set_read_timeout(20);
        auto reply = client.Get("/ping");
        return reply ? reply->body : std::string("no reply");
    });
    // Still unanswered after 300 ms, which shows that both workers really are held; otherwise the
    // pong at the end would prove nothing.
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);

    // One millisecond past the 10,000 ms head budget.
    server.advance(std::chrono::milliseconds(10'001));
    slowA.readUntilClosed();
    slowB.readUntilClosed();
    EXPECT_TRUE(slowA.closed());
    EXPECT_TRUE(slowB.closed());
    EXPECT_EQ(waiting.get(), "pong");
}

TEST(ConnectionHandling, AClientWithinItsBudgetKeepsItsConnection) {
    GuardedServer server(2);
    httplib::Client client("127.0.0.1", server.port());
    client.set_keep_alive(true);
    ASSERT_TRUE(client.Get("/ping"));
    server.advance(std::chrono::milliseconds(9'000));
    // Sweeping by hand makes the guard judge the connection at 9,000 of 10,000 ms now, so the
    // result does not hang on when it would next look by itself.
    server.http().guard().sweep();
    auto reply = client.Get("/ping");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, "pong");
}

TEST(ConnectionHandling, APortInUseIsRefused) {
    GuardedServer first(1);
    ServerHttpSettings settings;
    settings.port = first.port();
    ServerHttp second(settings);
    // bind() itself must report the clash, before run() is ever called.
    EXPECT_THROW(second.bind(), std::runtime_error);

    ServerTestHarness harness;
    harness.start();
    ReferenceServerConfig config;
    config.port = harness.port();
    // A data folder of its own, so that the port is the one thing the two servers compete for.
    config.dataDir = harness.dataDir() / "second";
    config.contentDir = harness.contentDir();
    config.log = [](const std::string&) {};
    ReferenceServer competitor(config);
    EXPECT_THROW(competitor.start(), std::runtime_error);
}

TEST(ConnectionHandling, StoppingClosesKeptAliveConnectionsAtOnce) {
    // Kept-alive connections idle for a minute would hold stop() that long.
    auto server = std::make_unique<GuardedServer>(4, 60);
    httplib::Client client("127.0.0.1", server->port());
    client.set_keep_alive(true);
    ASSERT_TRUE(client.Get("/ping"));
    // Stops on another thread so the wait can be bounded: 20 seconds is well under the 60 second
    // keep-alive, so being ready by then shows that stop() did not sit it out.
    auto stopped = std::async(std::launch::async, [&] { server->http().stop(); });
    EXPECT_EQ(stopped.wait_for(std::chrono::seconds(20)), std::future_status::ready);
}

} // namespace
} // namespace tribolan::server
