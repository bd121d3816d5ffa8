// The saved "Achievement_Progress" as the achievements read it back, for any
// text the store can hold: never crashes; every tier is ACTIVE or COMPLETE,
// the complete and claimed counts agree with the tiers; once rewritten, the
// text is in its own form and reading it again gives the same tiers and the
// same text. Events on the restored tiers never crash either.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/prefs/preference_store.hpp"
#include "engine/text/encoding.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/profile/achievement_data_manager.hpp"
#include "game/profile/achievement_manager.hpp"
#include "game/profile/user_task_manager.hpp"
#include "tools/fuzz/targets/fuzz_check.hpp"

namespace {

using fuzz::Check;

constexpr std::string_view kItemTable =
    "ID,StartingPointConsumeLimit,StartingPointDisplayOrder,Category,ConsumePlace\n"
    "COIN,,,GAME_CASH,\nPEANUT,,,GAME_CASH,\nS_MULTIPLY_SCORE,,,STAT,\n"
    "T_USE_RIDE,,3,TICKET,GAME_START_UP\nT_MEGA_HEAD_START,,1,TICKET,GAME_START_UP\n"
    "T_2X_OBTAIN_START,,3,TICKET,GAME_START_UP\nT_RIDE_TIME_BOOSTER,,,UPGRADE,\n"
    "T_RIDE_COOLTIME_REDUCER,,,UPGRADE,\nU_BOOSTER,,,UPGRADE,LOBBY\nU_SHOES,,,UPGRADE,LOBBY\n"
    "U_VACUUM_CLEANER,,,UPGRADE,LOBBY\nU_2X_OBTAIN,,,UPGRADE,LOBBY\nCOIN_2X_OBTAIN,,,STAT,\n";

// Every counting rule, an award hunter, one tier and three, a target of 0.
constexpr std::string_view kAchievementTable =
    "Index,EventType,TargetItemIDList,ResetEventType,CompleteCountList,RewardItemID,RewardItemCountList,isActive\n"
    "0,JUMP,,,100;500;1000,PEANUT,5;10;20,1\n"
    "1,AWARD_HUNTER,,,2;4,COIN,100;200,1\n"
    "2,OBTAIN_COIN_EXACTLY,,,100;200,COIN,1;2,1\n"
    "3,LEVEL_UP,,,3;5,PEANUT,5;10,1\n"
    "4,ROLL,,,1,PEANUT,1,0\n"
    "5,DECO_FAIL,,,0,PEANUT,1,1\n"
    "6,OBTAIN_COIN_BY_VACCUM_CLEANER,,,5000000000,PEANUT,1,1\n";
constexpr std::string_view kStringTable = "ID,English\n0,Jumper\n0s,Jump {0} times\n";

struct TierState {
    int64_t progress;
    int32_t state;
    bool operator==(const TierState&) const = default;
};

std::vector<TierState> Snapshot() {
    std::vector<TierState> out;
    for (const auto& achievement : game::AchievementManager::Instance().AllAchievementList()) {
        out.push_back({achievement->SubAchievementRewardProvidedCount(), -1});
        for (const game::SubAchievement& tier : achievement->SubAchievementList()) {
            out.push_back({tier.ProgressCount(), static_cast<int32_t>(tier.State())});
        }
    }
    return out;
}

void CheckConsistent() {
    for (const auto& achievement : game::AchievementManager::Instance().AllAchievementList()) {
        int32_t complete = 0;
        for (const game::SubAchievement& tier : achievement->SubAchievementList()) {
            Check(tier.State() == game::UserTask::STATE_TYPE::ACTIVE || tier.IsComplete());
            complete += tier.IsComplete() ? 1 : 0;
        }
        Check(achievement->SubAchievementCompleteCount() == complete);
        Check(achievement->SubAchievementRewardProvidedCount() >= 0);
        Check(achievement->SubAchievementRewardProvidedCount() <= achievement->SubAchievementCount());
    }
}

void LoadTables() {
    game::MakeAchievementDataLoader()->SetData(kAchievementTable);
    game::MakeAchievementStringLoader()->SetData(kStringTable);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log_config::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The store holds UTF-8 only, so nothing else can reach the achievements.
    if (!engine::IsValidUtf8(text)) return 0;

    engine::WorldConfig config;
    config.captureLog = false;
    engine::World world(config);
    // No file behind the store: every write stays in memory.
    engine::PreferenceStore& store = engine::PreferenceStore::Current();
    game::ItemDataManager::Instance().SetData(kItemTable);
    Check(store.SetString("Achievement_Progress", text));

    LoadTables();
    game::AchievementManager& achievements = game::AchievementManager::Instance();
    Check(achievements.AllAchievementList().size() == 7);
    CheckConsistent();

    // Rewrite it in its own form, then read that back.
    achievements.Save();
    const std::string written = store.GetString("Achievement_Progress");
    Check(written == game::AchievementSerializer::Build(achievements.AllAchievementList()));
    Check(written.substr(0, 2) == "1;");
    const std::vector<TierState> before = Snapshot();

    game::AchievementManager::DataClear();
    LoadTables();
    Check(Snapshot() == before);
    game::AchievementManager::Instance().Save();
    Check(store.GetString("Achievement_Progress") == written);

    // Events and claims on whatever was restored.
    game::UserTaskManager& hub = game::UserTaskManager::Instance();
    hub.OnJump(1);
    hub.OnEndRunning(100);
    hub.OnObtainCoinByVaccumCleaner(4'000'000'000);
    hub.OnFailDeco();
    hub.OnRoll(0);
    for (const auto& achievement : game::AchievementManager::Instance().AllAchievementList()) {
        achievement->ProvideReward(achievement->SubAchievementRewardProvidedCount());
    }
    CheckConsistent();
    return 0;
}
