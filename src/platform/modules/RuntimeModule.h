#pragma once
// RuntimeModule: a part of the program built as a module of its own (a shared object
// beside the program, or in lib/tribolan beside the bin folder of an installed one) and
// loaded when it is first needed, so that the libraries it brings cost nothing at
// start-up. A module uses the program's own code (the program exports its symbols), so
// it is only ever loaded by the program it was built with. Once loaded it stays loaded.

#include <filesystem>
#include <string>

namespace tribolan {

class RuntimeModule {
public:
    /// The module's file beside programDir, or in programDir/../lib/tribolan; empty when
    /// it is in neither.
    static std::filesystem::path find(const std::filesystem::path& programDir,
                                      const std::string& fileName);
    /// Loads the module and returns its entry point; nullptr, with `error` saying why,
    /// when the file will not load or has no such entry.
    static void* entry(const std::filesystem::path& module, const char* entryName,
                       std::string& error);
    /// find() beside this program, then entry(); nullptr, with `error` saying why (the
    /// file in neither place among the reasons).
    static void* programEntry(const std::string& fileName, const char* entryName,
                              std::string& error);
    /// Loads the module found beside this program ahead of its first use, on any thread,
    /// so that the later entry() finds it loaded; a module that will not load is left for
    /// entry() to report.
    static void preload(const std::string& fileName);
};

} // namespace tribolan
