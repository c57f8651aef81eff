#pragma once
// OperatorToken: the secret that opens the operator's endpoints, a setting of the server
// (the environment variable TRIBOLAN_OPERATOR_TOKEN; not a command-line option, which other
// users of the machine can read). Only its SHA-256 digest is kept; a presented token is
// hashed and compared with sodium_memcmp, so the comparison takes the same time whatever
// it holds and whatever its length. The token is never logged or shown.

#include "Sha256.h"

#include <optional>
#include <string>

namespace tribolan::server {

class OperatorToken {
public:
    static constexpr const char* kEnvironmentVariable = "TRIBOLAN_OPERATOR_TOKEN";
    /// The shortest token accepted.
    static constexpr std::size_t kMinLength = 16;

    /// Throws std::invalid_argument for a token shorter than kMinLength.
    explicit OperatorToken(const std::string& token);

    /// The token of the environment; none when the variable is absent or empty.
    static std::optional<std::string> fromEnvironment();

    bool matches(const std::string& presented) const;

private:
    Sha256::Digest digest_{};
};

} // namespace tribolan::server
