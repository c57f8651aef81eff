#pragma once
// WebServicePaths: where the web service's endpoints live.

#include <string>

namespace tribolan::server {

struct WebServicePaths {
    static constexpr const char* kBase = "/tribolan/DataRequests/WebService.asmx/";

    /// The path of one endpoint, e.g. of("GetMatch").
    static std::string of(const std::string& name) { return kBase + name; }
};

} // namespace tribolan::server
