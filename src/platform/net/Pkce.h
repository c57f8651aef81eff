#pragma once
// Pkce: the proof key of an OAuth authorisation-code grant (RFC 7636). A login draws a
// fresh code verifier, sends its S256 challenge with the authorisation request and the
// verifier itself with the token request, so a code caught on the way is useless alone.
// The random values come from a caller-given source (a test scripts it); without one,
// libsodium's randombytes, the operating system's secure random source, is used.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace tribolan {

class Pkce {
public:
    /// Returns uniformly distributed 32-bit values.
    using RandomSource = std::function<uint32_t()>;

    static constexpr size_t kMinVerifierLength = 43;
    static constexpr size_t kMaxVerifierLength = 128;
    static constexpr size_t kStateLength = 32;

    /// A code verifier of the given length (kept within 43..128) drawn from the unreserved
    /// characters A-Z a-z 0-9 - . _ ~.
    static std::string makeVerifier(size_t length = 64, const RandomSource& random = {});

    /// BASE64URL(SHA256(verifier)) without padding: the "S256" code challenge.
    static std::string challengeS256(const std::string& verifier);

    /// A value for the "state" parameter that ties a redirect to the request that asked.
    static std::string makeState(const RandomSource& random = {});

    /// length characters drawn from the unreserved set.
    static std::string randomUnreserved(size_t length, const RandomSource& random = {});
};

} // namespace tribolan
