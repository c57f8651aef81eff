#pragma once
// ContentLoader: reads a content folder (format in server/content/FORMAT.md) into a
// ContentSet. Every file is optional, so an empty folder gives a server with the default
// settings and no cases; a file that is present must be valid.
//
//   categories.json   settings.json   accounts.json   cases/*.json (read in name order)
//   images/           pictures named by a case's IMAGE, sent Base64-encoded
//   docs/             reference documents served under /tribolan/docs/

#include "Content.h"

#include <filesystem>
#include <stdexcept>

namespace tribolan::server {

/// Content that cannot be used; the message names the file and the problem.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ContentLoader {
public:
    explicit ContentLoader(std::filesystem::path contentDir);

    /// Reads the whole folder. Throws ContentError.
    ContentSet load() const;

    /// The folder of the reference documents.
    std::filesystem::path docsDir() const { return contentDir_ / "docs"; }

private:
    std::filesystem::path contentDir_;
};

} // namespace tribolan::server
