#pragma once
// PasswordHasher: salted, slow password hashes for the university accounts, and their check.
//
// A hash is stored as one text "pbkdf2-sha256$<iterations>$<salt>$<key>" with the 16-byte random
// salt and the 32-byte derived key in Base64, so the iteration count can be raised later without
// invalidating stored hashes. The password itself is never kept or written anywhere.

#include <string>
#include <string_view>

namespace tribolan::server {

class PasswordHasher {
public:
    /// Iterations for real accounts; tests pass a smaller count to the constructor.
    static constexpr unsigned kDefaultIterations = 120000;
    static constexpr std::size_t kSaltBytes = 16;
    static constexpr std::size_t kKeyBytes = 32;

    explicit PasswordHasher(unsigned iterations = kDefaultIterations);

    unsigned iterations() const { return iterations_; }

    /// A new hash of the password with a fresh random salt.
    std::string hash(std::string_view password) const;

    /// True when the password matches the stored hash (its own iteration count is used).
    /// A malformed stored hash never matches.
    static bool verify(std::string_view password, std::string_view storedHash);

    /// The iteration count written in a stored hash; 0 when the text is not a hash of ours.
    static unsigned iterationsOf(std::string_view storedHash);

    /// Compares two texts in time that depends only on their lengths.
    static bool equalsConstantTime(std::string_view a, std::string_view b);

private:
    unsigned iterations_;
};

} // namespace tribolan::server
