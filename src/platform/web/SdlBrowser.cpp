/*
 * Turns SDL's zero-for-success result into true and logs failures. An empty address is refused
 * before SDL is asked.
 */
#include "platform/web/SdlBrowser.h"

#include "platform/log/TraceLog.h"

#include <SDL.h>

namespace tribolan {

bool SdlBrowser::open(const std::string& url) {
    if (url.empty()) {
        TraceLog::write("Browser: no address to open");
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        TraceLog::write("Browser: cannot open " + url + " (" + SDL_GetError() + ")");
        return false;
    }
    return true;
}

} // namespace tribolan
