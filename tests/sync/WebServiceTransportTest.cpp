// The web-service transport against a loopback fake of the game server: addresses and
// their encoding, the trace line, the three reactions of a request, the connectivity
// indicator and the connectivity listeners.

#include "sync/WebServiceTransport.h"

#include "platform/display/Clip.h"
#include "platform/time/Scheduler.h"
#include "sync/ServerEndpoints.h"
#include "sync/SyncTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tribolan {
namespace {

using test::FakeGameServer;
using test::pumpUntil;
using test::pumpUntilIdle;
using test::RefusingPort;

// Holds the whole path, with the /tribolan prefix that FakeGameServer::baseUrl() adds, because
// ReceivedRequest::path is compared with it unshortened.
constexpr const char* kProbePath = "/tribolan/DataRequests/WebService.asmx/SetQuestionRating";

// Fixture that joins the static WebServiceTransport to per-test objects: a virtual clock, a
// scheduler, a real HTTP client and a fake server on loopback. A test sends through the transport,
// then pumps the client until the outcome is delivered on the test's own thread, and checks the
// callbacks, the indicator's frame, the connected flag and the captured trace. Since the
// transport's state is class-wide, SetUp and TearDown have to bracket each test.
class TransportTest : public ::testing::Test {
protected:
    // The reset comes before the clock and the transport are installed, so it cannot undo them. It
    // also starts the trace capture that many tests read.
    void SetUp() override {
        test::resetSyncState();
        Singleton::getInstance().clock = &clock;
        WebServiceTransport::configure(&http, &scheduler, server.baseUrl());
        // The tests expect frame 3 when connected and frame 10 when offline, so the clip needs at
        // least ten frames.
        indicator->setTotalFrames(10);
    }
    // Runs before the fixture's members are destroyed, so the static state stops pointing at the
    // clock, client and scheduler while they still exist.
    void TearDown() override { test::releaseSyncState(); }

    /// Sends one GET through the transport and waits for its outcome.
    void sendAndWait(const std::string& url, ReplyCallback onReply = {},
                     FailureCallback onFailure = {}) {
        // Callbacks usually capture the test's locals by reference. Waiting here until nothing is
        // in flight means they have run before those locals go out of scope.
        WebServiceTransport::sendRequest(url, std::move(onReply), std::move(onFailure));
        // A fatal assertion in a helper returns from the helper alone. After a timeout the calling
        // test carries on and its own expectations fail as well.
        ASSERT_TRUE(pumpUntilIdle(http));
    }

    // Switches the base address and keeps the same client and scheduler. Call it before building
    // an address with ServerEndpoints::endpoint(), which takes its base from this configuration.
    // The connected flag is left as it was, so the indicator still shows frame 3 until a request
    // fails.
    void pointAtRefusingPort() {
        WebServiceTransport::configure(&http, &scheduler, refusing.baseUrl());
    }

    // Declaration order matters: the scheduler holds a reference to the clock and so follows it,
    // and the client, declared after the server, is destroyed before it.
    VirtualClock clock;
    Scheduler scheduler{clock};
    FakeGameServer server;
    RefusingPort refusing;
    HttpClient http;
    // The fixture's shared pointer is the owner. A test may reset it to play a screen that has
    // gone away.
    std::shared_ptr<Clip> indicator = std::make_shared<Clip>();
};

// --- Addresses -------------------------------------------------------------------------

TEST_F(TransportTest, AnAddressWithoutPairsIsTheBaseAndTheTimeInMilliseconds) {
    // setLocalNow() takes local wall time, so the zone is fixed first to make the expected number
    // the same on every machine. In UTC0, 21:05:09 on 7 March 2015 is 1425762309 seconds; in BRT3
    // it would be 10800 seconds more.
    test::TimeZoneOverride utc("UTC0");
    clock.setLocalNow({2015, 3, 7, 21, 5, 9});
    // Adds 123 ms, so the expected value ends in 123 rather than 000. This shows that t carries
    // real milliseconds and not seconds multiplied by 1000.
    clock.advance(123);
    EXPECT_EQ(WebServiceTransport::createUrl("http://game.example/tribolan/x", {}),
              "http://game.example/tribolan/x?t=1425762309123");
}

TEST_F(TransportTest, PairsKeepTheirOrderAndOnlyValuesAreEncodedAsUriComponents) {
    test::TimeZoneOverride utc("UTC0");
    clock.setLocalNow({2015, 3, 7, 21, 5, 9});
    // The list alternates key and value. Keys are given out of alphabetical order to catch
    // sorting, and the second value holds the punctuation that encodeURIComponent leaves alone. A
    // blank becomes %20, not +, and ç becomes its two UTF-8 bytes, %C3%A7. An empty value keeps
    // its key and equals sign.
    EXPECT_EQ(
        WebServiceTransport::createUrl("http://h/p", {"b_key", "&=+# ção", "a_key", "-_.!~*'()",
                                                      "empty", "", "sl", "03/07/2015 09:05:09PM"}),
        "http://h/p?b_key=%26%3D%2B%23%20%C3%A7%C3%A3o&a_key=-_.!~*'()&empty=&sl="
        "03%2F07%2F2015%2009%3A05%3A09PM&t=1425762309000");
}

TEST_F(TransportTest, AValueWithQueryMarksBlanksAndAccentsArrivesIntact) {
    // Each character here could break a query if sent raw: & would start a new pair, + could be
    // decoded as a blank and # would begin a fragment.
    const std::string tricky = "a&b=c+d#e f ção";
    nlohmann::json received;
    ServerEndpoints::loginValdoria(tricky, "x" + tricky,
                                   [&](const nlohmann::json* reply) {
                                       // The reply is copied because the pointer is used only
                                       // during the callback. If the callback never runs, received
                                       // stays a JSON null and the is_object() check at the end
                                       // fails.
                                       if (reply) received = *reply;
                                   },
                                   {});
    ASSERT_TRUE(pumpUntilIdle(http));

    auto request = server.single();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->param("reg_num"), tricky);
    EXPECT_EQ(request->param("password"), "x" + tricky);
    // The keys are read from the raw query, before decoding. An unescaped & in a value would show
    // up here as an extra key.
    EXPECT_EQ(request->queryKeys(), (std::vector<std::string>{"reg_num", "password", "t"}));
    EXPECT_EQ(request->target.find('#'), std::string::npos);
    EXPECT_TRUE(received.is_object());
}

// --- The trace line ----------------------------------------------------------------------

class LoginTraceTest : public TransportTest, public ::testing::WithParamInterface<std::string> {};

// Each password goes through the real login call, so the check covers the raw text and its encoded
// form in the trace as well as what the server receives.
TEST_P(LoginTraceTest, ShowsTheRegistrationNumberButNeverThePassword) {
    const std::string password = GetParam();
    ServerEndpoints::loginValdoria("201400123", password, {}, {});
    ASSERT_TRUE(pumpUntilIdle(http));
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.single()->param("password"), password); // the server still gets it

    bool lineFound = false;
    for (const std::string& line : TraceLog::captured()) {
        EXPECT_EQ(line.find(password), std::string::npos) << line;
        EXPECT_EQ(line.find(UrlCodec::encodeURIComponent(password)), std::string::npos) << line;
        // The strictest of the three checks: all the parameter values begin with this text, so a
        // password cut short at a & or a blank is caught too.
        EXPECT_EQ(line.find("segredo"), std::string::npos) << line;
        // The key must still be in the line, with the registration number readable. Otherwise a
        // transport that traced nothing would pass the checks above.
        if (line.find("ValdoriaAuth?reg_num=201400123&password=") != std::string::npos)
            lineFound = true;
    }
    EXPECT_TRUE(lineFound);
}

// The second value contains &t=1, which looks like the next pair of the query, and the third
// contains accents and characters that change when encoded.
INSTANTIATE_TEST_SUITE_P(Passwords, LoginTraceTest,
                         ::testing::Values("segredo2014", "segredo&t=1 x#y", "segredo ção+="));

// --- Replies -----------------------------------------------------------------------------

struct ReplyCase {
    const char* name;
    int status;
    // Sent unchanged, and also searched for in the trace when it does not parse.
    const char* body;
    const char* contentType;
    bool json; // the callback receives a parsed reply
    // Lets GoogleTest print the case's name in a failure message instead of the raw bytes of the
    // struct.
    friend void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }
};

// Runs one exchange for each body and status. The status does not decide the outcome: a 404 with
// JSON gives a parsed reply, while a 200 with truncated JSON gives a null one. Both count as
// connected.
class ReplyTest : public TransportTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyTest, AnyCompletedExchangeConnectsAndAnythingButJsonIsAMissingReply) {
    const ReplyCase& c = GetParam();
    server.replyWith(c.status, c.body, c.contentType);
    // Starts offline with the indicator on frame 10, so that frame 3 afterwards can only come from
    // the exchange. The assertion on the frame checks this starting point.
    WebServiceTransport::connected = false;
    WebServiceTransport::updateConnectivityAnim(indicator);
    ASSERT_EQ(indicator->currentFrame(), 10);

    int calls = 0;
    bool gotReply = false;
    int frameAtReply = 0;
    bool connectedAtReply = false;
    bool failed = false;
    sendAndWait(
        WebServiceTransport::createUrl(ServerEndpoints::endpoint("GetMobileSettings"), {}),
        [&](const nlohmann::json* reply) {
            // The values are recorded inside the callback because, once the wait is over, they
            // would look the same whichever of the refresh and the callback had come first.
            ++calls;
            gotReply = reply != nullptr;
            frameAtReply = indicator->currentFrame();
            connectedAtReply = WebServiceTransport::connected;
        },
        [&](const HttpFailure*) { failed = true; });

    // An error status or an unreadable body is not a transport failure: the reply callback runs
    // once, with null where there is no JSON, and onFailure stays silent.
    EXPECT_FALSE(failed);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(gotReply, c.json);
    EXPECT_TRUE(WebServiceTransport::connected);
    // The indicator is refreshed before the caller hears of the reply.
    EXPECT_EQ(frameAtReply, 3);
    EXPECT_TRUE(connectedAtReply);
    EXPECT_EQ(indicator->currentFrame(), 3);
    EXPECT_TRUE(TraceLog::capturedContains("HTTPStatusEvent: " + std::to_string(c.status)));
    // The complaint must appear exactly when parsing failed, so the JSON cases also prove that it
    // is absent.
    EXPECT_EQ(
        TraceLog::capturedContains(std::string("WEBSERVICE ERROR! Tried to parse this: ") + c.body),
        !c.json);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, ReplyTest,
    ::testing::Values(ReplyCase{"HtmlErrorPage", 500,
                                "<html><body><h1>500 Internal Server Error</h1></body></html>",
                                "text/html", false},
                      ReplyCase{"EmptyBody", 200, "", "application/json", false},
                      ReplyCase{"TruncatedJson", 200, "{\"settings\": {", "application/json",
                                false},
                      ReplyCase{"JsonWithAnErrorStatus", 404, "{\"error\": \"unknown\"}",
                                "application/json", true},
                      ReplyCase{"JsonList", 200, "[1, 2]", "application/json", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransportTest, TheParsedReplyReachesTheCallbackAsSent) {
    server.replyWith(200, R"({"code": 0, "NAME": "Conceição", "ID": 12})");
    nlohmann::json got;
    sendAndWait(WebServiceTransport::createUrl(ServerEndpoints::endpoint("ValdoriaAuth"), {}),
                [&](const nlohmann::json* reply) {
                    // Inside a lambda this assertion leaves only the lambda. got then stays null
                    // and the comparison below fails as well.
                    ASSERT_NE(reply, nullptr);
                    got = *reply;
                });
    EXPECT_EQ(got, nlohmann::json::parse(R"({"code": 0, "NAME": "Conceição", "ID": 12})"));
}

// --- Transport failures --------------------------------------------------------------------

TEST_F(TransportTest, ARefusedConnectionCallsOnFailureFirstAndOnlyThenShowsFrame10) {
    // The failure is made with a bound port that does not listen, so the connection is refused at
    // once rather than timing out.
    pointAtRefusingPort();
    WebServiceTransport::updateConnectivityAnim(indicator);
    ASSERT_EQ(indicator->currentFrame(), 3);
    std::vector<std::string> events;
    auto subscription = WebServiceTransport::addConnectivityListener(
        [&](bool value) { events.push_back(value ? "listener:true" : "listener:false"); });
    // Registration has already pushed "listener:true". Clearing it leaves just the events of the
    // request, whose order is the point of the test.
    events.clear(); // the call made at registration

    bool replied = false;
    sendAndWait(
        WebServiceTransport::createUrl(ServerEndpoints::endpoint("GetMobileSettings"), {}),
        [&](const nlohmann::json*) { replied = true; },
        [&](const HttpFailure* failure) {
            // At this moment the game must still look online: frame 3, connected true and no
            // ioErrorHandler line. The caller hears of the failure first, and the offline switch
            // follows.
            events.push_back("onFailure");
            EXPECT_NE(failure, nullptr);
            EXPECT_EQ(indicator->currentFrame(), 3);
            EXPECT_TRUE(WebServiceTransport::connected);
            EXPECT_FALSE(TraceLog::capturedContains("ioErrorHandler: "));
        });

    EXPECT_FALSE(replied);
    EXPECT_EQ(events, (std::vector<std::string>{"onFailure", "listener:false"}));
    EXPECT_FALSE(WebServiceTransport::connected);
    EXPECT_EQ(indicator->currentFrame(), 10);
    EXPECT_TRUE(TraceLog::capturedContains("ioErrorHandler: "));
}

TEST_F(TransportTest, AFailureCallbackThatThrowsStillLeavesTheGameOffline) {
    pointAtRefusingPort();
    WebServiceTransport::updateConnectivityAnim(indicator);
    // The exception must not escape through the HTTP client's poll, nor skip the steps that follow
    // the callback: the flag, the indicator and the trace line.
    sendAndWait(WebServiceTransport::createUrl(ServerEndpoints::endpoint("ValdoriaAuth"), {}), {},
                [](const HttpFailure*) { throw std::runtime_error("login box already gone"); });
    EXPECT_FALSE(WebServiceTransport::connected);
    EXPECT_EQ(indicator->currentFrame(), 10);
    EXPECT_TRUE(TraceLog::capturedContains("ioErrorHandler: "));
}

TEST_F(TransportTest, WithoutAnHttpClientARequestIsATransportFailure) {
    // With a null client there is nothing to pump, so the failure has to be reported within
    // sendRequest itself. The count is therefore checked straight after the call.
    WebServiceTransport::configure(nullptr, &scheduler, server.baseUrl());
    WebServiceTransport::updateConnectivityAnim(indicator);
    int failures = 0;
    WebServiceTransport::sendRequest(
        WebServiceTransport::createUrl(ServerEndpoints::endpoint("ValdoriaAuth"), {}), {},
        [&](const HttpFailure* failure) {
            ++failures;
            EXPECT_NE(failure, nullptr);
            EXPECT_TRUE(WebServiceTransport::connected);
        });
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(WebServiceTransport::connected);
    EXPECT_EQ(indicator->currentFrame(), 10);
}

TEST_F(TransportTest, AServerThatNeverAnswersInTimeIsATransportFailure) {
    // Shared with the server's thread, which may still be waking up when the test ends.
    struct Gate {
        // Guards released, which the test thread writes and the server's thread reads.
        std::mutex mutex;
        std::condition_variable wake;
        bool released = false;
    };
    // Captured by value in the handler, so the gate lives as long as either thread needs it.
    auto gate = std::make_shared<Gate>();
    server.setHandler([gate](const test::ReceivedRequest&) {
        std::unique_lock lock(gate->mutex);
        // The predicate covers a release that comes before the wait begins. The five-second limit
        // keeps the server's thread from hanging if the test never opens the gate.
        gate->wake.wait_for(lock, std::chrono::seconds(5), [&] { return gate->released; });
        return FakeGameServer::Reply{};
    });
    // Far shorter than both the handler's five seconds and the pump's own limit, so the client's
    // timeout is what ends the request.
    http.setTotalTimeout(std::chrono::milliseconds(200));
    WebServiceTransport::updateConnectivityAnim(indicator);

    // Left empty until the failure callback runs, so the comparison with true fails both when no
    // failure arrives and when it is of another kind.
    std::optional<bool> timedOut;
    bool replied = false;
    sendAndWait(
        WebServiceTransport::createUrl(ServerEndpoints::endpoint("GetMatch"), {}),
        [&](const nlohmann::json*) { replied = true; },
        [&](const HttpFailure* failure) {
            if (failure) timedOut = failure->timedOut;
        });
    {
        // Opened as soon as the client has given up, so the handler returns now and the server's
        // shutdown need not sit out the rest of its wait.
        std::lock_guard lock(gate->mutex);
        gate->released = true;
    }
    gate->wake.notify_all();

    EXPECT_FALSE(replied);
    EXPECT_EQ(timedOut, true);
    EXPECT_FALSE(WebServiceTransport::connected);
    EXPECT_EQ(indicator->currentFrame(), 10);
}

// --- The reachability probe -------------------------------------------------------------------

TEST_F(TransportTest, TheProbeAsksForTheRatingPathWithOnlyTheTime) {
    // A plain 404 is enough for the probe: reaching the server is what counts, so the reply
    // callback runs with null and the game goes online.
    server.replyWith(404, "Not Found", "text/plain");
    WebServiceTransport::connected = false;
    WebServiceTransport::updateConnectivityAnim(indicator);
    std::vector<bool> heard;
    auto subscription =
        WebServiceTransport::addConnectivityListener([&](bool v) { heard.push_back(v); });

    int replies = 0;
    WebServiceTransport::emptyRequisition(
        [&](const nlohmann::json* reply) {
            ++replies;
            EXPECT_EQ(reply, nullptr);
        },
        [](const HttpFailure*) { ADD_FAILURE() << "a completed exchange is no failure"; });
    ASSERT_TRUE(pumpUntilIdle(http));

    auto request = server.single();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "GET");
    EXPECT_EQ(request->path, kProbePath);
    EXPECT_EQ(request->queryKeys(), std::vector<std::string>{"t"});
    // The virtual clock moves only when a test advances it, so the time read here is still the one
    // that was sent.
    EXPECT_EQ(request->param("t"), std::to_string(clock.epochMillis()));
    EXPECT_EQ(replies, 1);
    EXPECT_TRUE(WebServiceTransport::connected);
    EXPECT_EQ(indicator->currentFrame(), 3);
    // False comes from registration while offline, true from the refresh after the reply.
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

// The counterpart of the refused ordinary request: the flag turns false and the trace line is
// written, but no refresh follows. The indicator therefore keeps frame 3 although connected is
// already false.
TEST_F(TransportTest, AFailedProbeLeavesTheIndicatorAndListenersAloneButGoesOffline) {
    pointAtRefusingPort();
    WebServiceTransport::updateConnectivityAnim(indicator);
    ASSERT_EQ(indicator->currentFrame(), 3);
    int heard = 0;
    int lockChecks = 0;
    auto subscription = WebServiceTransport::addConnectivityListener([&](bool) { ++heard; });
    // Installed after the registration, so the zero expected below covers the probe alone.
    WebServiceTransport::loadingLocksCheck = [&] { ++lockChecks; };

    int failures = 0;
    WebServiceTransport::emptyRequisition([](const nlohmann::json*) { ADD_FAILURE(); },
                                          [&](const HttpFailure* failure) {
                                              ++failures;
                                              EXPECT_NE(failure, nullptr);
                                          });
    ASSERT_TRUE(pumpUntilIdle(http));

    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(WebServiceTransport::connected);
    EXPECT_EQ(indicator->currentFrame(), 3);
    EXPECT_EQ(heard, 1); // only the call at registration
    EXPECT_EQ(lockChecks, 0);
    EXPECT_TRUE(TraceLog::capturedContains("ioErrorHandler: "));
}

// --- Indicator and listeners -------------------------------------------------------------------

TEST_F(TransportTest, TheIndicatorFollowsTheScreenInFront) {
    auto loginIndicator = std::make_shared<Clip>();
    loginIndicator->setTotalFrames(10);
    WebServiceTransport::updateConnectivityAnim(loginIndicator);
    WebServiceTransport::updateConnectivityAnim(indicator); // a level screen is built
    WebServiceTransport::connected = false;
    // Without an argument the refresh uses the clip handed over last. The login clip was drawn
    // while connected and keeps frame 3, which shows that it is no longer followed.
    WebServiceTransport::updateConnectivityAnim();
    EXPECT_EQ(indicator->currentFrame(), 10);
    EXPECT_EQ(loginIndicator->currentFrame(), 3);
    EXPECT_FALSE(indicator->isPlaying());
}

TEST_F(TransportTest, AMissingOrGoneIndicatorIsLoggedAndTheRefreshGoesOn) {
    std::vector<bool> heard;
    int lockChecks = 0;
    auto subscription =
        WebServiceTransport::addConnectivityListener([&](bool v) { heard.push_back(v); });
    WebServiceTransport::loadingLocksCheck = [&] { ++lockChecks; };

    WebServiceTransport::updateConnectivityAnim(); // none yet
    EXPECT_EQ(test::capturedCount("Sinal Error: "), 1u);

    WebServiceTransport::updateConnectivityAnim(indicator);
    // Drops the last owner. The second "Sinal Error" line shows that the transport does not keep
    // the clip alive itself.
    indicator.reset(); // the screen went away
    WebServiceTransport::connected = false;
    WebServiceTransport::updateConnectivityAnim();
    EXPECT_EQ(test::capturedCount("Sinal Error: "), 2u);

    // One call from registration and one from each of the three refreshes. The lock check has no
    // registration call, hence three.
    EXPECT_EQ(heard, (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(lockChecks, 3);
}

class LockCheckTest : public TransportTest,
                      public ::testing::WithParamInterface<std::function<void()>> {};

// The lock check runs within the refresh that precedes the reply. If its exception got out, the
// listener would stay at one call and the reply would be lost.
TEST_P(LockCheckTest, AFailingLockCheckIsSwallowedAndTheListenersAndReplyStillRun) {
    WebServiceTransport::loadingLocksCheck = GetParam();
    int heard = 0;
    auto subscription = WebServiceTransport::addConnectivityListener([&](bool) { ++heard; });
    bool replied = false;
    sendAndWait(WebServiceTransport::createUrl(ServerEndpoints::endpoint("CategoriesEnabled"), {}),
                [&](const nlohmann::json* reply) { replied = reply != nullptr; });
    EXPECT_TRUE(replied);
    EXPECT_EQ(heard, 2);
    EXPECT_TRUE(TraceLog::capturedContains("checkLoadingLocks"));
}

// One case throws a std::exception and the other an int, so a handler for std::exception alone
// would not pass.
INSTANTIATE_TEST_SUITE_P(Throws, LockCheckTest,
                         ::testing::Values(std::function<void()>([] {
                                               throw std::runtime_error("menu half built");
                                           }),
                                           std::function<void()>([] { throw 1; })));

class FirstCallTest : public TransportTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FirstCallTest, ANewListenerIsCalledAtOnceWithTheCurrentValue) {
    WebServiceTransport::connected = GetParam();
    std::vector<bool> heard;
    auto subscription =
        WebServiceTransport::addConnectivityListener([&](bool v) { heard.push_back(v); });
    // The vector must hold exactly one value, so a missed first call and a doubled one both fail.
    EXPECT_EQ(heard, std::vector<bool>{GetParam()});
    EXPECT_EQ(WebServiceTransport::connectivityListenerCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Connected, FirstCallTest, ::testing::Bool());

TEST_F(TransportTest, AnEmptyListenerIsIgnored) {
    // Calling an empty std::function throws, so it must be turned away at registration: the
    // subscription is inactive and the count stays at zero.
    auto subscription = WebServiceTransport::addConnectivityListener({});
    EXPECT_FALSE(subscription.active());
    EXPECT_EQ(WebServiceTransport::connectivityListenerCount(), 0u);
    WebServiceTransport::updateConnectivityAnim(indicator); // nothing to call
}

TEST_F(TransportTest, AThrowingListenerDoesNotStopTheOthersNorTheIndicator) {
    WebServiceTransport::updateConnectivityAnim(indicator);
    std::vector<bool> first, last;
    auto a = WebServiceTransport::addConnectivityListener([&](bool v) { first.push_back(v); });
    auto b = WebServiceTransport::addConnectivityListener([](bool v) {
        // Throws only on false, so registration while connected goes through quietly and the
        // exception falls in the refresh after the failed request. It is registered between the
        // two recording listeners, so the last one shows whether the round went on.
        if (!v) throw std::runtime_error("popup already disposed");
    });
    auto c = WebServiceTransport::addConnectivityListener([&](bool v) { last.push_back(v); });

    pointAtRefusingPort();
    sendAndWait(WebServiceTransport::createUrl(ServerEndpoints::endpoint("GetMatch"), {}));

    EXPECT_EQ(first, (std::vector<bool>{true, false}));
    EXPECT_EQ(last, (std::vector<bool>{true, false}));
    EXPECT_EQ(indicator->currentFrame(), 10);
    EXPECT_TRUE(TraceLog::capturedContains("Exception at connectivity listener:\n"));
    EXPECT_TRUE(TraceLog::capturedContains("popup already disposed"));
}

TEST_F(TransportTest, AListenerThatThrowsAnythingAtRegistrationIsLoggedNotThrown) {
    WebServiceTransport::connected = false;
    // Declared outside the macros so that both subscriptions outlive them. A listener that throws
    // on its first call stays registered, as the count of two shows.
    ConnectivitySubscription a, b;
    EXPECT_NO_THROW(a = WebServiceTransport::addConnectivityListener(
                        [](bool) { throw std::runtime_error("not ready"); }));
    EXPECT_NO_THROW(b = WebServiceTransport::addConnectivityListener([](bool) { throw 7; }));
    EXPECT_EQ(test::capturedCount("Exception at connectivity listener:\n"), 2u);
    EXPECT_EQ(WebServiceTransport::connectivityListenerCount(), 2u);
}

TEST_F(TransportTest, AListenerRemovedDuringARefreshIsNotCalledInIt) {
    // Two screens, each dropping the other's listener when told: whichever is called
    // first, the other one is gone and must not be called in the same refresh.
    ConnectivitySubscription a, b;
    // Registration calls a listener at once. Without this flag, registering the second would
    // already drop the first, before any refresh.
    bool armed = false;
    int calls = 0;
    a = WebServiceTransport::addConnectivityListener([&](bool) {
        if (!armed) return;
        ++calls;
        b.reset();
    });
    b = WebServiceTransport::addConnectivityListener([&](bool) {
        if (!armed) return;
        ++calls;
        a.reset();
    });
    armed = true;
    WebServiceTransport::updateConnectivityAnim(indicator);
    // Whichever listener runs first removes the other, so one call and one remaining listener are
    // right in either order.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(WebServiceTransport::connectivityListenerCount(), 1u);
}

TEST_F(TransportTest, ADroppedSubscriptionIsNeverCalledAgain) {
    int calls = 0;
    {
        // The subscription owns the registration: leaving the block destroys it and removes the
        // listener, whose lambda refers to calls.
        auto scoped = WebServiceTransport::addConnectivityListener([&](bool) { ++calls; });
    }
    WebServiceTransport::connected = false;
    WebServiceTransport::updateConnectivityAnim(indicator);
    EXPECT_EQ(calls, 1); // only the call at registration
    EXPECT_EQ(WebServiceTransport::connectivityListenerCount(), 0u);
}

// --- Requests in flight -----------------------------------------------------------------------

TEST_F(TransportTest, SeveralRequestsMayBeInFlightAndEachGetsItsOwnReply) {
    // Echoes the path it was asked for, so a reply delivered to the wrong callback shows a
    // different endpoint name.
    server.setHandler([](const test::ReceivedRequest& r) {
        return FakeGameServer::Reply{200, nlohmann::json{{"path", r.path}}.dump()};
    });
    std::vector<std::string> got;
    for (const char* name : {"GetMobileSettings", "CategoriesEnabled", "GetMatch"})
        WebServiceTransport::sendRequest(
            WebServiceTransport::createUrl(ServerEndpoints::endpoint(name), {}),
            [&, name](const nlohmann::json* reply) {
                ASSERT_NE(reply, nullptr);
                EXPECT_EQ(reply->at("path"),
                          std::string("/tribolan/DataRequests/WebService.asmx/") + name);
                // Reached only after the checks on a non-null reply. The names may arrive in any
                // order, so the test waits for the number of replies and not for a sequence.
                got.push_back(name);
            });
    EXPECT_TRUE(got.empty()); // nothing is delivered inside sendRequest
    ASSERT_TRUE(pumpUntil(http, [&] { return got.size() == 3; }));
    EXPECT_EQ(server.requestCount(), 3u);
}

} // namespace
} // namespace tribolan
