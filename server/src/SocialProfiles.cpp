#include "SocialProfiles.h"

#include "SecureRandom.h"
#include "Sha256.h"

#include <cctype>

namespace tribolan::server {

std::string SocialProfiles::issue(Provider provider, SocialProfile profile) {
    // The prefix marks a stand-in's token, so the test suite's secrets check can find any
    // that leaked into a log or a file.
    std::string token = std::string(provider == Provider::Facebook ? kFacebookTokenPrefix
                                                                   : kGoogleTokenPrefix) +
                        SecureRandom::token(32);
    std::lock_guard lock(mutex_);
    Clock::time_point now = Clock::now();
    std::erase_if(tokens_, [&](const auto& entry) { return entry.second.expires <= now; });
    tokens_.emplace(token, Entry{provider, std::move(profile), now + kTokenLifetime});
    return token;
}

std::optional<SocialProfile> SocialProfiles::find(Provider provider, std::string_view token) const {
    std::lock_guard lock(mutex_);
    auto found = tokens_.find(token);
    if (found == tokens_.end() || found->second.provider != provider ||
        found->second.expires <= Clock::now()) {
        return std::nullopt;
    }
    return found->second.profile;
}

std::string SocialProfiles::stableId(Provider provider, std::string_view email) {
    std::string normalized(provider == Provider::Facebook ? "facebook:" : "google:");
    for (char c : email)
        normalized.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    Sha256::Digest digest = Sha256::hash(normalized);
    // Facebook ids here have 15 digits, Google ids 21, both without a leading zero.
    std::size_t digits = provider == Provider::Facebook ? 15 : 21;
    std::string id = "1";
    for (std::size_t i = 0; id.size() < digits; ++i) {
        id.push_back(static_cast<char>('0' + digest[i % digest.size()] % 10));
    }
    return id;
}

} // namespace tribolan::server
