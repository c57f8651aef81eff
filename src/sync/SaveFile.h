#pragma once
// SaveFile: the saved login, "save/id_.txt" in the private storage folder: the local
// player's id in decimal digits, UTF-8, without a line end.

#include <optional>
#include <string>

namespace tribolan {

class SaveFile {
public:
    explicit SaveFile(std::string dataDir) : dataDir_(std::move(dataDir)) {}
    /// The whole content; the empty text when there is no file or it cannot be read.
    std::string read() const;
    /// Replaces the content with the id (creating the folder); false when it failed.
    bool write(int playerId) const;
    /// The content read as a player id: decimal digits of a number from 1 up, nothing
    /// else (no sign, blank or other byte); none for anything else.
    static std::optional<int> parseId(const std::string& text);

private:
    std::string dataDir_;
};

} // namespace tribolan
