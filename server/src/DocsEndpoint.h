#pragma once
// DocsEndpoint: serves the reference documents and images of the content's docs/ folder
// under /tribolan/docs/<file> (subfolders allowed). A path with an empty, "." or ".."
// segment, a backslash or a NUL, or one that leads outside docs/ (also through a symbolic
// link), or names no regular file, is answered 404.

#include "Routes.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tribolan::server {

class DocsEndpoint {
public:
    explicit DocsEndpoint(std::filesystem::path docsDir);

    void registerRoutes(Routes& routes);

    /// The file a relative request path names inside docs/, or none when it is refused.
    std::optional<std::filesystem::path> resolve(const std::string& relative) const;

    /// The content type of a file, by its extension.
    static std::string contentType(const std::filesystem::path& file);

private:
    std::filesystem::path docsDir_;
};

} // namespace tribolan::server
