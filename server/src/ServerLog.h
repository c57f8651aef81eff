#pragma once
// ServerLog: where the server writes its lines (the request log, start-up notes, errors).
// Nothing written here may hold a password, a token, a code or a client secret.

#include <functional>
#include <string>

namespace tribolan::server {

using ServerLog = std::function<void(const std::string& line)>;

} // namespace tribolan::server
