/*
 * Makes the random texts and the hashed challenge of a login. Verifier and state both come from
 * randomUnreserved(), which draws each character separately from a set of 66; the challenge is
 * derived from the verifier alone, so the same verifier gives the same challenge.
 */
#include "platform/net/Pkce.h"

#include "platform/net/Base64Url.h"
#include "platform/net/Sha256.h"

#include <sodium.h>

#include <algorithm>
#include <string_view>

namespace tribolan {
namespace {

constexpr std::string_view kUnreserved =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";

} // namespace

std::string Pkce::randomUnreserved(size_t length, const RandomSource& random) {
    const auto size = static_cast<uint32_t>(kUnreserved.size());
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        // libsodium's uniform draw has no modulo bias; a scripted source is used as given.
        uint32_t index = random ? random() % size : randombytes_uniform(size);
        out.push_back(kUnreserved[index]);
    }
    return out;
}

std::string Pkce::makeVerifier(size_t length, const RandomSource& random) {
    // A length out of range moves to the nearest limit: 10 becomes 43, and 200 becomes 128.
    return randomUnreserved(std::clamp(length, kMinVerifierLength, kMaxVerifierLength), random);
}

std::string Pkce::challengeS256(const std::string& verifier) {
    Sha256::Digest digest = Sha256::hash(verifier);
    return Base64Url::encode(digest.data(), digest.size());
}

std::string Pkce::makeState(const RandomSource& random) {
    return randomUnreserved(kStateLength, random);
}

} // namespace tribolan
