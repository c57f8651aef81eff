#include "platform/net/Pkce.h"

#include "platform/net/Base64Url.h"
#include "platform/net/Sha256.h"

#include <algorithm>
#include <optional>
#include <random>
#include <string_view>

namespace tribolan {
namespace {

constexpr std::string_view kUnreserved =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";

} // namespace

std::string Pkce::randomUnreserved(size_t length, const RandomSource& random) {
    std::optional<std::random_device> device;
    if (!random) device.emplace();
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        uint32_t value = random ? random() : static_cast<uint32_t>((*device)());
        // 2^32 is not a multiple of 66: the bias this leaves is about one in a billion.
        out.push_back(kUnreserved[value % kUnreserved.size()]);
    }
    return out;
}

std::string Pkce::makeVerifier(size_t length, const RandomSource& random) {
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
