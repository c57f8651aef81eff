/*
 * Keeps the findings in one list that grows in call order and turns each into a line of text.
 * Totals are counted from the list when asked for, so there is no separate counter to keep in
 * step.
 */
#include "ContentFinding.h"

#include <algorithm>

namespace tribolan::server {

// Absent parts leave no gap: a finding for x.json with no case, no field and the message "cannot
// be used" reads "error x.json: cannot be used".
std::string ContentFinding::line() const {
    std::string text = severity == Severity::Error ? "error " : "warning ";
    text += where;
    if (caseId) text += " (case " + std::to_string(*caseId) + ")";
    if (!field.empty()) text += ": " + field;
    return text + ": " + message;
}

void ContentFindings::error(std::string where, std::optional<long long> caseId, std::string field,
                            std::string message) {
    // The values follow the declaration order of ContentFinding's members; field and message are
    // both strings, so swapping them would still compile.
    findings_.push_back({ContentFinding::Severity::Error, std::move(where), caseId,
                         std::move(field), std::move(message)});
}

void ContentFindings::warning(std::string where, std::optional<long long> caseId, std::string field,
                              std::string message) {
    findings_.push_back({ContentFinding::Severity::Warning, std::move(where), caseId,
                         std::move(field), std::move(message)});
}

std::size_t ContentFindings::count(ContentFinding::Severity severity) const {
    return static_cast<std::size_t>(
        std::count_if(findings_.begin(), findings_.end(),
                      [severity](const ContentFinding& f) { return f.severity == severity; }));
}

} // namespace tribolan::server
