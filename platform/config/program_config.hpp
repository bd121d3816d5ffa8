#pragma once
// The program's configuration: the values the game builds in (ids, keys,
// addresses), read from the settings files over the game's own defaults.
// The game passes its built-in values as `defaults`; the files override
// them key by key. Keys:
//
//   cloud_save_key                secret: the same for every install
//   achievement.01 .. .16         texts
//   leaderboard.id                text
//   ads.app_key                   secret
//   reward_server.scheme          "http" or "https"
//   reward_server.host            text
//   reward_server.port            1..65535
//   reward_server.game_id         text
//   support.address               text
//   country_code                  text: the mobile-network country this
//                                 desktop reports (default none)
//   url.<name>                    one per entry of defaults.urls
//   billing_public_key            text: the store key purchase receipts
//                                 are checked with (public, not a secret)
//   share.download_link           http(s) address: the game's download
//                                 link sent with every share
//   network_time.url.1, .2        https addresses the network time is read
//                                 from, in order; empty: not asked
//
// An address that is not of the kind its key asks for is logged (by key,
// not by value) and the built-in one is kept.

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/config/settings.hpp"

namespace platform {

struct ProgramConfig {
    static constexpr size_t kAchievements = 16;

    SecretText cloudCipherKey;
    std::array<std::string, kAchievements> achievementIds;
    std::string leaderboardId;
    SecretText adAppKey;
    std::string rewardServerScheme = "http";
    std::string rewardServerHost;
    int rewardServerPort = 80;
    std::string rewardServerGameId;
    std::string supportAddress;
    std::string countryCode;
    std::map<std::string, std::string> urls;  // by name
    std::string billingPublicKey;
    std::string shareDownloadLink;
    std::array<std::string, 2> networkTimeUrls;
};

// Declares every key above with its default from `defaults`.
void DeclareProgramSettings(Settings& settings, const ProgramConfig& defaults);
// Reads them back; `defaults` supplies the url names.
ProgramConfig ReadProgramConfig(const Settings& settings, const ProgramConfig& defaults);

// Declares, loads `files` in order (missing ones skipped) and reads back.
ProgramConfig LoadProgramConfig(const ProgramConfig& defaults, const std::vector<std::filesystem::path>& files);

}  // namespace platform
