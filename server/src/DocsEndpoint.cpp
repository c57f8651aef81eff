/*
 * Answers a document request by turning the URL's tail into a path, refusing it in two stages, and
 * sending the file's bytes. The first stage looks at the text alone; the second asks the file
 * system where the path really ends. The route handler turns a refusal from either stage into the
 * same 404, so the reply does not tell which check failed.
 */
#include "DocsEndpoint.h"

#include "HttpReply.h"
#include "RequestError.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

namespace tribolan::server {

namespace fs = std::filesystem;

DocsEndpoint::DocsEndpoint(fs::path docsDir) : docsDir_(std::move(docsDir)) {}

std::optional<fs::path> DocsEndpoint::resolve(const std::string& relative) const {
    // A leading slash has to go before root / relative below, since joining an absolute path would
    // replace the root instead of extending it.
    if (relative.empty() || relative.front() == '/') return std::nullopt;
    if (relative.find('\\') != std::string::npos || relative.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    // Splitting at '/' makes "a//b" yield an empty segment and "a/../b" yield "..", and both are
    // refused here.
    std::stringstream segments(relative);
    for (std::string segment; std::getline(segments, segment, '/');) {
        if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
    }
    // getline gives no final empty segment for "a/", so the loop above lets a trailing slash
    // through and it is tested separately.
    if (relative.back() == '/') return std::nullopt;

    std::error_code error;
    fs::path root = fs::canonical(docsDir_, error);
    if (error) return std::nullopt;
    // canonical() resolves links and fails on a path that does not exist, so a missing file ends
    // here through the error code, without an exception.
    fs::path file = fs::canonical(root / relative, error);
    if (error) return std::nullopt;
    // The file must still lie inside docs/ once links are followed.
    auto [rootEnd, fileIt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    // The comparison goes by path component, not by character: with root /srv/docs, the file
    // /srv/docs-old/x stops matching at "docs-old", leaving rootEnd short of the end.
    if (rootEnd != root.end() || file == root) return std::nullopt;
    if (!fs::is_regular_file(file, error)) return std::nullopt;
    return file;
}

std::string DocsEndpoint::contentType(const fs::path& file) {
    static const std::map<std::string, std::string> kTypes = {{".pdf", "application/pdf"},
                                                              {".png", "image/png"},
                                                              {".jpg", "image/jpeg"},
                                                              {".jpeg", "image/jpeg"},
                                                              {".gif", "image/gif"},
                                                              {".svg", "image/svg+xml"},
                                                              {".webp", "image/webp"},
                                                              {".html", "text/html; charset=utf-8"},
                                                              {".htm", "text/html; charset=utf-8"},
                                                              {".txt", "text/plain; charset=utf-8"},
                                                              {".md", "text/plain; charset=utf-8"},
                                                              {".mp4", "video/mp4"},
                                                              {".webm", "video/webm"},
                                                              {".mp3", "audio/mpeg"},
                                                              {".json", "application/json"}};
    std::string extension = file.extension().string();
    // Lowercases the extension so that "Plan.PDF" finds ".pdf"; the unsigned char parameter
    // matters because tolower is undefined for negative values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto found = kTypes.find(extension);
    return found == kTypes.end() ? "application/octet-stream" : found->second;
}

// The handler captures this, so the endpoint must outlive the routes.
void DocsEndpoint::registerRoutes(Routes& routes) {
    routes.get("/tribolan/docs/(.*)", [this](const httplib::Request& request,
                                             httplib::Response& response, const RequestParams&) {
        std::optional<fs::path> file = resolve(request.matches[1].str());
        if (!file) throw RequestError::notFound("no such document");
        std::ifstream in(*file, std::ios::binary);
        if (!in) throw RequestError::notFound("no such document");
        // The whole file is read into memory before the reply is filled in; an empty file gives a
        // 200 with an empty body.
        std::ostringstream bytes;
        bytes << in.rdbuf();
        response.status = 200;
        // Tells browsers to keep to the declared type, so a file sent as application/octet-stream
        // is not guessed to be something else.
        response.set_header("X-Content-Type-Options", "nosniff");
        response.set_content(bytes.str(), contentType(*file).c_str());
    });
}

} // namespace tribolan::server
