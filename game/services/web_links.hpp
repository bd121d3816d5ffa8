#pragma once
// The outside pages the game opens in the browser. Their addresses are
// configuration (the settings' "url.<name>" keys); every link goes through
// the one opener, which refuses anything that is not a plain web address.

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class UrlOpener;
}

namespace game {

enum class WebLink {
    PrivacyPolicy,   // the consent popup's and the loading screen's "learn more"
    DeveloperPage,   // the publisher's page of the app store (loading screen)
    Forum,           // the fan forum (forum popup)
    RefundInfo,      // the store's refund rules (store popups)
    VideoChannel,    // the video channel (lobby)
    CrossPromotion,  // the store page of another game of the same maker (lobby)
    StorePage,       // this game's own store page (the review offer after a run)
};

class WebLinks {
public:
    // The settings key suffix of a link ("privacy_policy" for url.privacy_policy).
    static std::string_view Name(WebLink link);
    // Every link by name with its built-in address, for the settings' defaults.
    static std::map<std::string, std::string> Defaults();

    // Takes the configured addresses; names that are not links are logged and
    // ignored, links left out keep their built-in address.
    static void Configure(const std::map<std::string, std::string>& urls);
    static const std::string& Address(WebLink link);

    static void SetOpener(std::shared_ptr<platform::UrlOpener> opener);
    // Opens the link's address with OpenAddress.
    static bool Open(WebLink link);
    // The one way the game opens a page: only an absolute http or https
    // address without spaces or control characters is handed to the opener.
    // False (and one log line) when refused or when no opener is set.
    static bool OpenAddress(std::string_view address);
};

}  // namespace game
