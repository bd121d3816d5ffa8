/*
 * Connects the game to the platform's sign-in, achievements, leaderboard and cloud save.
 * SetServices must come first, since everything here reads the services, ids and key it stores.
 * Actions that need an account go through ExecuteWithAuth, which continues at once or after
 * PlatformLogin. A cloud request then runs as a chain of callbacks: sign-in, open, then either
 * encrypt and commit or read, decrypt and apply, with Finish giving the result. The login
 * callback, the cloud callback and the save-or-load flag are single fields, so one request has to
 * end before the next starts.
 */
#include "game/services/game_center_manager.hpp"

#include <utility>

#include "engine/core/log.hpp"
#include "engine/prefs/preference_store.hpp"
#include "engine/text/encoding.hpp"
#include "game/core/player_prefs.hpp"
#include "game/core/shared_data.hpp"
#include "game/profile/achievement_manager.hpp"
#include "game/profile/game_services_hook.hpp"
#include "game/profile/my_info.hpp"
#include "game/services/rc4_crypt.hpp"

namespace game {
namespace {

// Rewritten after every sign-in attempt: 0 when it succeeded, 1 when it did not.
constexpr const char* kLoginTypeKey = "LoginType";
constexpr int32_t kLoginPlatform = 0;
constexpr int32_t kLoginDevice = 1;

const char* BoolText(bool value) { return value ? "True" : "False"; }

// A free function has no object of its own, so the manager is looked up at each call; with none
// alive the event is dropped.
void HookUnlock(USERTASK_EVENT_TYPE type, int32_t itemId, int32_t score) {
    if (GameCenterManager* manager = GameCenterManager::Instance.Get()) manager->UnlockAchievement(type, itemId, score);
}

// The log carries sizes only: the JSON holds the player's values.
std::string Sizes(const std::string& json, size_t keys) {
    // The length counts UTF-16 units, not bytes, so it can differ from the size of the string: "é"
    // is two bytes in UTF-8 but counts as one.
    return std::to_string(keys) + " keys, " + std::to_string(engine::Utf16Length(json)) + " characters";
}

}  // namespace

// The order matters: SetGPGSTypes pairs entry i with achievement id i of the configuration, so
// LEVEL_UP takes id 0 and JUMP id 5. Inserting or moving an entry shifts the ids of those after
// it. Too few entries would still compile, with the rest filled by the enum's zero value.
const std::array<USERTASK_EVENT_TYPE, platform::ProgramConfig::kAchievements> GameCenterManager::kAchievementTypes = {
    USERTASK_EVENT_TYPE::LEVEL_UP,
    USERTASK_EVENT_TYPE::OBTAIN_SCORE_CHOCO,
    USERTASK_EVENT_TYPE::OBTAIN_SCORE_PELMO,
    USERTASK_EVENT_TYPE::OBTAIN_SCORE_DORB,
    USERTASK_EVENT_TYPE::OBTAIN_SCORE_SAUSAGE,
    USERTASK_EVENT_TYPE::JUMP,
    USERTASK_EVENT_TYPE::ROLL,
    USERTASK_EVENT_TYPE::OBTAIN,
    USERTASK_EVENT_TYPE::OBTAIN_BULL,
    USERTASK_EVENT_TYPE::OBTAIN_CUPCAKE,
    USERTASK_EVENT_TYPE::DECO_TOTAL,
    USERTASK_EVENT_TYPE::DECO_SUCCESS,
    USERTASK_EVENT_TYPE::DECO_FAIL,
    USERTASK_EVENT_TYPE::OBTAIN_INTERIOR,
    USERTASK_EVENT_TYPE::OBTAIN_SCORE_BUTTER,
    USERTASK_EVENT_TYPE::OBTAIN_SCORE_CHEESE,
};

void RegisterGameServicesHook() {
    GameServicesHook hook;
    hook.UnlockAchievement = &HookUnlock;
    SetGameServicesHook(hook);
}

void GameCenterManager::SetServices(GameCenterSetup setup) {
    // Done before the move below, which takes the key out of `setup`. SaveGame encrypts without
    // naming a key, while loading passes the stored one, so both have to come from the same setup.
    RC4Crypt::SetDefaultKey(setup.cloudSaveKey);
    s_setup->services = std::move(setup);
    RegisterGameServicesHook();
}

void GameCenterManager::SetServices(std::shared_ptr<platform::GameServices> gameServices,
                                    std::shared_ptr<platform::SavedGames> savedGames,
                                    const platform::ProgramConfig& config) {
    GameCenterSetup setup;
    setup.gameServices = std::move(gameServices);
    setup.savedGames = std::move(savedGames);
    setup.achievementIds = config.achievementIds;
    setup.leaderboardId = config.leaderboardId;
    setup.cloudSaveKey = config.cloudCipherKey;
    SetServices(std::move(setup));
}

void GameCenterManager::Awake() {
    // The first manager keeps the place while it is set; the achievement hook reaches only that
    // one.
    if (!Instance) Instance = engine::Ref<GameCenterManager>(this);
}

void GameCenterManager::Start() {
    if (platform::GameServices* services = Services()) services->RequestPushToken();
    SetGPGSTypes();
}

// Copies the ids out of the setup, so SetServices has to run before Start. A later setup takes
// effect in this table only when this runs again.
void GameCenterManager::SetGPGSTypes() {
    gpgsTypes.Clear();
    const auto& ids = s_setup->services.achievementIds;
    for (size_t i = 0; i < kAchievementTypes.size(); ++i) gpgsTypes.Set(kAchievementTypes[i], ids[i]);
}

platform::GameServices* GameCenterManager::Services() const {
    platform::GameServices* services = s_setup->services.gameServices.get();
    if (!services) engine::Log::Error("GameCenterManager: no game services set up");
    return services;
}

void GameCenterManager::OnMessagingToken(std::string token) {
    messaging_token_ = std::move(token);
    engine::Log::Info("Received Registration Token: " + messaging_token_);
}

// ---- account ---------------------------------------------------------------

void GameCenterManager::PlatformLogin(engine::Callback<bool> callback) {
    // Stored before anything that can answer, because without services OnPlatformLoginResult runs
    // inside this very call.
    on_platform_login_result_ = std::move(callback);
    platform::GameServices* services = Services();
    if (!services) {
        // A missing service is reported through the same handler as a real answer, so the stored
        // login type, the flag and the callback are dealt with in one place.
        platform::SignInResult none;
        none.error = "no game services";
        OnPlatformLoginResult(std::move(none));
        return;
    }
    SharedData* shared = SharedData::Instance.Get();
    // A player whose last sign-in worked is signed in silently. A failure clears the flag, so the
    // attempt after it is interactive.
    const bool before = shared && shared->isPlatformLogin;
    services->SignIn(before ? platform::SignInMode::Silent : platform::SignInMode::Interactive,
                     engine::Callback<platform::SignInResult>(this, &GameCenterManager::OnPlatformLoginResult));
}

void GameCenterManager::OnPlatformLoginResult(platform::SignInResult result) {
    const bool ok = result.status == platform::SignInStatus::Success;
    auto& store = engine::PreferenceStore::Current();
    if (ok) {
        engine::Log::Info("Player is signed");
        store.SetInt(kLoginTypeKey, kLoginPlatform);
    } else {
        std::string error = result.error;
        // The service may give no text; the name of the status then stands in, so the warning
        // still says why.
        if (error.empty()) error = platform::SignInStatusName(result.status);
        engine::Log::Warning("Sing in failed: " + error);
        store.SetInt(kLoginTypeKey, kLoginDevice);
    }
    // Set before the callback, so code run from it already sees the new state.
    if (SharedData* shared = SharedData::Instance.Get()) shared->isPlatformLogin = ok;
    // Stays stored after use; the next sign-in replaces it.
    on_platform_login_result_.Invoke(ok);
}

void GameCenterManager::PlatformLogout() {
    if (!isSignedIn()) return;
    if (platform::GameServices* services = Services()) {
        services->SignOut();
        engine::Log::Info("Player is just out");
    }
}

// Asks the service for its account rather than trusting isPlatformLogin. It reads the pointer
// directly instead of through Services(), so asking with no services set logs no error.
bool GameCenterManager::isSignedIn() const {
    const platform::GameServices* services = s_setup->services.gameServices.get();
    return services && services->LastSignedInAccount().has_value();
}

// With an account present the callback runs before this returns; otherwise it waits for the
// sign-in. Callers must therefore have their own state ready before they call.
void GameCenterManager::ExecuteWithAuth(engine::Callback<bool> callback) {
    if (isSignedIn()) {
        callback.Invoke(true);
        return;
    }
    PlatformLogin(std::move(callback));
}

// ---- achievements and leaderboard -------------------------------------------

void GameCenterManager::UnlockAchievement(USERTASK_EVENT_TYPE type, int32_t /*itemId*/, int32_t score) {
    // The score is a percentage here: 99 is dropped, 100 unlocks. An unlock that comes while
    // signed out is dropped as well, and ApplyAchievments makes up for it later.
    if (score < 100) return;
    const std::string* id = gpgsTypes.Find(type);
    if (!id || !isSignedIn()) return;
    // isSignedIn is true only with a service present, so the pointer needs no check of its own.
    s_setup->services.gameServices->UnlockAchievement(*id);
}

void GameCenterManager::ReportScore(int64_t score) {
    if (!isSignedIn()) return;
    s_setup->services.gameServices->ReportScore(s_setup->services.leaderboardId, score);
}

// Goes through the whole list and keeps no record of what was sent, so finished achievements are
// sent again on each call. Those with no platform id are skipped.
void GameCenterManager::ApplyAchievments() {
    for (const std::shared_ptr<Achievement>& achievement : AchievementManager::Instance().AllAchievementList()) {
        if (!achievement || !gpgsTypes.Contains(achievement->EventTypeID())) continue;
        UnlockAchievement(achievement->EventTypeID(), 0, achievement->LastTierPercent());
    }
}

void GameCenterManager::ShowAchievementUI() {
    ExecuteWithAuth(engine::Callback<bool>(this, &GameCenterManager::OnAchievementAuth));
}

// The sign-in result can be ignored because UnlockAchievement checks the account itself; after a
// failed sign-in ApplyAchievments sends nothing.
void GameCenterManager::OnAchievementAuth(bool) {
    ApplyAchievments();
    if (platform::GameServices* services = Services()) services->ShowAchievements();
}

void GameCenterManager::ShowLeaderboardUI() {
    // Read before ExecuteWithAuth, since the sign-in changes the answer. The lambda carries the
    // old value along.
    const bool signedInBefore = isSignedIn();
    engine::Ref<GameCenterManager> self(this);
    ExecuteWithAuth(engine::Callback<bool>(self, [self, signedInBefore](bool) {
        // The answer may come long after the request, so the manager is looked up again and
        // nothing happens if it is gone.
        if (GameCenterManager* manager = self.Get()) manager->OnLeaderboardAuth(signedInBefore);
    }));
}

void GameCenterManager::OnLeaderboardAuth(bool signedInBefore) {
    // ReportScore drops scores made while signed out, so a player who has just signed in gets the
    // best one sent now. One who was signed in before needs no resend.
    if (!signedInBefore) ReportScore(MyInfo::Instance().MyTopScore());
    if (platform::GameServices* services = Services()) services->ShowLeaderboards();
}

// ---- cloud save --------------------------------------------------------------

void GameCenterManager::SaveAndLoadData(bool save, engine::Callback<bool> callback) {
    // Both fields are set before the sign-in check, which may go straight on to OnAuthForCloud in
    // the same call.
    isSave = save;
    m_callBack = std::move(callback);
    ExecuteWithAuth(engine::Callback<bool>(this, &GameCenterManager::OnAuthForCloud));
}

// Each branch of a save or load ends in one call of this, the failed ones with false.
void GameCenterManager::Finish(bool result) { m_callBack.Invoke(result); }

void GameCenterManager::OnAuthForCloud(bool signedIn) {
    if (!signedIn) {
        Finish(false);
        return;
    }
    platform::SavedGames* saved = s_setup->services.savedGames.get();
    if (!saved) {
        engine::Log::Error("GameCenterManager: no saved games set up");
        Finish(false);
        return;
    }
    platform::SavedGameOpen options;
    // This holds for loading too. A player who never saved gets a new, empty game, which
    // DecodeCloudBlob then refuses, so the load ends with false.
    options.createIfMissing = true;
    options.conflictPolicy = platform::ConflictPolicy::LongestPlaytime;
    saved->Open(
        m_saveFileName, options,
        engine::Callback<platform::SavedGameStatus, platform::SavedGame>(this, &GameCenterManager::OnSavedGameOpened));
}

void GameCenterManager::OnSavedGameOpened(platform::SavedGameStatus status, platform::SavedGame game) {
    const bool ok = status == platform::SavedGameStatus::Success && game.IsValid();
    engine::Log::Info(std::string("OnSavedGameOpened : IsSucceeded ") + BoolText(ok));
    if (!ok) {
        Finish(false);
        return;
    }
    // The direction is read only here, after the sign-in and the open, so isSave must not change
    // while a request is under way.
    if (isSave) {
        SaveGame(game);
        return;
    }
    engine::Ref<GameCenterManager> self(this);
    // The lambda keeps its own copy of the game handle because OnSavedGameLoaded needs it to close
    // the game.
    s_setup->services.savedGames->ReadAll(
        game, engine::Callback<platform::SavedGameStatus, platform::SavedBytes>(
                  self, [self, game](platform::SavedGameStatus read, platform::SavedBytes bytes) {
                      if (GameCenterManager* manager = self.Get()) {
                          manager->OnSavedGameLoaded(game, read, std::move(bytes));
                      }
                  }));
}

void GameCenterManager::SaveGame(const platform::SavedGame& game) {
    // Needs no null check: OnAuthForCloud has tested the service before it opened the game.
    platform::SavedGames& saved = *s_setup->services.savedGames;
    SharedData* shared = SharedData::Instance.Get();
    std::optional<std::string> json;
    if (!shared) {
        engine::Log::Error("GameCenterManager: no SharedData, nothing to save");
    } else {
        json = engine::WriteVariantDictionary(shared->localDatas(), "cloud save");
    }
    // No SharedData, a failed write of the JSON and a failed encryption all leave `cipher` empty
    // and share the exit below.
    std::optional<std::string> cipher = json ? RC4Crypt::EncryptRC4(*json) : std::nullopt;
    if (!cipher) {
        // The game is open at this point, so giving up has to close it here. On the other path
        // CommitAndClose does it.
        saved.Close(game);
        engine::Log::Error("SaveGame : not written");
        Finish(false);
        return;
    }
    platform::SavedBytes bytes(cipher->begin(), cipher->end());
    // Taken now because the commit below moves the bytes away.
    const size_t byteCount = bytes.size();
    saved.CommitAndClose(game, std::move(bytes),
                         engine::Callback<platform::SavedGameStatus>(this, &GameCenterManager::OnSavedGameWritten));
    engine::Log::Info("SaveGame : json " + Sizes(*json, shared->localDatas().Size()));
    engine::Log::Info("SaveGame : bytes " + std::to_string(byteCount));
    engine::Log::Info("SaveGame : json length " + std::to_string(engine::Utf16Length(*json)));
}

void GameCenterManager::OnSavedGameWritten(platform::SavedGameStatus status) {
    const bool ok = status == platform::SavedGameStatus::Success;
    engine::Log::Info(std::string("OnSavedGameWritten : IsSucceeded ") + BoolText(ok));
    Finish(ok);
}

void GameCenterManager::OnSavedGameLoaded(platform::SavedGame game, platform::SavedGameStatus status,
                                          platform::SavedBytes bytes) {
    // Closed before any check, so none of the early returns below leaves the game open. The bytes
    // are already held here.
    s_setup->services.savedGames->Close(game);
    const bool ok = status == platform::SavedGameStatus::Success;
    engine::Log::Info(std::string("SavedGameLoaded : IsSucceeded ") + BoolText(ok));
    if (!ok) {
        Finish(false);
        return;
    }
    SharedData* shared = SharedData::Instance.Get();
    if (!shared) {
        engine::Log::Error("GameCenterManager: no SharedData to load into");
        Finish(false);
        return;
    }
    const std::string_view key = s_setup->services.cloudSaveKey.Reveal();
    // Decoded into a local first; a blob that fails leaves the live values untouched.
    engine::VariantDictionary loaded;
    if (!DecodeCloudBlob(bytes, key, loaded)) {
        Finish(false);
        return;
    }
    // Every live value takes the loaded one too, so owners kept through the
    // soft restart do not write their old values back over it.
    PlayerPrefsManager::Instance().ApplyCloudData(std::move(loaded));
    Finish(true);
}

// Checks for content, decrypts, then parses, and stops at the first step that fails. `out` is
// written only after all three succeed, so on false the caller's dictionary is unchanged.
bool GameCenterManager::DecodeCloudBlob(const platform::SavedBytes& content, std::string_view key,
                                        engine::VariantDictionary& out) {
    if (content.empty()) {
        engine::Log::Warning("Load Game  : the saved game has no content");
        return false;
    }
    const std::string text(content.begin(), content.end());
    std::optional<std::string> json = RC4Crypt::DecryptRC4(key, text);
    if (!json) {
        engine::Log::Warning("Load Game  : the saved game does not decrypt");
        return false;
    }
    engine::VariantDictionary loaded;
    // The decrypted text holds the player's values: errors give positions only.
    engine::JsonLimits limits;
    limits.quoteText = false;
    // RC4 cannot tell a wrong key from a right one; it just yields different bytes. The parse is
    // therefore also the check that the decrypted text makes sense.
    if (!engine::ReadVariantDictionary(*json, loaded, "cloud save", limits)) {
        engine::Log::Warning("Load Game  : the saved game is not a JSON object of numbers and texts");
        return false;
    }
    engine::Log::Info("Load Game  : json " + Sizes(*json, loaded.Size()));
    engine::Log::Info("SaveGame : json length " + std::to_string(engine::Utf16Length(*json)));
    out = std::move(loaded);
    return true;
}

}  // namespace game
