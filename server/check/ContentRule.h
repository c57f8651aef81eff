#pragma once
// ContentRule: one kind of check over a content set once read (ContentCheck runs them all).

#include "Content.h"
#include "ContentFinding.h"

namespace tribolan::server {

class ContentRule {
public:
    virtual ~ContentRule() = default;
    /// Adds what the rule finds in the content.
    virtual void check(const ContentSet& content, ContentFindings& findings) const = 0;
};

} // namespace tribolan::server
