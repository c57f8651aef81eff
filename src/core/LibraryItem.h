#pragma once
// LibraryItem: one reference entry of a case: its title and its address (for a text
// entry the address field holds the text itself).

#include <string>

namespace tribolan {

struct LibraryItem {
    std::string title;
    std::string url;
    bool operator==(const LibraryItem&) const = default;
};

} // namespace tribolan
