#pragma once
// NetBackends: where the network's implementations come from. They use libcurl (HTTP)
// and cpp-httplib (the loopback receiver of the browser logins), whose libraries, with
// the TLS ones behind them, cost tens of milliseconds and megabytes at start-up. The
// program keeps them in its network module, loaded at the first use; tests and
// benchmarks link them in. Each links one of the two definitions of these functions.

#include "platform/net/HttpTransport.h"
#include "platform/net/RedirectListener.h"

#include <memory>
#include <string>

namespace tribolan {

class NetBackends {
public:
    /// libcurl's transport; nullptr when the network module cannot be loaded (logged).
    static std::unique_ptr<HttpTransport> makeHttpTransport();
    /// cpp-httplib's listener; nullptr when the network module cannot be loaded (logged).
    static std::unique_ptr<RedirectListener> makeRedirectListener(const std::string& callbackPath);
    /// Loads the network module ahead of the first request, on any thread (nothing to do
    /// where the implementations are linked in).
    static void preload();
};

} // namespace tribolan
