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
#include <string>
#include <vector>

namespace tribolan::server {

/// Content that cannot be used; the message names the file, the field and the problem
/// ("cases/001-x.json: STEPS[0]: CORR_ANS: is missing"), each also kept apart.
class ContentError : public std::runtime_error {
public:
    ContentError(std::string where, std::string field, std::string problem);
    /// A problem of a whole file or folder.
    explicit ContentError(const std::string& message) : ContentError(message, "", "") {}

    const std::string& where() const { return where_; }
    const std::string& field() const { return field_; }
    const std::string& problem() const { return problem_; }

private:
    std::string where_;
    std::string field_;
    std::string problem_;
};

class ContentLoader {
public:
    explicit ContentLoader(std::filesystem::path contentDir);

    /// Reads the whole folder. Throws ContentError at the first problem.
    ContentSet load() const;
    /// Reads the whole folder, collecting the problems instead: a file with a problem is
    /// left out (a case file whole) and reading goes on with the next one.
    ContentSet load(std::vector<ContentError>& problems) const;

    /// The folder of the reference documents.
    std::filesystem::path docsDir() const { return contentDir_ / "docs"; }

private:
    ContentSet read(std::vector<ContentError>* problems) const;

    std::filesystem::path contentDir_;
};

} // namespace tribolan::server
