#pragma once
// ReferenceRule: every reference entry opens something. A text entry (T) holds its text; any
// other entry's URL is an https (or http) address or a /docs/ path naming a document of the
// content's docs/ folder that the server will serve (found the way the server finds it).
// An unknown TYPE never gets here: the loader refuses it.

#include "ContentRule.h"

#include <filesystem>

namespace tribolan::server {

class ReferenceRule : public ContentRule {
public:
    explicit ReferenceRule(std::filesystem::path docsDir) : docsDir_(std::move(docsDir)) {}

    void check(const ContentSet& content, ContentFindings& findings) const override;

private:
    /// What is wrong with a reference ("" when nothing).
    std::string problemOf(const ContentReference& reference) const;

    std::filesystem::path docsDir_;
};

} // namespace tribolan::server
