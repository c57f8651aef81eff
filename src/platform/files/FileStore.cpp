/*
 * Turns a relative name into a path under one root, then reads, writes, removes, tests or lists
 * what is there. The public calls first go through resolveChecked, and a refused path ends the
 * call before the disk is touched. Most filesystem calls take an error_code, so a failing disk
 * shows up as an empty or false result and not as an exception.
 */
#include "platform/files/FileStore.h"

#include "platform/log/TraceLog.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace tribolan {

namespace fs = std::filesystem;

FileStore::FileStore(fs::path root) : root_(std::move(root)) {}

// Normalising on text alone leaves ".." parts at the front of a relative path or nowhere, so
// testing the first part is enough: "a/../b" becomes "b" and passes, while "a/../../b" becomes
// "../b" and is refused.
std::optional<fs::path> FileStore::resolveChecked(const std::string& relPath,
                                                  bool allowRoot) const {
    fs::path rel(relPath);
    // System calls stop at a NUL, so they would open a shorter path than the one checked. A rooted
    // path would replace root_ when joined by the "/" operator.
    bool refused = relPath.find('\0') != std::string::npos || rel.has_root_path();
    fs::path normal = rel.lexically_normal();
    if (!refused && !normal.empty() && *normal.begin() == "..") refused = true;
    if (refused) {
        TraceLog::write("Files: refused a path outside " + root_.string() + ": " + relPath);
        return std::nullopt;
    }
    bool isRoot = normal.empty() || normal == ".";
    if (isRoot) {
        if (!allowRoot) {
            TraceLog::write("Files: no file named in '" + relPath + "'");
            return std::nullopt;
        }
        return root_;
    }
    return root_ / normal;
}

std::optional<fs::path> FileStore::resolve(const std::string& relPath) const {
    return resolveChecked(relPath, false);
}

std::optional<std::string> FileStore::readText(const std::string& relPath) const {
    auto path = resolveChecked(relPath, false);
    if (!path) return std::nullopt;
    std::error_code ec;
    // A missing file or a folder gives nothing without a log line; the messages below are for a
    // file that is there but fails.
    if (!fs::is_regular_file(*path, ec)) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        TraceLog::write("Files: cannot read " + relPath);
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file sets a fail flag on `text`, not on `in`, so it is returned as an empty string.
    text << in.rdbuf();
    if (in.bad()) {
        TraceLog::write("Files: cannot read " + relPath);
        return std::nullopt;
    }
    return text.str();
}

bool FileStore::writeText(const std::string& relPath, const std::string& text) const {
    auto path = resolveChecked(relPath, false);
    if (!path) return false;
    std::error_code ec;
    fs::create_directories(path->parent_path(), ec);
    if (ec) {
        TraceLog::write("Files: cannot create the folder of " + relPath + " (" + ec.message() +
                        ")");
        return false;
    }
    // A name no other writer of this process or another one uses at the same time.
    static std::atomic<unsigned> counter{0};
    fs::path temp = *path;
    // The temporary file shares the target's folder, which keeps the rename within one file
    // system. "a.json" may become "a.json.tmp-812-0".
    temp += ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);

    bool ok = false;
    if (std::FILE* f = std::fopen(temp.c_str(), "wb")) {
        // The call stands before "&& ok" in the steps below, so the file is closed even after a
        // failed write. fflush must precede fsync, which cannot see bytes still in the stdio
        // buffer.
        ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
        ok = std::fflush(f) == 0 && ok;
        ok = fsync(fileno(f)) == 0 && ok;
        ok = std::fclose(f) == 0 && ok;
    }
    if (ok) {
        fs::rename(temp, *path, ec);
        ok = !ec;
    }
    if (!ok) {
        fs::remove(temp, ec);
        TraceLog::write("Files: cannot write " + relPath);
    }
    return ok;
}

bool FileStore::remove(const std::string& relPath) const {
    auto path = resolveChecked(relPath, false);
    if (!path) return false;
    std::error_code ec;
    // A path that does not exist returns false with no error set, so it is not logged.
    bool removed = fs::remove(*path, ec);
    if (ec) TraceLog::write("Files: cannot remove " + relPath + " (" + ec.message() + ")");
    return removed && !ec;
}

bool FileStore::exists(const std::string& relPath) const {
    auto path = resolveChecked(relPath, true);
    std::error_code ec;
    return path && fs::exists(*path, ec);
}

std::vector<FileStore::Entry> FileStore::list(const std::string& relDir) const {
    std::vector<Entry> entries;
    auto path = resolveChecked(relDir, true);
    if (!path) return entries;
    std::error_code ec;
    // A folder that cannot be opened sets `ec`, and the loop never starts.
    for (fs::directory_iterator it(*path, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate code keeps one entry's failed type query from ending the listing.
        std::error_code typeEc;
        entries.push_back({it->path().filename().string(), it->is_regular_file(typeEc)});
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

} // namespace tribolan
