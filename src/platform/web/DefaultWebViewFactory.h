#pragma once
// The web view backend the program uses: the embedded WebKit browser, loaded at the
// first web view, when its module is there and an X display is set (and GTK can open
// it), otherwise the system browser fallback.

#include "platform/web/Browser.h"
#include "platform/web/StageToScreen.h"
#include "platform/web/WebViewFactory.h"

#include <memory>

namespace tribolan {

/// `browser` serves the fallback; `mapping` places embedded views over the stage.
std::unique_ptr<WebViewFactory> makeDefaultWebViewFactory(std::shared_ptr<Browser> browser,
                                                          StageToScreen::Source mapping);

} // namespace tribolan
