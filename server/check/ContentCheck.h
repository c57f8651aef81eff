#pragma once
// ContentCheck: reads a content folder as the server would and reports what keeps its cases
// from playing as their authors meant (tribolan-server --check-content DIR). A problem the
// loader stops at becomes one finding for its file, and the other files are still checked;
// then every rule runs over what was read: answers and feedback, the step chains, pictures,
// references, categories and levels, texts that the game's screens would clip (against the
// game's layouts in layoutsDir), and the warnings for answers that give themselves away.

#include "ContentFinding.h"

#include <filesystem>
#include <string>

namespace tribolan::server {

class ContentCheck {
public:
    struct Result {
        ContentFindings findings;
        std::size_t cases = 0;
        std::size_t categories = 0;

        bool hasErrors() const { return findings.count(ContentFinding::Severity::Error) > 0; }
        /// One line per finding (grouped by file), then "N cases, M categories: E errors, W
        /// warnings".
        std::string report() const;
    };

    ContentCheck(std::filesystem::path contentDir, std::filesystem::path layoutsDir);

    Result run() const;

private:
    std::filesystem::path contentDir_;
    std::filesystem::path layoutsDir_;
};

} // namespace tribolan::server
