// The network's implementations linked in, for the tests and the benchmarks (the program
// loads them from its network module instead).

#include "netmodule/CurlHttpTransport.h"
#include "netmodule/HttplibRedirectListener.h"
#include "platform/net/NetBackends.h"

namespace tribolan {

std::unique_ptr<HttpTransport> NetBackends::makeHttpTransport() {
    return std::make_unique<CurlHttpTransport>();
}

std::unique_ptr<RedirectListener>
NetBackends::makeRedirectListener(const std::string& callbackPath) {
    return std::make_unique<HttplibRedirectListener>(callbackPath);
}

void NetBackends::preload() {}

} // namespace tribolan
