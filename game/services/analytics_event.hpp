#pragma once
// The game's analytics events: one builder per event, each writing one log
// line and handing the name and parameters to the analytics service.
// Fire and forget; nothing is read back or retried. Main thread only.
//
// The service is per world; with none installed an event is only logged.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/world_local.hpp"
#include "platform/analytics/analytics.hpp"

namespace game {

class AnalyticsEvent {
public:
    static void SetAnalytics(std::shared_ptr<platform::Analytics> analytics);

    // An event without parameters: "tutorial_start", "tutorial_end",
    // "interstitial_ad", "interstitial_ad_hair".
    static void Evnet(std::string_view name);
    static void BuyCostume(const std::string& characterId, const std::string& costumeId, bool paidInRealMoney);
    static void BuyItem(const std::string& itemId, bool paidInRealMoney);
    static void BuyInterior(const std::string& categoryId, const std::string& productId, const std::string& designId);
    static void EndStyling(const std::string& npcId, int32_t useCount, int32_t earnMoney, bool isSuccess);
    static void GiveUpStyling(const std::string& npcId, int32_t matchingCount);
    static void LevelUp(int32_t level);
    static void UseResurrection(int32_t useCount);
    // On success "WatchAdCount" is raised first and its new value sent.
    static void WatchRewardAd(const std::string& from, bool success);
    // Sends "end_game", then the play count.
    static void EndGame(int32_t score, int32_t characterId, int32_t costumeId, int32_t level,
                        int32_t numberOfEarningMaterial, int32_t resurrectionCount);
    // Raises "TotalPlayCount" through a fresh value of the key, which the
    // profile's own value of the same key then writes to the same number.
    static void PlayCount();
    static void CheckTotalPlayTime(int32_t minutes);
    static void CheckSessionPlayTime(int32_t minutes);

private:
    static void Send(std::string_view name, const platform::AnalyticsParams& params);
    // A fresh integer value of the key, raised by one; the new value.
    static int32_t RaiseCounter(std::string_view key);

    struct Setup {
        std::shared_ptr<platform::Analytics> analytics;
    };
    static constinit inline engine::WorldLocal<Setup> s_setup{};
};

}  // namespace game
