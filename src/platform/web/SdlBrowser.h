#pragma once
// SdlBrowser: the system browser through SDL_OpenURL (xdg-open on Linux, the
// default browser elsewhere). It holds no state.

#include "platform/web/Browser.h"

namespace tribolan {

class SdlBrowser : public Browser {
public:
    bool open(const std::string& url) override;
};

} // namespace tribolan
