/*
 * Reads the operator's token from the environment, checks its length and compares presented tokens
 * by digest.
 */
#include "OperatorToken.h"

#include <sodium.h>

#include <cstdlib>
#include <stdexcept>

namespace tribolan::server {

OperatorToken::OperatorToken(const std::string& token) : digest_(Sha256::hash(token)) {
    if (token.size() < kMinLength) {
        throw std::invalid_argument(std::string(kEnvironmentVariable) + " must have at least " +
                                    std::to_string(kMinLength) + " characters");
    }
}

std::optional<std::string> OperatorToken::fromEnvironment() {
    const char* value = std::getenv(kEnvironmentVariable);
    // A variable that is set but empty counts as no token, instead of failing the constructor's
    // length check.
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

bool OperatorToken::matches(const std::string& presented) const {
    const Sha256::Digest digest = Sha256::hash(presented);
    // Both digests have the same fixed size, so one length serves; sodium_memcmp returns 0 on
    // equality.
    return sodium_memcmp(digest.data(), digest_.data(), digest.size()) == 0;
}

} // namespace tribolan::server
