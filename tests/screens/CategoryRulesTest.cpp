// The category screen's rules: the player's short name on the card, the three share
// addresses (always HTTPS, with the queries the networks expect) and what each
// network's next location means for the share web view.

#include "screens/CategoryController.h"
#include "screens/PlayerShortName.h"
#include "screens/ShareAddresses.h"

#include <gtest/gtest.h>

namespace tribolan::testing {
namespace {

// Only the first and last words count, so "Pedro de Ávila" skips the particle. A single word stays
// whole, extra spaces vanish and an empty name stays empty. "Á" takes two bytes in UTF-8, so the
// initial has to be cut by character, not by byte.
TEST(PlayerShortNameTest, FirstWordAndTheInitialOfTheLast) {
    struct Case {
        const char* name;
        const char* shown;
    };
    for (const Case& c : {Case{"Ana Beatriz Souza", "Ana S."}, Case{"Maria", "Maria"},
                          Case{"João Silva", "João S."}, Case{"Pedro de Ávila", "Pedro Á."},
                          Case{"  Lia   Gomes  ", "Lia G."}, Case{"", ""}})
        EXPECT_EQ(PlayerShortName::of(c.name), c.shown) << c.name;
    // The card has three lines, the middle one a single space, and shortens the player's name by
    // the same rule.
    EXPECT_EQ(CategoryController::cardText("Direito Civil", "Ana Beatriz Souza"),
              "Direito Civil\n \nAna S.");
}

ShareSettings settings() {
    ShareSettings s;
    s.facebookAppId = "42";
    s.facebookDialog = "https://www.facebook.com/dialog/feed";
    s.googleShare = "https://plus.google.com/share";
    s.twitterShare = "http://twitter.com/share"; // as an old settings file may still say
    s.gamePage = ShareAddresses::gamePage("http://127.0.0.1:8080/tribolan");
    s.shortLink = "https://tri.bo/l";
    return s;
}

TEST(ShareAddressesTest, EachNetworkGetsItsOwnHttpsAddressAndQuery) {
    const ShareSettings s = settings();
    // gamePage() adds the page's file name to the base address, so the setting already holds the
    // complete page address.
    EXPECT_EQ(s.gamePage, "http://127.0.0.1:8080/tribolan/TribolanAndroid.aspx");
    // The encoded spaces around app_id are part of the expected text. The page address carries the
    // time 1234 and the score 350 and is percent-encoded whole; otherwise its own '?' and '&'
    // would split the outer query.
    EXPECT_EQ(
        ShareAddresses::address(ShareService::Facebook, s, 350, 1234),
        "https://www.facebook.com/dialog/feed?%20app_id=42%20&display=popup&caption=Fiz%20350"
        "%20pontos%20no%20Game%20Tribolan%20para%20Android!&link="
        "http%3A%2F%2F127.0.0.1%3A8080%2Ftribolan%2FTribolanAndroid.aspx%3Ftstp%3D1234%26p%3D350"
        "&redirect_uri="
        "http%3A%2F%2F127.0.0.1%3A8080%2Ftribolan%2FTribolanAndroid.aspx%3Ftstp%3D1234%26p%3D350");
    // Here the page address goes in unencoded, with the score but without the time.
    EXPECT_EQ(ShareAddresses::address(ShareService::GooglePlus, s, 350, 1234),
              "https://plus.google.com/share?url=http://127.0.0.1:8080/tribolan/"
              "TribolanAndroid.aspx?p=350&hl=pt-BR");
    // A negative score keeps its minus sign. The plain http setting comes out as https, the
    // accented letter stays raw, and punctuation in the text is encoded, even the underscore as
    // %5F.
    EXPECT_EQ(ShareAddresses::address(ShareService::Twitter, s, -20, 1234),
              "https://twitter.com/share?url=https%3A%2F%2Ftri.bo%2Fl&text=Eu%20fiz%20-20%20pontos"
              "%20no%20game%20Tribolan%20para%20Android%2C%20oferecido%20pela%20Valdória%20%28%40"
              "Valdoria%5FBrasil%29%21");
    for (ShareService service :
         {ShareService::Facebook, ShareService::GooglePlus, ShareService::Twitter}) {
        ShareSettings plain = s;
        plain.facebookDialog = "http://www.facebook.com/dialog/feed";
        plain.googleShare = "http://plus.google.com/share";
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means the address begins with https.
        EXPECT_EQ(ShareAddresses::address(service, plain, 1, 1).rfind("https://", 0), 0u);
    }
}

TEST(ShareAddressesTest, WithoutAShortLinkTwitterGetsTheGamePage) {
    ShareSettings s = settings();
    s.shortLink.clear();
    // The '&' right after ".aspx" matters: it shows that the page address is passed without a
    // score or a time.
    EXPECT_NE(ShareAddresses::address(ShareService::Twitter, s, 5, 0)
                  .find("?url=http%3A%2F%2F127.0.0.1%3A8080%2Ftribolan%2FTribolanAndroid.aspx&"),
              std::string::npos);
}

TEST(ShareAddressesTest, EachNetworksLocationRule) {
    struct Case {
        ShareService service;
        const char* location;
        ShareStep step;
    };
    const ShareSettings s = settings();
    // Each row pairs an address the web view reaches with the step it must cause. For Google, the
    // share page, a "continue" page and the sign-in host keep the view open, while the plain
    // "/u/0/" page finishes. For Facebook, arriving at the game page, which the share address gave
    // as redirect_uri, gives StopAndDone.
    for (const Case& c : {
             Case{ShareService::GooglePlus, "https://plus.google.com/share?url=x",
                  ShareStep::KeepOpen},
             Case{ShareService::GooglePlus, "https://plus.google.com/u/0/continue",
                  ShareStep::KeepOpen},
             Case{ShareService::GooglePlus, "https://accounts.google.com/ServiceLogin",
                  ShareStep::KeepOpen},
             Case{ShareService::GooglePlus, "https://plus.google.com/u/0/", ShareStep::Done},
             Case{ShareService::Facebook, "https://www.facebook.com/login.php?next=x",
                  ShareStep::StartAgain},
             Case{ShareService::Facebook,
                  "http://127.0.0.1:8080/tribolan/TribolanAndroid.aspx?post_id=1",
                  ShareStep::StopAndDone},
             Case{ShareService::Twitter, "https://twitter.com/sessions", ShareStep::StartAgain},
             Case{ShareService::Twitter, "https://twitter.com/intent/tweet/complete",
                  ShareStep::Done},
         })
        EXPECT_EQ(ShareAddresses::onLocation(c.service, s, c.location), c.step) << c.location;
}

} // namespace
} // namespace tribolan::testing
