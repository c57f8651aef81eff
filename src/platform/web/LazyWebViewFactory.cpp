#include "platform/web/LazyWebViewFactory.h"

#include "platform/log/TraceLog.h"
#include "platform/web/SystemBrowserWebViewFactory.h"
#include "platform/web/WebKitModuleApi.h"

#include <dlfcn.h>

namespace tribolan {

namespace fs = std::filesystem;

namespace {
constexpr const char* kModuleName = "tribolan-webkit.so";
}

LazyWebViewFactory::LazyWebViewFactory(fs::path module, std::shared_ptr<Browser> browser,
                                       StageToScreen::Source mapping)
    : module_(std::move(module)), browser_(std::move(browser)), mapping_(std::move(mapping)) {}

fs::path LazyWebViewFactory::findModule(const fs::path& programDir) {
    for (const fs::path& candidate :
         {programDir / kModuleName, programDir.parent_path() / "lib" / "tribolan" / kModuleName}) {
        std::error_code error;
        if (fs::is_regular_file(candidate, error)) return candidate;
    }
    return {};
}

void LazyWebViewFactory::load() {
    tried_ = true;
    // Kept loaded for the rest of the run: GTK cannot be taken down again.
    void* handle = dlopen(module_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        TraceLog::write(std::string("Web view: cannot load the embedded browser (") +
                        (why ? why : "unknown error") + "); pages open in the system browser");
        return;
    }
    auto make = reinterpret_cast<TribolanMakeWebKitFactory>(dlsym(handle, TRIBOLAN_WEBKIT_ENTRY));
    WebViewFactory* factory = make ? make(&mapping_) : nullptr;
    if (!factory) {
        TraceLog::write(
            "Web view: embedded web view unavailable; pages open in the system browser");
        return;
    }
    loaded_.reset(factory);
    TraceLog::write("Web view: embedded WebKit browser");
}

std::shared_ptr<WebView> LazyWebViewFactory::create() {
    if (!tried_) load();
    if (loaded_) return loaded_->create();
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
