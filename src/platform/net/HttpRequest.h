#pragma once
// HttpRequest: one request for the HttpClient. A GET carries its query in the URL (form
// fields given to a GET are appended to it); a POST carries either form fields, sent
// application/x-www-form-urlencoded in the order given, or a raw body with its type.

#include "platform/net/UrlCodec.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tribolan {

struct HttpRequest {
    enum class Method { Get, Post };

    Method method = Method::Get;
    std::string url;
    /// Form fields: the body of a POST, or more query pairs of a GET.
    QueryPairs form;
    /// A raw POST body; when set, it is sent instead of the form fields.
    std::optional<std::string> body;
    /// The Content-Type of the raw body ("application/octet-stream" when empty).
    std::string contentType;
    /// Extra request headers, name and value.
    std::vector<std::pair<std::string, std::string>> headers;

    static HttpRequest get(std::string url) {
        HttpRequest r;
        r.url = std::move(url);
        return r;
    }

    static HttpRequest postForm(std::string url, QueryPairs fields) {
        HttpRequest r;
        r.method = Method::Post;
        r.url = std::move(url);
        r.form = std::move(fields);
        return r;
    }

    static HttpRequest postBody(std::string url, std::string body, std::string contentType) {
        HttpRequest r;
        r.method = Method::Post;
        r.url = std::move(url);
        r.body = std::move(body);
        r.contentType = std::move(contentType);
        return r;
    }
};

} // namespace tribolan
