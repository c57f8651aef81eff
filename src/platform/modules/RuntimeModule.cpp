/*
 * Finds shared libraries by file name and loads them with dlopen to get at their entry points.
 * programEntry() and preload() both search through find(); programEntry() then hands the path to
 * entry(), which loads the module and looks up the symbol. Failures come back as a null pointer
 * with a text in `error`, which is left untouched on success.
 */
#include "platform/modules/RuntimeModule.h"

#include "platform/files/AppFolders.h"

#include <dlfcn.h>

namespace tribolan {

namespace fs = std::filesystem;

fs::path RuntimeModule::find(const fs::path& programDir, const std::string& fileName) {
    // The first match wins: for /opt/app/bin it tries that folder, then /opt/app/lib/tribolan.
    for (const fs::path& candidate :
         {programDir / fileName, programDir.parent_path() / "lib" / "tribolan" / fileName}) {
        // With an error code, a path that cannot be examined counts as not found instead of
        // throwing.
        std::error_code error;
        if (fs::is_regular_file(candidate, error)) return candidate;
    }
    return {};
}

void* RuntimeModule::programEntry(const std::string& fileName, const char* entryName,
                                  std::string& error) {
    const fs::path module = find(AppFolders::programDir(), fileName);
    if (module.empty()) {
        error = fileName + " not found beside the program or in lib/tribolan";
        return nullptr;
    }
    return entry(module, entryName, error);
}

void RuntimeModule::preload(const std::string& fileName) {
    const fs::path module = find(AppFolders::programDir(), fileName);
    // Never closed: a module, once loaded, stays for the rest of the run.
    if (!module.empty()) dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* RuntimeModule::entry(const fs::path& module, const char* entryName, std::string& error) {
    // For a module already loaded, dlopen returns the same handle. It is not closed here, since
    // the address returned below points into the module.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror() may return null, which must not be assigned to a std::string.
        const char* why = dlerror();
        error = why ? why : "unknown error";
        return nullptr;
    }
    void* found = dlsym(handle, entryName);
    if (!found) error = module.filename().string() + " has no " + entryName;
    return found;
}

} // namespace tribolan
