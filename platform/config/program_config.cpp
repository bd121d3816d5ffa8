/*
 * Turns the game's built-in values into declared settings, lets files override them, and gathers
 * the result in a ProgramConfig. The order is fixed: declare, load, read. Loading skips keys that
 * are not yet declared, and reading an undeclared one logs an error and yields an empty value or
 * 0. Both ends must use the same key names and kinds and should get the same `defaults`, which
 * also decides which url names exist. Addresses and the scheme are checked while reading, the port
 * while loading.
 */
#include "platform/config/program_config.hpp"

#include <cctype>
#include <cstdio>
#include <string_view>

#include "engine/core/log.hpp"

namespace platform {
namespace {

// The key counts from 1 and pads to two digits: index 0 is "achievement.01", index 15
// "achievement.16".
std::string AchievementKey(size_t index) {
    char key[32];
    std::snprintf(key, sizeof key, "achievement.%02zu", index + 1);
    return key;
}

// Counts from 1 as well, but without padding: index 0 is "network_time.url.1".
std::string NetworkTimeKey(size_t index) { return "network_time.url." + std::to_string(index + 1); }

// An absolute address with a host and no blanks or control characters; only
// https when `httpsOnly`.
bool IsWebAddress(std::string_view url, bool httpsOnly) {
    // Only the address is lowered, so the prefix must be passed in lower case. The cast is needed
    // because tolower is undefined for negative char values.
    const auto startsWith = [url](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        }
        return true;
    };
    // Becomes the index of the first character after the scheme, where the host must begin.
    size_t rest = 0;
    if (startsWith("https://")) {
        rest = 8;
    } else if (!httpsOnly && startsWith("http://")) {
        rest = 7;
    } else {
        return false;
    }
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    const size_t hostEnd = url.find_first_of("/?#", rest);
    return (hostEnd == std::string_view::npos ? url.size() : hostEnd) > rest;
}

std::string CheckedAddress(const Settings& settings, const std::string& key, const std::string& fallback,
                           bool httpsOnly, bool emptyAllowed) {
    std::string value = settings.Text(key);
    // A value the files did not touch is returned unchecked, so the game may build in an empty
    // address without a warning on each start.
    if (!settings.SetByFile(key)) return value;  // the game's own
    // Must come before the address test, which an empty text fails. This is how a file switches an
    // address off.
    if (value.empty() && emptyAllowed) return value;
    if (IsWebAddress(value, httpsOnly)) return value;
    engine::Log::Warning("settings: " + key +
                         (httpsOnly ? " must be an https address" : " must be an http or https address") +
                         "; keeping the built-in one");
    return fallback;
}

}  // namespace

// A setting added here also needs its line in ReadProgramConfig, read as the same kind; a mismatch
// is logged there and gives an empty value.
void DeclareProgramSettings(Settings& settings, const ProgramConfig& defaults) {
    settings.DeclareSecret("cloud_save_key", std::string(defaults.cloudCipherKey.Reveal()));
    for (size_t i = 0; i < ProgramConfig::kAchievements; ++i) {
        settings.DeclareText(AchievementKey(i), defaults.achievementIds[i]);
    }
    settings.DeclareText("leaderboard.id", defaults.leaderboardId);
    settings.DeclareSecret("ads.app_key", std::string(defaults.adAppKey.Reveal()));
    settings.DeclareText("reward_server.scheme", defaults.rewardServerScheme);
    settings.DeclareText("reward_server.host", defaults.rewardServerHost);
    // The range is enforced while a file is loaded: a line with port 70000 is skipped and the
    // earlier value stays.
    settings.DeclareInteger("reward_server.port", defaults.rewardServerPort, 1, 65535);
    settings.DeclareText("reward_server.game_id", defaults.rewardServerGameId);
    settings.DeclareText("support.address", defaults.supportAddress);
    settings.DeclareText("country_code", defaults.countryCode);
    // Only names found in `defaults` become keys, so a file can change an address but not add a
    // new name.
    for (const auto& [name, url] : defaults.urls) settings.DeclareText("url." + name, url);
    settings.DeclareText("billing_public_key", defaults.billingPublicKey);
    settings.DeclareText("share.download_link", defaults.shareDownloadLink);
    for (size_t i = 0; i < defaults.networkTimeUrls.size(); ++i) {
        settings.DeclareText(NetworkTimeKey(i), defaults.networkTimeUrls[i]);
    }
}

ProgramConfig ReadProgramConfig(const Settings& settings, const ProgramConfig& defaults) {
    // Starts from the struct's own defaults, not from `defaults`. A field that is not assigned
    // below would lose the game's built-in value.
    ProgramConfig config;
    config.cloudCipherKey = settings.Secret("cloud_save_key");
    for (size_t i = 0; i < ProgramConfig::kAchievements; ++i) {
        config.achievementIds[i] = settings.Text(AchievementKey(i));
    }
    config.leaderboardId = settings.Text("leaderboard.id");
    config.adAppKey = settings.Secret("ads.app_key");
    config.rewardServerScheme = settings.Text("reward_server.scheme");
    // The comparison is exact, so "HTTPS" is refused here although IsWebAddress ignores case in an
    // address.
    if (config.rewardServerScheme != "http" && config.rewardServerScheme != "https") {
        engine::Log::Warning("settings: reward_server.scheme must be http or https; keeping " +
                             defaults.rewardServerScheme);
        config.rewardServerScheme = defaults.rewardServerScheme;
    }
    config.rewardServerHost = settings.Text("reward_server.host");
    config.rewardServerPort = static_cast<int>(settings.Integer("reward_server.port"));
    config.rewardServerGameId = settings.Text("reward_server.game_id");
    config.supportAddress = settings.Text("support.address");
    config.countryCode = settings.Text("country_code");
    for (const auto& entry : defaults.urls) config.urls[entry.first] = settings.Text("url." + entry.first);
    config.billingPublicKey = settings.Text("billing_public_key");
    // The flags allow http as well as https, but not an empty link: a file that clears it gets the
    // built-in one back.
    config.shareDownloadLink =
        CheckedAddress(settings, "share.download_link", defaults.shareDownloadLink, false, false);
    // Here https is required, and an empty value is kept as it is.
    for (size_t i = 0; i < config.networkTimeUrls.size(); ++i) {
        config.networkTimeUrls[i] =
            CheckedAddress(settings, NetworkTimeKey(i), defaults.networkTimeUrls[i], true, true);
    }
    return config;
}

ProgramConfig LoadProgramConfig(const ProgramConfig& defaults, const std::vector<std::filesystem::path>& files) {
    Settings settings;
    DeclareProgramSettings(settings, defaults);
    // Each file writes over the values of those before it, so the last one wins. The result can be
    // ignored: a missing file is normal and other failures are logged by LoadFile.
    for (const auto& file : files) settings.LoadFile(file);
    return ReadProgramConfig(settings, defaults);
}

}  // namespace platform
