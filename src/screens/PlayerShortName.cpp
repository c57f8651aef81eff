/*
 * Splits the name at white space and joins the first word with the initial of the last, so "Ana da
 * Silva" becomes "Ana S." and a blank name becomes "".
 */
#include "screens/PlayerShortName.h"

#include <sstream>
#include <vector>

namespace tribolan {
namespace {
/// Bytes of the first UTF-8 character of a word.
size_t firstCharBytes(const std::string& word) {
    size_t n = word.empty() ? 0 : 1;
    // UTF-8 continuation bytes have the form 10xxxxxx. The two bytes of "É" are taken together,
    // where one alone would be broken text.
    while (n < word.size() && (static_cast<unsigned char>(word[n]) & 0xC0) == 0x80)
        ++n;
    return n;
}
} // namespace

std::string PlayerShortName::of(const std::string& fullName) {
    std::istringstream in(fullName);
    std::vector<std::string> words;
    // Extraction skips runs of blanks, so no word is empty.
    for (std::string word; in >> word;)
        words.push_back(word);
    if (words.empty()) return "";
    if (words.size() == 1) return words.front();
    const std::string& last = words.back();
    return words.front() + " " + last.substr(0, firstCharBytes(last)) + ".";
}

} // namespace tribolan
