#pragma once
// ServerClock: where the server takes the current wall-clock time (DT_EDIT of changed
// content, match start and end). ServerDate::now by default; tests set their own.

#include "ServerDate.h"

#include <functional>

namespace tribolan::server {

using ServerClock = std::function<ServerDate()>;

} // namespace tribolan::server
