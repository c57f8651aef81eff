#pragma once
// SocialProfiles: the access tokens issued by the stand-in Facebook and Google providers and
// the profile each one stands for. Tokens are random, expire after their lifetime, live only in
// memory (a restart forgets them) and are never logged.

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tribolan::server {

struct SocialProfile {
    std::string userId;
    std::string name;
    std::string email;
};

class SocialProfiles {
public:
    enum class Provider { Facebook, Google };

    /// Every token a stand-in issues starts with its provider's prefix.
    static constexpr const char* kFacebookTokenPrefix = "standin-fb-token-";
    static constexpr const char* kGoogleTokenPrefix = "standin-google-token-";
    static constexpr const char* kGoogleCodePrefix = "standin-google-code-";
    using Clock = std::chrono::steady_clock;

    static constexpr std::chrono::seconds kTokenLifetime{3600};

    /// A new access token for the profile.
    std::string issue(Provider provider, SocialProfile profile);

    /// The profile of an unexpired token of that provider.
    std::optional<SocialProfile> find(Provider provider, std::string_view token) const;

    /// The account id of an e-mail address at a provider: the same address always gets the
    /// same id (decimal digits, as the providers' ids are).
    static std::string stableId(Provider provider, std::string_view email);

private:
    struct Entry {
        Provider provider;
        SocialProfile profile;
        Clock::time_point expires;
    };

    mutable std::mutex mutex_;
    std::map<std::string, Entry, std::less<>> tokens_;
};

} // namespace tribolan::server
