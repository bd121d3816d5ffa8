#pragma once
// GameCenterManager: the game's client of the platform's game services.
// Sign-in and sign-out, achievements unlocked by the task system, the one
// high-score leaderboard and its screen, and the cloud save: the whole
// cloud dictionary of SharedData as one saved game, "orv_pelmo_dash.bin",
// holding base64 of RC4 over the JSON text.
//
// The services and the configured ids are given per world by SetServices,
// before the object starts. Every platform answer arrives on the main
// thread and is bound to this component, so an answer that comes after it
// is gone does nothing. Callers' callbacks are engine::Callback values bound
// to their own owners.
//
// One cloud operation at a time: each SaveAndLoadData replaces the running
// one's mode and callback.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world_local.hpp"
#include "engine/event/event.hpp"
#include "engine/json/variant_dictionary.hpp"
#include "engine/text/ordered_map.hpp"
#include "game/data/user_task_types.hpp"
#include "platform/config/program_config.hpp"
#include "platform/config/settings.hpp"
#include "platform/game_services/game_services.hpp"
#include "platform/game_services/saved_games.hpp"

namespace game {

// What the game services need from the platform and the program settings.
struct GameCenterSetup {
    std::shared_ptr<platform::GameServices> gameServices;
    std::shared_ptr<platform::SavedGames> savedGames;
    // In the order of GameCenterManager::kAchievementTypes.
    std::array<std::string, platform::ProgramConfig::kAchievements> achievementIds;
    std::string leaderboardId;
    platform::SecretText cloudSaveKey;
};

class GameCenterManager : public engine::Behaviour {
public:
    // The first instance made; later ones never replace it.
    static inline engine::Ref<GameCenterManager> Instance;

    // The task event types that have a platform achievement, in the order
    // of the configured achievement ids .01 to .16.
    static const std::array<USERTASK_EVENT_TYPE, platform::ProgramConfig::kAchievements> kAchievementTypes;
    static constexpr const char* m_saveFileName = "orv_pelmo_dash.bin";

    // This world's services and ids; the key also becomes RC4Crypt's
    // default key.
    static void SetServices(GameCenterSetup setup);
    static void SetServices(std::shared_ptr<platform::GameServices> gameServices,
                            std::shared_ptr<platform::SavedGames> savedGames, const platform::ProgramConfig& config);

    // Sign-in: silent when SharedData says the player signed in before,
    // else interactive. The callback is kept and gets the result.
    void PlatformLogin(engine::Callback<bool> callback);
    void OnPlatformLoginResult(platform::SignInResult result);
    void PlatformLogout();
    bool isSignedIn() const;
    // True at once when signed in, else the result of a sign-in.
    void ExecuteWithAuth(engine::Callback<bool> callback);

    // Unlocks at a score (percent) of 100 or more, for a mapped type, when
    // signed in. itemId is not used.
    void UnlockAchievement(USERTASK_EVENT_TYPE type, int32_t itemId, int32_t score);
    // Sends every achievement's progress (percent of its last tier) for the
    // mapped types, in list order, so the platform catches up with what was
    // reached while signed out.
    void ApplyAchievments();
    // Signs in when needed, then, whatever the result, catches the platform
    // up and opens its achievements screen.
    void ShowAchievementUI();
    void ReportScore(int64_t score);
    // Signs in when needed; a player who was not signed in before gets the
    // profile's top score submitted first. The screen opens either way.
    void ShowLeaderboardUI();

    // Cloud save (true) or load (false); the callback gets the result. A
    // successful load replaces SharedData's whole cloud dictionary and sets
    // every live preference value from it; a failed one leaves both as they
    // were.
    void SaveAndLoadData(bool save, engine::Callback<bool> callback);

    // The push-messaging token, when the platform reports it.
    void OnMessagingToken(std::string token);

    // The load path's decoding: base64, RC4 with `key`, JSON object of
    // numbers and texts. On failure (logged) `out` is left as it was.
    static bool DecodeCloudBlob(const platform::SavedBytes& content, std::string_view key,
                                engine::VariantDictionary& out);

    // Task event type to platform achievement id, filled when the object
    // starts.
    engine::OrderedMap<USERTASK_EVENT_TYPE, std::string> gpgsTypes;

    const std::string& messagingToken() const { return messaging_token_; }

protected:
    void Awake() override;
    void Start() override;

private:
    struct Setup {
        GameCenterSetup services;
    };
    static constinit inline engine::WorldLocal<Setup> s_setup{};

    void SetGPGSTypes();
    platform::GameServices* Services() const;
    void Finish(bool result);
    void OnAuthForCloud(bool signedIn);
    void OnLeaderboardAuth(bool signedInBefore);
    void OnAchievementAuth(bool signedIn);
    void OnSavedGameOpened(platform::SavedGameStatus status, platform::SavedGame game);
    void SaveGame(const platform::SavedGame& game);
    void OnSavedGameWritten(platform::SavedGameStatus status);
    void OnSavedGameLoaded(platform::SavedGame game, platform::SavedGameStatus status, platform::SavedBytes bytes);

    std::string messaging_token_;
    engine::CallbackField<bool> on_platform_login_result_;
    engine::CallbackField<bool> m_callBack;
    bool isSave = false;
};

// Points the achievements' unlock reports at GameCenterManager::Instance.
void RegisterGameServicesHook();

}  // namespace game
