// The program's network: its implementations come from the network module beside the
// program, loaded at the first request (or the first browser login), so that libcurl,
// cpp-httplib and the TLS libraries cost nothing at start-up. Without the module every
// request fails as with no network, and the game goes on offline.

#include "platform/log/TraceLog.h"
#include "platform/modules/RuntimeModule.h"
#include "platform/net/NetBackends.h"
#include "platform/net/NetModuleApi.h"

namespace tribolan {
namespace {

constexpr const char* kModuleName = "tribolan-net.so";

/// The module's entry, loaded once (nullptr when it cannot be, which is logged once).
const TribolanNetModule* netModule() {
    static const TribolanNetModule* const loaded = []() -> const TribolanNetModule* {
        std::string error;
        auto entry = reinterpret_cast<TribolanNetModuleEntry>(
            RuntimeModule::programEntry(kModuleName, TRIBOLAN_NET_ENTRY, error));
        const TribolanNetModule* module = entry ? entry() : nullptr;
        if (!module)
            TraceLog::write(std::string("Network: cannot load ") + kModuleName + " (" + error +
                            "); the game goes on offline");
        return module;
    }();
    return loaded;
}

} // namespace

std::unique_ptr<HttpTransport> NetBackends::makeHttpTransport() {
    const TribolanNetModule* module = netModule();
    return std::unique_ptr<HttpTransport>(module ? module->makeHttpTransport() : nullptr);
}

std::unique_ptr<RedirectListener>
NetBackends::makeRedirectListener(const std::string& callbackPath) {
    const TribolanNetModule* module = netModule();
    return std::unique_ptr<RedirectListener>(module ? module->makeRedirectListener(callbackPath)
                                                    : nullptr);
}

void NetBackends::preload() {
    RuntimeModule::preload(kModuleName);
}

} // namespace tribolan
