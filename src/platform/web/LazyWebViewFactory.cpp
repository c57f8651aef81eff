/*
 * Puts off loading the embedded browser until create() first needs it, then sends every create()
 * to the same backend. load() leaves loaded_ null on failure, and that null is what selects the
 * fallback.
 */
#include "platform/web/LazyWebViewFactory.h"

#include "platform/log/TraceLog.h"
#include "platform/modules/RuntimeModule.h"
#include "platform/web/SystemBrowserWebViewFactory.h"
#include "platform/web/WebKitModuleApi.h"

namespace tribolan {

namespace fs = std::filesystem;

namespace {
constexpr const char* kModuleName = "tribolan-webkit.so";
}

LazyWebViewFactory::LazyWebViewFactory(fs::path module, std::shared_ptr<Browser> browser,
                                       StageToScreen::Source mapping)
    : module_(std::move(module)), browser_(std::move(browser)), mapping_(std::move(mapping)) {}

fs::path LazyWebViewFactory::findModule(const fs::path& programDir) {
    return RuntimeModule::find(programDir, kModuleName);
}

void LazyWebViewFactory::load() {
    // Set before the attempt, so a failure is final and later views do not try again.
    tried_ = true;
    // Kept loaded for the rest of the run: GTK cannot be taken down again.
    std::string error;
    // The cast is unchecked: the module's function must have exactly this signature.
    auto make = reinterpret_cast<TribolanMakeWebKitFactory>(
        RuntimeModule::entry(module_, TRIBOLAN_WEBKIT_ENTRY, error));
    if (!make) {
        TraceLog::write("Web view: cannot load the embedded browser (" + error +
                        "); pages open in the system browser");
        return;
    }
    // The module copies the mapping out of this pointer.
    WebViewFactory* factory = make(&mapping_);
    if (!factory) {
        TraceLog::write(
            "Web view: embedded web view unavailable; pages open in the system browser");
        return;
    }
    // The module made the factory with new; ownership passes to loaded_ here.
    loaded_.reset(factory);
    TraceLog::write("Web view: embedded WebKit browser");
}

std::shared_ptr<WebView> LazyWebViewFactory::create() {
    if (!tried_) load();
    if (loaded_) return loaded_->create();
    // Made once and kept, so pumpEvents() reaches all the fallback views through one factory.
    if (!fallback_) fallback_ = std::make_unique<SystemBrowserWebViewFactory>(browser_);
    return fallback_->create();
}

void LazyWebViewFactory::pumpEvents() {
    if (loaded_) loaded_->pumpEvents();
    if (fallback_) fallback_->pumpEvents();
}

std::string LazyWebViewFactory::backendName() const {
    if (loaded_ || !tried_) return "webkit";
    return "system-browser";
}

} // namespace tribolan
