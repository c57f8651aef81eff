/*
 * Checks a password against a stored PBKDF2 text. parse splits and validates the text, then verify
 * derives a key with the stored salt and count and compares it in constant time. A text that fails
 * parsing is a mismatch, not an error.
 */
#include "Pbkdf2Hash.h"

#include "Base64.h"
#include "PasswordHasher.h"
#include "Pbkdf2.h"

#include <charconv>
#include <optional>
#include <string>
#include <vector>

namespace tribolan::server {
namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
// A stored hash asking for more than this is treated as corrupt rather than run for minutes.
constexpr unsigned kMaxIterations = 10'000'000;

struct ParsedHash {
    unsigned iterations = 0;
    std::string salt;
    std::string key;
};

std::optional<ParsedHash> parse(std::string_view stored) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t dollar = stored.find('$', start);
        parts.push_back(
            stored.substr(start, dollar == std::string_view::npos ? stored.npos : dollar - start));
        // The last part has no '$' after it, so it is pushed before the loop ends; empty parts are
        // kept and count towards the four.
        if (dollar == std::string_view::npos) break;
        start = dollar + 1;
    }
    if (parts.size() != 4 || parts[0] != kScheme) return std::nullopt;
    ParsedHash parsed;
    auto [end, error] =
        std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), parsed.iterations);
    // The end check refuses trailing characters, as in "1000x"; a number too large for unsigned
    // sets the error.
    if (error != std::errc() || end != parts[1].data() + parts[1].size()) return std::nullopt;
    if (parsed.iterations == 0 || parsed.iterations > kMaxIterations) return std::nullopt;
    auto salt = Base64::decode(parts[2]);
    auto key = Base64::decode(parts[3]);
    // An empty key must not pass: verify would derive zero bytes, and the two empty texts would be
    // equal for every password.
    if (!salt || !key || salt->empty() || key->empty()) return std::nullopt;
    parsed.salt = std::move(*salt);
    parsed.key = std::move(*key);
    return parsed;
}

} // namespace

bool Pbkdf2Hash::verify(std::string_view password, std::string_view stored) {
    std::optional<ParsedHash> parsed = parse(stored);
    if (!parsed) return false;
    // The stored key sets the derived length, so the comparison gets equal sizes.
    std::string key =
        Pbkdf2::deriveSha256(password, parsed->salt, parsed->iterations, parsed->key.size());
    return PasswordHasher::equalsConstantTime(key, parsed->key);
}

} // namespace tribolan::server
