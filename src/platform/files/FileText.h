#pragma once
// FileText: reads a whole file into a text, for the loaders that need a file's bytes.

#include <filesystem>
#include <string>

namespace tribolan {

class FileText {
public:
    /// The file's bytes in `out`; false when it cannot be read.
    static bool read(const std::filesystem::path& path, std::string& out);
};

} // namespace tribolan
