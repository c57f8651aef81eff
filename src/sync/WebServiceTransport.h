#pragma once
// WebServiceTransport: every exchange with the game server. It builds request
// addresses (values encoded as URI components, the "t" time pair last), sends them
// through the HTTP client, parses the reply as JSON and hands it on, and keeps the one
// connectivity flag, `connected`: true whenever an exchange completes, false whenever
// one fails at the transport level. The flag drives the connectivity indicator clip of
// the screen in front, the main menu's overlays and the connectivity listeners.
//
// A reply with an HTTP error status is a completed exchange: its body is parsed (an
// error page is not JSON, so the caller gets a missing reply). Time-outs are transport
// failures.

#include "platform/events/CallbackList.h"
#include "sync/WebRequest.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tribolan {

/// A registered connectivity listener; it unregisters itself when reset or destroyed.
using ConnectivitySubscription = CallbackSubscription;

class Clip;
class HttpClient;
class Scheduler;
struct HttpFailure;
struct HttpResponse;

/// A reply: the parsed JSON, or nullptr when the body was not JSON. The value is the
/// callback's to keep (it may move from it); a callback taking `const nlohmann::json*`
/// binds as well.
using ReplyCallback = std::function<void(nlohmann::json* reply)>;
using FailureCallback = std::function<void(const HttpFailure* failure)>;
/// A reply's body as received, for a caller that reads it its own way.
using TextReplyCallback = std::function<void(std::string body)>;

class WebServiceTransport {
public:
    /// Wires the transport to the program's HTTP client, scheduler and server address.
    static void configure(HttpClient* http, Scheduler* scheduler, const std::string& baseUrl,
                          const std::string& graphHost = "https://graph.facebook.com");
    /// Forgets everything (tests): no client, connected true, no indicator or listeners.
    static void resetForTests();

    static const std::string& baseUrl();
    static const std::string& graphHost();
    static HttpClient* http();
    static Scheduler* scheduler();

    /// True at start; true after any completed exchange, false after a transport failure.
    static bool connected;

    /// Refreshes the indicator (which becomes the current one when given), the main
    /// menu's overlays and the listeners from `connected`.
    static void updateConnectivityAnim(const std::shared_ptr<Clip>& indicator = nullptr);
    /// Registers a listener and calls it at once with `connected`; empty ones are ignored.
    [[nodiscard]] static ConnectivitySubscription
    addConnectivityListener(std::function<void(bool)> listener);
    static void removeConnectivityListener(uint64_t id);
    static size_t connectivityListenerCount();

    /// The reachability probe: any completed exchange counts as reachable.
    static void emptyRequisition(ReplyCallback onReply, FailureCallback onFailure);

    /// The address: base, "?", key=value pairs (values encoded), then "t"=now in ms.
    static std::string createUrl(const std::string& baseUrl, const std::vector<std::string>& pairs);

    /// Sends one request; see the class comment.
    static void sendRequest(const WebRequest& request, ReplyCallback onReply = {},
                            FailureCallback onFailure = {}, bool probe = false);

    /// Sends one request whose reply body is handed over unparsed (the question set, read
    /// by the merge into its compact form); a transport failure is handled as above.
    static void sendTextRequest(const WebRequest& request, TextReplyCallback onText);

    /// Runs after every exchange and refresh: the main menu's lock check (installed by
    /// the synchronisation; empty when there is no main menu).
    static std::function<void()> loadingLocksCheck;

private:
    static void transmit(const WebRequest& request, std::function<void(HttpResponse&)> onReply,
                         FailureCallback onFailure, bool probe);
};

} // namespace tribolan
