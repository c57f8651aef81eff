/*
 * Drives an HTTP client against a small server on the loopback address, and at the end against a
 * recording transport and against none at all. send() returns an id, and the callbacks arrive
 * later from inside poll(), so a test has to keep polling until its outcome is filled in. A
 * request ends with either a reply or a failure, and with neither once it is cancelled or the
 * client is destroyed. Callbacks may send, cancel or even destroy the client, so much of the
 * checking concerns what one poll may still deliver after that.
 */
#include "platform/net/HttpClient.h"

#include "platform/support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tribolan {
namespace {

using test::CannedReply;
using test::LoopbackHttpServer;
using test::pollUntil;

// What the callbacks of one request saw, in order.
struct Outcome {
    // Keeps the order of arrival, so a missing, doubled or misplaced callback shows up in one
    // comparison.
    std::vector<std::string> events;
    std::optional<HttpResponse> reply;
    std::optional<HttpFailure> failure;
    // A status notice does not end a request; only a reply or a failure does.
    bool done() const { return reply || failure; }
};

// The handlers keep a reference to out, so it has to live until the request has ended or been
// cancelled, or the client is gone.
HttpClient::RequestId sendRecorded(HttpClient& client, HttpRequest request, Outcome& out) {
    return client.send(
        std::move(request),
        [&out](const HttpResponse& r) {
            out.events.push_back("reply");
            out.reply = r;
        },
        [&out](const HttpFailure& f) {
            out.events.push_back("failure");
            out.failure = f;
        },
        [&out](int status) { out.events.push_back("status " + std::to_string(status)); });
}

// Polls first and then waits briefly for network activity, so the loop neither spins nor sleeps
// through a reply. Callers assert the result, which stops a test before it reads an outcome that
// never came.
bool pump(HttpClient& client, const std::function<bool()>& done) {
    return pollUntil(
        [&] {
            client.poll();
            client.waitForActivity(20);
        },
        done);
}

// The status code does not decide between reply and failure: 302, 404 and 500 go to the reply
// handler just like 200.
TEST(HttpClientTest, AnyCompletedExchangeIsAReplyWithStatusAndBody) {
    struct Case {
        std::string path;
        CannedReply canned;
    };
    const Case cases[] = {
        {"/ok", {200, "{\"nome\":\"olá\"}", "application/json", {}}},
        {"/moved", {302, "", "text/plain", {{"Location", "/elsewhere"}}}},
        {"/missing", {404, "<html><body>Não encontrado</body></html>", "text/html", {}}},
        {"/broken", {500, "oops", "text/plain", {}}},
    };
    LoopbackHttpServer server;
    // The redirect's destination is really served, so a client that followed it would succeed and
    // be noticed by its "followed" body and the extra request.
    server.setReply("/elsewhere", {200, "followed", "text/plain", {}});
    for (const auto& c : cases)
        server.setReply(c.path, c.canned);

    HttpClient client;
    for (const auto& c : cases) {
        Outcome out;
        // The query is already encoded and must reach the server unchanged; encoding it again
        // would turn "%20" into "%2520".
        sendRecorded(client, HttpRequest::get(server.url(c.path + "?a=1&b=x%20y")), out);
        ASSERT_TRUE(pump(client, [&] { return out.done(); })) << c.path;
        std::vector<std::string> expected = {"status " + std::to_string(c.canned.status), "reply"};
        EXPECT_EQ(out.events, expected) << c.path;
        ASSERT_TRUE(out.reply);
        EXPECT_EQ(out.reply->status, c.canned.status);
        EXPECT_EQ(out.reply->body, c.canned.body);
        // Asked for in lower case here, while the canned headers below are looked up as they were
        // written.
        EXPECT_EQ(out.reply->header("content-type"), c.canned.contentType);
        for (const auto& [name, value] : c.canned.headers)
            EXPECT_EQ(out.reply->header(name), value);
    }

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), std::size(cases)); // the 302 was not followed
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].method, "GET");
        EXPECT_EQ(requests[i].target, cases[i].path + "?a=1&b=x%20y");
        // The version macro is a string literal, which the compiler joins to the text before it.
        EXPECT_EQ(requests[i].header("User-Agent"), "Tribolan/" TRIBOLAN_VERSION);
    }
    EXPECT_EQ(client.inFlight(), 0u);
}

TEST(HttpClientTest, TransportProblemsAreFailuresDeliveredByPoll) {
    LoopbackHttpServer plainServer; // speaks HTTP only, so a TLS handshake with it fails
    // Each address fails for its own reason: a closed port, a server that cannot speak TLS, and
    // two schemes that are not HTTP. The file address must fail too, or a request could read from
    // the local disk.
    const std::string urls[] = {
        "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort()) + "/refused",
        "https://127.0.0.1:" + std::to_string(plainServer.port()) + "/tls",
        "ftp://127.0.0.1:" + std::to_string(plainServer.port()) + "/not-http",
        "file:///not-a-web-address",
    };
    HttpClient client;
    for (const auto& url : urls) {
        Outcome out;
        sendRecorded(client, HttpRequest::get(url), out);
        // Even an address that can be turned down at once waits for poll(), so a caller has the
        // request's id before any callback runs.
        EXPECT_TRUE(out.events.empty()) << "nothing is delivered inside send(): " << url;
        ASSERT_TRUE(pump(client, [&] { return out.done(); })) << url;
        EXPECT_EQ(out.events, std::vector<std::string>{"failure"}) << url;
        ASSERT_TRUE(out.failure);
        EXPECT_NE(out.failure->code, 0) << url;
        EXPECT_FALSE(out.failure->message.empty()) << url;
        EXPECT_FALSE(out.failure->timedOut) << url;
    }
    // Neither the failed handshake nor the ftp address may count as a request on the server.
    EXPECT_EQ(plainServer.requestCount(), 0u);
}

TEST(HttpClientTest, AServerThatNeverAnswersRunsIntoTheTimeOut) {
    LoopbackHttpServer server;
    server.setSilent(true);
    HttpClient client;
    // Set before sending and kept short, so the test does not have to sit through the default
    // limit.
    client.setTotalTimeout(std::chrono::milliseconds(200));
    Outcome out;
    sendRecorded(client, HttpRequest::get(server.url("/never")), out);
    ASSERT_TRUE(pump(client, [&] { return out.done(); }));
    EXPECT_EQ(out.events, std::vector<std::string>{"failure"});
    ASSERT_TRUE(out.failure);
    // The flag tells a server that is too slow from the other transport failures, which leave it
    // false.
    EXPECT_TRUE(out.failure->timedOut) << out.failure->message;
}

TEST(HttpClientTest, PostFormFieldsArriveEncodedAndInOrder) {
    LoopbackHttpServer server;
    server.setReply("/form", {200, "{}", "application/json", {}});
    // The values hold the characters that would break a form if sent raw: "&" and "=" split pairs,
    // "+" reads back as a space. The empty value must still arrive as a pair.
    const QueryPairs fields = {
        {"name", "Ana & Zé"}, {"eq", "a=b"},   {"plus", "1+1"}, {"hash", "#x"},
        {"blank", "x y"},     {"word", "ção"}, {"empty", ""},
    };
    HttpClient client;
    Outcome out;
    sendRecorded(client, HttpRequest::postForm(server.url("/form"), fields), out);
    ASSERT_TRUE(pump(client, [&] { return out.done(); }));
    ASSERT_TRUE(out.reply);

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& got = requests[0];
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.header("Content-Type"), "application/x-www-form-urlencoded");
    // Seven fields need six separators; an unencoded "&" in the first value would make it seven.
    EXPECT_EQ(std::count(got.body.begin(), got.body.end(), '&'), long(fields.size() - 1));
    // A space must not be sent as "+" either, so that sign cannot appear in the body at all, not
    // even for "1+1".
    EXPECT_EQ(got.body.find_first_of(" #+"), std::string::npos) << got.body;
    EXPECT_EQ(UrlCodec::parseQueryString(got.body, true), fields) << got.body;
}

TEST(HttpClientTest, RawBodyAndExtraHeadersArriveAsGiven) {
    LoopbackHttpServer server;
    server.setReply("/raw", {200, "ok", "text/plain", {}});
    // Contains "&", "=", "+", a space and a line end, which form encoding would alter; a raw body
    // has to arrive byte for byte.
    const std::string body = "{\"texto\":\"a&b=c+d ção\"}\n";
    HttpRequest request = HttpRequest::postBody(server.url("/raw"), body, "application/json");
    request.headers.emplace_back("X-Tribolan-Test", "1");
    HttpClient client;
    Outcome out;
    sendRecorded(client, request, out);
    ASSERT_TRUE(pump(client, [&] { return out.done(); }));

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, body);
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].header("X-Tribolan-Test"), "1");
}

TEST(HttpClientTest, FormFieldsOfAGetJoinTheQuery) {
    LoopbackHttpServer server;
    server.setReply("/q", {200, "", "text/plain", {}});
    HttpRequest request = HttpRequest::get(server.url("/q?x=1"));
    // The address already has a query, so the field joins it with "&" and not with a second "?".
    // Its own "&" becomes "%26" and the space "%20".
    request.form = {{"y", "a b&c"}};
    HttpClient client;
    Outcome out;
    sendRecorded(client, request, out);
    ASSERT_TRUE(pump(client, [&] { return out.done(); }));
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].target, "/q?x=1&y=a%20b%26c");
}

TEST(HttpClientTest, ACancelledRequestGetsNoCallback) {
    LoopbackHttpServer server;
    server.setReply("/a", {200, "a", "text/plain", {}});
    server.setReply("/b", {200, "b", "text/plain", {}});
    HttpClient client;
    Outcome a, b;
    auto idA = sendRecorded(client, HttpRequest::get(server.url("/a")), a);
    auto idB = sendRecorded(client, HttpRequest::get(server.url("/b")), b);
    EXPECT_NE(idA, idB);
    EXPECT_EQ(client.inFlight(), 2u);

    client.poll(); // under way
    EXPECT_TRUE(client.cancel(idA));
    // The first call removed the request, so its id is no longer known.
    EXPECT_FALSE(client.cancel(idA));
    EXPECT_EQ(client.inFlight(), 1u);

    ASSERT_TRUE(pump(client, [&] { return b.done(); }));
    // A few more rounds give a stray callback for the cancelled request the chance to show itself.
    for (int i = 0; i < 5; ++i)
        client.poll();
    EXPECT_TRUE(a.events.empty());
    EXPECT_EQ(client.inFlight(), 0u);
    EXPECT_FALSE(client.cancel(idB)); // already delivered
}

TEST(HttpClientTest, CallbacksMaySendAndCancelRequests) {
    LoopbackHttpServer server;
    server.setReply("/next", {200, "next", "text/plain", {}});
    HttpClient client;
    const std::string unsupported = "ftp://127.0.0.1:1/";

    // A and B fail on the same poll; A's callback cancels B and sends C.
    int polls = 0;
    int failedOnPoll = -1;
    int laterFailedOnPoll = -1;
    bool bCalled = false;
    // A's callback reads this by reference. It is assigned below, before the first poll, so the
    // callback sees B's real id and not the zero.
    HttpClient::RequestId idB = 0;
    Outcome c;
    // The reply handler may be left null when only the failure matters.
    client.send(HttpRequest::get(unsupported), nullptr, [&](const HttpFailure&) {
        failedOnPoll = polls;
        client.cancel(idB);
        sendRecorded(client, HttpRequest::get(server.url("/next")), c);
        client.send(HttpRequest::get(unsupported), nullptr,
                    [&](const HttpFailure&) { laterFailedOnPoll = polls; });
    });
    idB = client.send(
        HttpRequest::get(unsupported), [&](const HttpResponse&) { bCalled = true; },
        [&](const HttpFailure&) { bCalled = true; }, [&](int) { bCalled = true; });

    // Polls by hand instead of through pump(), as the counter must rise before each poll for the
    // callbacks to note which one they ran in.
    ASSERT_TRUE(pollUntil(
        [&] {
            ++polls;
            client.poll();
            client.waitForActivity(20);
        },
        [&] { return c.done() && laterFailedOnPoll >= 0; }));
    // B had already failed by then, so cancelling must also drop a result that is only waiting to
    // be delivered.
    EXPECT_FALSE(bCalled);
    ASSERT_TRUE(c.reply);
    EXPECT_EQ(c.reply->body, "next");
    EXPECT_GT(laterFailedOnPoll, failedOnPoll) << "a request sent from a callback waits for a poll";
    EXPECT_EQ(client.inFlight(), 0u);
}

TEST(HttpClientTest, DestroyingTheClientDropsEveryCallback) {
    LoopbackHttpServer server;
    server.setSilent(true);
    int calls = 0;
    // Takes any arguments, so the same lambda can serve as reply, failure and status handler.
    auto count = [&](auto&&...) { ++calls; };
    {
        HttpClient client;
        // One request is still held by the server and the other has failed without being
        // delivered; destroying the client must silence both.
        client.send(HttpRequest::get(server.url("/held")), count, count, count);
        client.send(HttpRequest::get("ftp://127.0.0.1:1/"), count, count, count);
    } // the ftp failure was never polled for
    EXPECT_EQ(calls, 0);

    // Destroyed by a callback: the other request that failed on the same poll is dropped.
    auto client = std::make_unique<HttpClient>();
    client->send(HttpRequest::get("ftp://127.0.0.1:1/"), nullptr, [&](const HttpFailure&) {
        ++calls;
        // This destroys the client from inside its own poll(), which then has to stop without
        // touching its members or the second failure.
        client.reset();
    });
    client->send(HttpRequest::get("ftp://127.0.0.1:1/"), count, count, count);
    ASSERT_TRUE(pollUntil([&] { client->poll(); }, [&] { return client == nullptr; }));
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace tribolan

namespace tribolan {
namespace {

// A transport that records what the client asks of it.
struct RecordingTransport : HttpTransport {
    // A reference, because the client owns the transport while the test reads the log from
    // outside.
    std::vector<std::string>& calls;
    explicit RecordingTransport(std::vector<std::string>& log) : calls(log) {}
    // The handlers are not kept, so this transport never calls back; only the calls made to it
    // matter.
    RequestId send(HttpRequest request, ReplyHandler, FailureHandler, StatusHandler) override {
        calls.push_back("send " + request.url);
        // A fixed id shows that the client hands the transport's id to the caller, and back again
        // to cancel, without changing it.
        return 7;
    }
    void poll() override { calls.push_back("poll"); }
    bool cancel(RequestId id) override {
        calls.push_back("cancel " + std::to_string(id));
        return true;
    }
    size_t inFlight() const override { return 1; }
    void waitForActivity(int) override {}
    // Both limits come together, so changing one must repeat the other: setting the connect limit
    // to 250 below logs "timeouts 250 1500".
    void setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total) override {
        calls.push_back("timeouts " + std::to_string(connect.count()) + " " +
                        std::to_string(total.count()));
    }
};

TEST(HttpClientTest, TheTransportIsMadeAtTheFirstRequestWithTheTimeOutsSetBefore) {
    std::vector<std::string> calls;
    int made = 0;
    HttpClient client([&] {
        ++made;
        return std::make_unique<RecordingTransport>(calls);
    });
    // No transport exists yet, so the client has to remember the value and pass it on before the
    // first send.
    client.setTotalTimeout(std::chrono::milliseconds(1500));
    // These calls must manage without a transport: nothing to poll, nothing to cancel, nothing in
    // flight.
    client.poll();
    client.waitForActivity(5);
    EXPECT_FALSE(client.cancel(3));
    EXPECT_EQ(client.inFlight(), 0u);
    EXPECT_EQ(made, 0) << "nothing needs the transport before a request";

    EXPECT_EQ(client.send(HttpRequest::get("http://a/1"), nullptr), 7u);
    client.send(HttpRequest::get("http://a/2"), nullptr);
    client.poll();
    client.setConnectTimeout(std::chrono::milliseconds(250));
    EXPECT_TRUE(client.cancel(7));
    EXPECT_EQ(made, 1);
    // The 10000 is the client's own connect limit, as only the total was set before the first
    // request. The early poll is absent because no transport was there to receive it.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"timeouts 10000 1500", "send http://a/1", "send http://a/2",
                                        "poll", "timeouts 250 1500", "cancel 7"}));
}

// A program whose network module cannot be loaded goes on as with no network at all.
TEST(HttpClientTest, WithoutATransportEveryRequestFailsAtTheNextPoll) {
    // A factory that returns null leaves the client to keep the requests itself and to fail them
    // on its own.
    auto client = std::make_unique<HttpClient>([] { return nullptr; });
    Outcome first, cancelled, sentLater;
    sendRecorded(*client, HttpRequest::get("http://127.0.0.1:1/a"), first);
    HttpClient::RequestId second =
        sendRecorded(*client, HttpRequest::get("http://127.0.0.1:1/b"), cancelled);
    EXPECT_TRUE(first.events.empty()) << "nothing is delivered inside send()";
    EXPECT_EQ(client->inFlight(), 2u);
    // A request that is only waiting to fail can still be cancelled, and then gets no failure
    // either.
    EXPECT_TRUE(client->cancel(second));
    client->poll();
    EXPECT_EQ(first.events, std::vector<std::string>{"failure"});
    ASSERT_TRUE(first.failure);
    EXPECT_FALSE(first.failure->message.empty());
    EXPECT_TRUE(cancelled.events.empty());
    EXPECT_EQ(client->inFlight(), 0u);

    // A callback may send again (failed at the next poll) or destroy the client.
    int calls = 0;
    client->send(HttpRequest::get("http://127.0.0.1:1/c"), nullptr, [&](const HttpFailure&) {
        ++calls;
        sendRecorded(*client, HttpRequest::get("http://127.0.0.1:1/d"), sentLater);
    });
    // The request sent from this callback must wait for the next poll; if it failed in the same
    // one, a callback that keeps retrying would hold poll() in an endless loop.
    client->poll();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(sentLater.events.empty());
    client->poll();
    EXPECT_EQ(sentLater.events, std::vector<std::string>{"failure"});
    client->send(HttpRequest::get("http://127.0.0.1:1/e"), nullptr, [&](const HttpFailure&) {
        ++calls;
        client.reset();
    });
    client->send(HttpRequest::get("http://127.0.0.1:1/f"), nullptr,
                 [&](const HttpFailure&) { ++calls; });
    client->poll();
    EXPECT_EQ(client, nullptr);
    // The count stood at 1 after "/c" and "/e" makes it 2; delivering "/f" as well would make it
    // 3.
    EXPECT_EQ(calls, 2) << "the request after the one that destroyed the client is dropped";
}

} // namespace
} // namespace tribolan
