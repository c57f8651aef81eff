#pragma once
// HttpResponse: a completed HTTP exchange, whatever its status: the status code, the body
// as received (decompressed) and the headers of the final response, in order.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tribolan {

struct HttpResponse {
    int status = 0;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;

    /// The value of the first header of that name (any letter case), or the empty text.
    std::string header(std::string_view name) const {
        for (const auto& [key, value] : headers) {
            if (key.size() != name.size()) continue;
            bool same = true;
            for (size_t i = 0; i < key.size() && same; ++i)
                same = lower(key[i]) == lower(name[i]);
            if (same) return value;
        }
        return {};
    }

private:
    static char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
};

} // namespace tribolan
