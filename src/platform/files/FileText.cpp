/*
 * Copies a file's raw bytes through a string stream, leaving `out` untouched when the file cannot
 * be opened.
 */
#include "platform/files/FileText.h"

#include <fstream>
#include <sstream>

namespace tribolan {

bool FileText::read(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream data;
    data << in.rdbuf();
    out = data.str();
    return true;
}

} // namespace tribolan
