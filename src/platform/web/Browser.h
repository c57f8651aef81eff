#pragma once
// Browser: opens an address in the device's own web browser, outside the game.

#include <string>

namespace tribolan {

class Browser {
public:
    virtual ~Browser() = default;
    /// Hands the address to the browser; false (logged) when that failed.
    virtual bool open(const std::string& url) = 0;
};

} // namespace tribolan
