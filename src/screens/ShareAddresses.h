#pragma once
// ShareAddresses: the addresses that share the player's points on Facebook, Google+
// and Twitter, and each service's rule for what a new location of the share web view
// means (the share is done, the service asks for a login first, or the dialog goes
// on). Every share address is made HTTPS, whatever the settings say: the dialogs carry
// the player's session with the network.

#include <cstdint>
#include <string>

namespace tribolan {

enum class ShareService { Facebook, GooglePlus, Twitter };

/// What a location change of the share web view leads to.
enum class ShareStep {
    KeepOpen,    ///< the dialog goes on
    Done,        ///< close, then "Procedimento concluído!"
    StartAgain,  ///< close without a word and open the share again (after a login)
    StopAndDone, ///< stop loading, close, then "Procedimento concluído!"
};

struct ShareSettings {
    std::string facebookAppId;
    std::string facebookDialog; ///< the feed dialog, path /dialog/feed
    std::string googleShare;    ///< the Google+ share endpoint, path /share
    std::string twitterShare;   ///< Twitter's share endpoint, path /share
    std::string gamePage;       ///< the game's page on the game server's host
    std::string shortLink;      ///< its short link (shared on Twitter); empty: gamePage
};

class ShareAddresses {
public:
    /// The game's page: the server's host, "/tribolan/Tribolan" + the device + ".aspx".
    static std::string gamePage(const std::string& serverBaseUrl);
    /// The address that opens the service's share dialog for `points`.
    static std::string address(ShareService service, const ShareSettings& settings, int points,
                               int64_t nowMs);
    /// The service's rule for a new location.
    static ShareStep onLocation(ShareService service, const ShareSettings& settings,
                                const std::string& location);
    /// The address with an "http://" scheme made "https://".
    static std::string secure(const std::string& url);
};

} // namespace tribolan
