/*
 * Sorts a reference by its type and then by the prefix of its URL. Web addresses pass on their
 * prefix alone, without being opened, while /docs/ paths are looked up among the documents.
 */
#include "ReferenceRule.h"

#include "DocsEndpoint.h"

namespace tribolan::server {
namespace {

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

} // namespace

std::string ReferenceRule::problemOf(const ContentReference& reference) const {
    // Type T is settled first because its URL holds plain text, which the prefix tests below would
    // reject.
    if (reference.type == "T") {
        return reference.url.empty() ? "is empty: a text entry holds its text in URL" : "";
    }
    if (startsWith(reference.url, "https://") || startsWith(reference.url, "http://")) return "";
    if (!startsWith(reference.url, "/docs/")) {
        return reference.url + " is neither an http(s) address nor a /docs/ path";
    }
    // substr(6) drops the "/docs/" prefix, so "/docs/guide.pdf" is looked up as "guide.pdf".
    if (!DocsEndpoint(docsDir_).resolve(reference.url.substr(6))) {
        return reference.url + " is not a document in docs/";
    }
    return "";
}

void ReferenceRule::check(const ContentSet& content, ContentFindings& findings) const {
    for (const ContentCase& item : content.cases) {
        for (std::size_t i = 0; i < item.references.size(); ++i) {
            if (auto problem = problemOf(item.references[i]); !problem.empty()) {
                findings.error(item.source, item.id, "REFERENCES[" + std::to_string(i) + "]: URL",
                               problem);
            }
        }
    }
}

} // namespace tribolan::server
