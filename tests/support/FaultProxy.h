#pragma once
// FaultProxy: an HTTP proxy for tests, on a loopback port of its own, between the game
// and the reference server. Every request is passed on to the server unchanged, unless a
// fault is set for its endpoint (the last part of its path, such as "GetMatch"): then the
// proxy answers the way a broken server or network would. Serving runs on the proxy's own
// threads; set() and clear() may be called from the test at any time.

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace tribolan::testing {

class FaultProxy {
public:
    enum class Fault {
        None,          ///< passed on unchanged
        NoReply,       ///< the connection closes before any reply, as a refused one
        Hang,          ///< no reply until releaseHangs() (or the proxy stops)
        ErrorPage,     ///< 500 with an HTML page
        TruncatedJson, ///< the server's reply cut in the middle, complete as HTTP
        WrongShape,    ///< valid JSON of another shape than the server's
        CloseMidBody,  ///< the reply's head and half its body, then the connection closes
        Replace,       ///< 200 with the given body
    };

    /// Starts passing requests on to the server listening on upstreamPort.
    explicit FaultProxy(int upstreamPort);
    ~FaultProxy();
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    int port() const { return port_; }
    /// Points the proxy at another server port (after a server restart).
    void setUpstream(int upstreamPort);

    /// The fault for an endpoint ("*": every endpoint without one of its own).
    void set(const std::string& endpoint, Fault fault, std::string body = {});
    void clear();
    /// Lets every hanging request go on (answered as if no fault were set).
    void releaseHangs();
    /// How many requests of an endpoint received a fault.
    int faultsServed(const std::string& endpoint) const;

    static const char* name(Fault fault);

private:
    struct Rule {
        Fault fault = Fault::None;
        std::string body;
    };
    Rule ruleFor(const std::string& endpoint);
    void serve(const void* request, void* response);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable hangsReleased_;
    int hangGeneration_ = 0;
    bool stopping_ = false;
    int upstreamPort_ = 0;
    std::map<std::string, Rule> rules_;
    std::map<std::string, int> served_;
};

} // namespace tribolan::testing
