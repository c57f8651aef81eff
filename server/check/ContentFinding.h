#pragma once
// ContentFinding: one thing the content check found in a content folder: how bad it is,
// where (the file, and the case when the file was read), the field and what is wrong.
// An error stops a case from playing as its author meant it; a warning is something a
// reviewer should look at (an answer that gives itself away).

#include <optional>
#include <string>
#include <vector>

namespace tribolan::server {

struct ContentFinding {
    enum class Severity { Error, Warning };

    Severity severity = Severity::Error;
    std::string where; // "cases/004-batida-no-sinal.json", "categories.json"
    std::optional<long long> caseId;
    std::string field; // "STEPS[1]: WRONG_ANS2_FEEDBACK"; "" for the whole file
    std::string message;

    /// "error cases/004-x.json (case 4): TITLE: ..." — one line.
    std::string line() const;
};

/// The findings of one check, in the order found.
class ContentFindings {
public:
    void error(std::string where, std::optional<long long> caseId, std::string field,
               std::string message);
    void warning(std::string where, std::optional<long long> caseId, std::string field,
                 std::string message);

    const std::vector<ContentFinding>& all() const { return findings_; }
    std::size_t count(ContentFinding::Severity severity) const;

private:
    std::vector<ContentFinding> findings_;
};

} // namespace tribolan::server
