#pragma once
// The one entry point of the network module (tribolan-net.so), which holds libcurl's
// transport and cpp-httplib's loopback listener and brings in their libraries when the
// program loads it, at the first request. It uses the program's own platform code (the
// program exports its symbols), so it is only ever loaded by the program it was built with.

#include <string>

namespace tribolan {
class HttpTransport;
class RedirectListener;
} // namespace tribolan

#define TRIBOLAN_NET_ENTRY "tribolan_net_module"
extern "C" {
struct TribolanNetModule {
    tribolan::HttpTransport* (*makeHttpTransport)();
    tribolan::RedirectListener* (*makeRedirectListener)(const std::string& callbackPath);
};
using TribolanNetModuleEntry = const TribolanNetModule* (*)();
}
