#include "screens/ShareAddresses.h"

#include "core/Constants.h"
#include "platform/net/UrlCodec.h"

namespace tribolan {
namespace {
bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

/// "https://host:port" of an address ("" when it has no scheme).
std::string originOf(const std::string& url) {
    const auto scheme = url.find("://");
    if (scheme == std::string::npos) return "";
    const auto path = url.find('/', scheme + 3);
    return path == std::string::npos ? url : url.substr(0, path);
}

std::string facebook(const ShareSettings& s, const std::string& points, int64_t nowMs) {
    // The page's address is encoded as a whole, so that its own "?" and "&" stay inside the link
    // and do not split the dialog's query. The time makes links shared at different moments
    // differ.
    const std::string link = UrlCodec::encodeURIComponent(
        s.gamePage + "?tstp=" + std::to_string(nowMs) + "&p=" + points);
    return ShareAddresses::secure(s.facebookDialog) + "?%20app_id=" + s.facebookAppId +
           "%20&display=popup&caption=Fiz%20" + points +
           "%20pontos%20no%20Game%20Tribolan%20para%20" + Constants::DEVICE_OS + "!&link=" + link +
           "&redirect_uri=" + link;
}

std::string twitter(const ShareSettings& s, const std::string& points) {
    // The points appear only in the text here; the link is the same for every score.
    const std::string link = s.shortLink.empty() ? s.gamePage : s.shortLink;
    return ShareAddresses::secure(s.twitterShare) + "?url=" + UrlCodec::encodeURIComponent(link) +
           "&text=Eu%20fiz%20" + points + "%20pontos%20no%20game%20Tribolan%20para%20" +
           Constants::DEVICE_OS +
           "%2C%20oferecido%20pela%20Valdória%20%28%40Valdoria%5FBrasil%29%21";
}
} // namespace

std::string ShareAddresses::secure(const std::string& url) {
    static const std::string plain = "http://";
    return url.compare(0, plain.size(), plain) == 0 ? "https://" + url.substr(plain.size()) : url;
}

std::string ShareAddresses::gamePage(const std::string& serverBaseUrl) {
    return originOf(serverBaseUrl) + "/tribolan/Tribolan" + Constants::DEVICE_OS + ".aspx";
}

std::string ShareAddresses::address(ShareService service, const ShareSettings& settings, int points,
                                    int64_t nowMs) {
    const std::string p = std::to_string(points);
    switch (service) {
    case ShareService::Facebook:
        return facebook(settings, p, nowMs);
    case ShareService::GooglePlus:
        return secure(settings.googleShare) + "?url=" + settings.gamePage + "?p=" + p + "&hl=pt-BR";
    case ShareService::Twitter:
        return twitter(settings, p);
    }
    return "";
}

ShareStep ShareAddresses::onLocation(ShareService service, const ShareSettings& settings,
                                     const std::string& location) {
    switch (service) {
    case ShareService::GooglePlus: {
        const std::string host = originOf(secure(settings.googleShare));
        // Searching backwards from position 0 tests for a prefix. An empty host is a prefix of
        // everything, so it is ruled out first.
        const bool onGoogle = !host.empty() && secure(location).rfind(host, 0) == 0;
        // Being on the service's host is not enough: while the location contains "share" or
        // "continue" the dialog is still at work. A location on another host also keeps it open.
        return onGoogle && !contains(location, "share") && !contains(location, "continue")
                   ? ShareStep::Done
                   : ShareStep::KeepOpen;
    }
    case ShareService::Facebook:
        // Any location without "login" counts as the end, so the dialog's own first address must
        // not be passed in. ShareWebView begins to listen only after the first page has loaded.
        return contains(location, "login") ? ShareStep::StartAgain : ShareStep::StopAndDone;
    case ShareService::Twitter:
        return contains(location, "sessions") ? ShareStep::StartAgain : ShareStep::Done;
    }
    return ShareStep::KeepOpen;
}

} // namespace tribolan
