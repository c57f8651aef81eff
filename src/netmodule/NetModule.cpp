// The network module's entry point: the program loads this module at its first request
// and makes its transports and listeners through it.

#include "netmodule/CurlHttpTransport.h"
#include "netmodule/HttplibRedirectListener.h"
#include "platform/net/NetModuleApi.h"

namespace {

tribolan::HttpTransport* makeHttpTransport() {
    return new tribolan::CurlHttpTransport();
}

tribolan::RedirectListener* makeRedirectListener(const std::string& callbackPath) {
    return new tribolan::HttplibRedirectListener(callbackPath);
}

const TribolanNetModule kModule{&makeHttpTransport, &makeRedirectListener};

} // namespace

extern "C" __attribute__((visibility("default"))) const TribolanNetModule* tribolan_net_module() {
    return &kModule;
}
