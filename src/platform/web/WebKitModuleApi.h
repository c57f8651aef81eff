#pragma once
// The one entry point of the WebKit module (tribolan-webkit.so), which holds the
// embedded browser and brings in WebKitGTK, GTK and their libraries when the program
// loads it, at the first web view. It makes a WebKitWebViewFactory, or returns nullptr
// when GTK cannot open a display. The module uses the program's own platform code
// (the program exports its symbols), so it is only ever loaded by the program it was
// built with.

#include "platform/web/StageToScreen.h"

namespace tribolan {
class WebViewFactory;
}

#define TRIBOLAN_WEBKIT_ENTRY "tribolan_make_webkit_factory"
extern "C" {
using TribolanMakeWebKitFactory =
    tribolan::WebViewFactory* (*)(const tribolan::StageToScreen::Source* mapping);
}
