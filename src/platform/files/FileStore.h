#pragma once
// FileStore: text files under one root folder (the data folder, the install folder).
// Every path handed in is relative to the root and checked first: an absolute path,
// or one whose ".." would climb out of the root, is refused with a log line and the
// call fails. Writes create missing folders and replace a file's content atomically
// (a temporary file beside it, flushed to disk, then renamed over it), so a reader
// never sees half a file, even after a crash. The check is on the path's text; a
// symbolic link inside the root is followed like any folder.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tribolan {

class FileStore {
public:
    struct Entry {
        std::string name;
        bool isFile = false; ///< false for a folder (or anything else that is not a file)
    };

    explicit FileStore(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }

    /// The full path of a relative one, or nothing when the path is refused.
    std::optional<std::filesystem::path> resolve(const std::string& relPath) const;

    /// The whole content of a file; nothing when it is missing, unreadable or refused.
    std::optional<std::string> readText(const std::string& relPath) const;
    /// Replaces (or creates) a file with the text; false when it could not.
    bool writeText(const std::string& relPath, const std::string& text) const;
    /// Removes a file or an empty folder; false when nothing was removed.
    bool remove(const std::string& relPath) const;
    bool exists(const std::string& relPath) const;
    /// The entries of a folder ("" for the root), sorted by name; empty when missing.
    std::vector<Entry> list(const std::string& relDir = "") const;

private:
    std::optional<std::filesystem::path> resolveChecked(const std::string& relPath,
                                                        bool allowRoot) const;

    std::filesystem::path root_;
};

} // namespace tribolan
