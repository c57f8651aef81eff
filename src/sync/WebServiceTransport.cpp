/*
 * Sends requests and carries each outcome down one of two paths: a completed exchange sets
 * `connected` to true, refreshes the indicator and listeners, then calls the caller's reply
 * callback; a transport failure calls the failure callback first and then sets the flag to false.
 * JSON and text requests share transmit, which is where the HTTP client is used. Client,
 * scheduler, addresses, indicator and listeners sit in one process-wide state that configure has
 * to fill before the first request.
 */
#include "sync/WebServiceTransport.h"

#include "sync/BackgroundJsonParse.h"

#include "core/Singleton.h"
#include "platform/display/Clip.h"
#include "platform/log/CallLogged.h"
#include "platform/log/TraceLog.h"
#include "platform/net/HttpClient.h"
#include "platform/time/Clock.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <map>

namespace tribolan {
namespace {

// The client and scheduler are plain pointers that nothing here deletes, so their owner must keep
// them alive while requests run. The indicator is held weakly, so this state does not keep a
// departed screen's clip alive.
struct TransportState {
    HttpClient* http = nullptr;
    Scheduler* scheduler = nullptr;
    std::string baseUrl;
    std::string graphHost = "https://graph.facebook.com";
    std::weak_ptr<Clip> indicator;
    CallbackList<bool> listeners{"Exception at connectivity listener:"};
};

TransportState& state() {
    static TransportState s;
    return s;
}

// A clock installed in the session decides the time, so a virtual clock also fixes the "t" value
// in addresses; without one the system clock is used.
int64_t nowEpochMs() {
    if (Clock* clock = Singleton::getInstance().clock) return clock->epochMillis();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

const char* kProbePath = "/DataRequests/WebService.asmx/SetQuestionRating";

// A transport failure: the caller hears of it first; whatever the caller's callback
// does, the game then goes offline.
void failed(const HttpFailure& failure, const FailureCallback& onFailure, bool probe) {
    if (onFailure) callLogged([&] { onFailure(&failure); }, "Exception at failure callback");
    TraceLog::write("ioErrorHandler: " + failure.message);
    WebServiceTransport::connected = false;
    // A failed probe changes the flag but leaves the indicator, lock check and listeners
    // untouched.
    if (!probe) WebServiceTransport::updateConnectivityAnim();
}

} // namespace

bool WebServiceTransport::connected = true;
std::function<void()> WebServiceTransport::loadingLocksCheck;

void WebServiceTransport::configure(HttpClient* http, Scheduler* scheduler,
                                    const std::string& baseUrl, const std::string& graphHost) {
    auto& s = state();
    s.http = http;
    s.scheduler = scheduler;
    s.baseUrl = baseUrl;
    while (!s.baseUrl.empty() && s.baseUrl.back() == '/')
        s.baseUrl.pop_back();
    s.graphHost = graphHost;
    while (!s.graphHost.empty() && s.graphHost.back() == '/')
        s.graphHost.pop_back();
}

void WebServiceTransport::resetForTests() {
    // Parses still running would end by setting `connected` and refreshing, so they are cancelled
    // before the state is replaced.
    BackgroundJsonParse::cancelAll();
    state() = TransportState{};
    connected = true;
    loadingLocksCheck = nullptr;
}

const std::string& WebServiceTransport::baseUrl() {
    return state().baseUrl;
}
const std::string& WebServiceTransport::graphHost() {
    return state().graphHost;
}
HttpClient* WebServiceTransport::http() {
    return state().http;
}
Scheduler* WebServiceTransport::scheduler() {
    return state().scheduler;
}

std::string WebServiceTransport::createUrl(const std::string& baseUrl,
                                           const std::vector<std::string>& pairs) {
    std::string url = baseUrl + "?";
    // Keys and values alternate in one flat list, and a last key without a value is dropped: {"a",
    // "1", "b"} gives "?a=1&t=...". Only values are encoded, so keys must already be fit for an
    // address.
    for (size_t i = 0; i + 1 < pairs.size(); i += 2)
        url += pairs[i] + "=" + UrlCodec::encodeURIComponent(pairs[i + 1]) + "&";
    url += "t=" + std::to_string(nowEpochMs());
    return url;
}

void WebServiceTransport::updateConnectivityAnim(const std::shared_ptr<Clip>& indicator) {
    auto& s = state();
    if (indicator) s.indicator = indicator;
    // A missing clip is thrown as an error inside the guarded call, so it is logged and the lock
    // check and listeners still get their turn.
    callLogged(
        [&] {
            auto current = s.indicator.lock();
            if (!current) throw std::runtime_error("no connectivity indicator");
            current->gotoAndStop(connected ? 3 : 10);
        },
        "Sinal Error");
    if (loadingLocksCheck) callLogged(loadingLocksCheck, "checkLoadingLocks failed");
    s.listeners.call(connected);
}

ConnectivitySubscription
WebServiceTransport::addConnectivityListener(std::function<void(bool)> listener) {
    // An empty function gets a default subscription and is not registered; a real one is added and
    // then called by itself, without a new round for the other listeners.
    if (!listener) return {};
    auto& s = state();
    auto subscription = s.listeners.add(listener);
    s.listeners.callGuarded(listener, connected);
    return subscription;
}

void WebServiceTransport::removeConnectivityListener(uint64_t id) {
    state().listeners.remove(id);
}

size_t WebServiceTransport::connectivityListenerCount() {
    return state().listeners.size();
}

void WebServiceTransport::emptyRequisition(ReplyCallback onReply, FailureCallback onFailure) {
    sendRequest(createUrl(baseUrl() + kProbePath, {}), std::move(onReply), std::move(onFailure),
                true);
}

void WebServiceTransport::sendRequest(const WebRequest& request, ReplyCallback onReply,
                                      FailureCallback onFailure, bool probe) {
    transmit(
        request,
        [onReply](HttpResponse& response) {
            // Both parsing paths end in this one lambda, so the flag is set and the refresh done
            // before the caller's callback runs, whichever path the body took.
            auto complete = [onReply](std::shared_ptr<nlohmann::json> parsed,
                                      const std::string& body) {
                if (!parsed) TraceLog::write("WEBSERVICE ERROR! Tried to parse this: " + body);
                connected = true;
                updateConnectivityAnim();
                if (onReply) onReply(parsed.get());
            };
            // A large body (the whole question set) is parsed on a worker, so the frame it
            // arrives in does not stall; small replies are parsed at once.
            Scheduler* frames = scheduler();
            // Without a scheduler even a large body is parsed at once.
            if (frames && response.body.size() >= BackgroundJsonParse::kThresholdBytes) {
                // A large body that is not JSON is logged by its beginning only.
                std::string head = response.body.substr(0, 2000) + "...";
                // The body is moved away here, which is why the text for the log was copied from
                // it first.
                BackgroundJsonParse::start(
                    *frames, std::move(response.body),
                    [complete, head](std::shared_ptr<nlohmann::json> parsed) {
                        complete(std::move(parsed), head);
                    });
                return;
            }
            // The false argument makes the parser return a discarded value instead of throwing,
            // and that becomes a null pointer. The body "null" is valid JSON and still arrives as
            // a non-null pointer.
            auto parsed = std::make_shared<nlohmann::json>(
                nlohmann::json::parse(response.body, nullptr, false));
            if (parsed->is_discarded()) parsed.reset();
            complete(std::move(parsed), response.body);
        },
        std::move(onFailure), probe);
}

// No failure callback is passed on, so after a transport failure onText is not called and the
// caller sees only the connectivity change.
void WebServiceTransport::sendTextRequest(const WebRequest& request, TextReplyCallback onText) {
    transmit(
        request,
        [onText](HttpResponse& response) {
            connected = true;
            updateConnectivityAnim();
            if (onText) onText(std::move(response.body));
        },
        {}, false);
}

void WebServiceTransport::transmit(const WebRequest& request, HttpClient::ReplyHandler onReply,
                                   FailureCallback onFailure, bool probe) {
    TraceLog::write(request.url); // secret query values are masked by the log
    HttpClient* client = http();
    // Without a client the failure is reported before transmit returns, so a caller must be ready
    // for its failure callback during the call itself.
    if (!client) {
        failed(HttpFailure{"no HTTP client", 0, false}, onFailure, probe);
        return;
    }
    HttpRequest http;
    http.url = request.url;
    // Only the exact text "POST" selects a post; "post" or any other word is sent as a GET.
    http.method = request.method == "POST" ? HttpRequest::Method::Post : HttpRequest::Method::Get;
    if (request.data) http.form = *request.data;

    client->send(
        std::move(http), std::move(onReply),
        [onFailure, probe](const HttpFailure& failure) { failed(failure, onFailure, probe); },
        [](int status) { TraceLog::write("HTTPStatusEvent: " + std::to_string(status)); });
}

} // namespace tribolan
