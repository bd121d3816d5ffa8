#include "platform/config/program_config.hpp"

#include <cstdio>

#include "engine/core/log.hpp"

namespace platform {
namespace {

std::string AchievementKey(size_t index) {
    char key[32];
    std::snprintf(key, sizeof key, "achievement.%02zu", index + 1);
    return key;
}

}  // namespace

void DeclareProgramSettings(Settings& settings, const ProgramConfig& defaults) {
    settings.DeclareSecret("cloud_save_key", std::string(defaults.cloudCipherKey.Reveal()));
    for (size_t i = 0; i < ProgramConfig::kAchievements; ++i) {
        settings.DeclareText(AchievementKey(i), defaults.achievementIds[i]);
    }
    settings.DeclareText("leaderboard.id", defaults.leaderboardId);
    settings.DeclareSecret("ads.app_key", std::string(defaults.adAppKey.Reveal()));
    settings.DeclareText("reward_server.scheme", defaults.rewardServerScheme);
    settings.DeclareText("reward_server.host", defaults.rewardServerHost);
    settings.DeclareInteger("reward_server.port", defaults.rewardServerPort, 1, 65535);
    settings.DeclareText("reward_server.game_id", defaults.rewardServerGameId);
    settings.DeclareText("support.address", defaults.supportAddress);
    settings.DeclareText("country_code", defaults.countryCode);
    for (const auto& [name, url] : defaults.urls) settings.DeclareText("url." + name, url);
    settings.DeclareText("billing_public_key", defaults.billingPublicKey);
}

ProgramConfig ReadProgramConfig(const Settings& settings, const ProgramConfig& defaults) {
    ProgramConfig config;
    config.cloudCipherKey = settings.Secret("cloud_save_key");
    for (size_t i = 0; i < ProgramConfig::kAchievements; ++i) {
        config.achievementIds[i] = settings.Text(AchievementKey(i));
    }
    config.leaderboardId = settings.Text("leaderboard.id");
    config.adAppKey = settings.Secret("ads.app_key");
    config.rewardServerScheme = settings.Text("reward_server.scheme");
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
    return config;
}

ProgramConfig LoadProgramConfig(const ProgramConfig& defaults, const std::vector<std::filesystem::path>& files) {
    Settings settings;
    DeclareProgramSettings(settings, defaults);
    for (const auto& file : files) settings.LoadFile(file);
    return ReadProgramConfig(settings, defaults);
}

}  // namespace platform
