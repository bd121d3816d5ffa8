/*
 * Turns game events into a name and a parameter list and passes them to Send, which writes the log
 * line and forwards them to the service of this world. Watched ads and finished games also carry a
 * running count, which RaiseCounter keeps in the player preferences. The count is raised before
 * its event goes out, so the number sent includes the present one.
 */
#include "game/services/analytics_event.hpp"

#include <utility>

#include "engine/core/log.hpp"
#include "game/core/player_prefs.hpp"
#include "game/data/player_prefs_key.hpp"

namespace game {

namespace {
const char* PaidBy(bool paidInRealMoney) { return paidInRealMoney ? "real" : "virtual"; }
}  // namespace

void AnalyticsEvent::SetAnalytics(std::shared_ptr<platform::Analytics> analytics) {
    s_setup->analytics = std::move(analytics);
}

// The log line lists the parameters in order: LevelUp(3) gives "AnalyticsEvent level_up level=3".
void AnalyticsEvent::Send(std::string_view name, const platform::AnalyticsParams& params) {
    std::string line = "AnalyticsEvent " + std::string(name);
    for (const auto& [key, value] : params) line += " " + key + "=" + value.ToString();
    engine::Log::Info(line);
    if (platform::Analytics* analytics = s_setup->analytics.get()) analytics->LogEvent(name, params);
}

// A key with no stored value starts at 0, so its first raise returns 1.
int32_t AnalyticsEvent::RaiseCounter(std::string_view key) {
    auto counter = PlayerPrefsInteger::Create(std::string(key), 0);
    counter->SetValue(counter->Value() + 1);
    return counter->Value();
}

void AnalyticsEvent::Evnet(std::string_view name) { Send(name, {}); }

// Shares the name "buy_item" with BuyItem. The two are told apart by their parameters:
// character_id and costume_id here, item_id there.
void AnalyticsEvent::BuyCostume(const std::string& characterId, const std::string& costumeId, bool paidInRealMoney) {
    Send("buy_item", {{"character_id", characterId}, {"costume_id", costumeId}, {"paid_by", PaidBy(paidInRealMoney)}});
}

void AnalyticsEvent::BuyItem(const std::string& itemId, bool paidInRealMoney) {
    Send("buy_item", {{"item_id", itemId}, {"paid_by", PaidBy(paidInRealMoney)}});
}

void AnalyticsEvent::BuyInterior(const std::string& categoryId, const std::string& productId,
                                 const std::string& designId) {
    Send("buy_interior", {{"category_id", categoryId}, {"product_id", productId}, {"design_id", designId}});
}

void AnalyticsEvent::EndStyling(const std::string& npcId, int32_t useCount, int32_t earnMoney, bool isSuccess) {
    Send("end_styling",
         {{"npc_id", npcId}, {"use_count", useCount}, {"earn_money", earnMoney}, {"is_success", isSuccess}});
}

void AnalyticsEvent::GiveUpStyling(const std::string& npcId, int32_t matchingCount) {
    Send("give_up_styling", {{"npc_id", npcId}, {"matching_count", matchingCount}});
}

void AnalyticsEvent::LevelUp(int32_t level) { Send("level_up", {{"level", level}}); }

void AnalyticsEvent::UseResurrection(int32_t useCount) { Send("use_resurrection", {{"use_count", useCount}}); }

void AnalyticsEvent::WatchRewardAd(const std::string& from, bool success) {
    platform::AnalyticsParams params{{"from", from}};
    // A failed watch sends "from" alone and leaves the counter as it was. With 4 stored, a success
    // sends count 5.
    if (success) params.emplace_back("count", RaiseCounter(PlayerPrefsKey::WATCH_AD_COUNT));
    Send("watch_reward_ad", params);
}

void AnalyticsEvent::EndGame(int32_t score, int32_t characterId, int32_t costumeId, int32_t level,
                             int32_t numberOfEarningMaterial, int32_t resurrectionCount) {
    Send("end_game", {{"score", score},
                      {"character_id", characterId},
                      {"costume_id", costumeId},
                      {"level", level},
                      {"number_of_earning_material", numberOfEarningMaterial},
                      {"resurrection_count", resurrectionCount}});
    // Each call raises the saved total by one, so EndGame has to be called once per game.
    PlayCount();
}

void AnalyticsEvent::PlayCount() {
    // The raise happens while the parameters are built, so the total grows even with no service
    // installed.
    Send("game_play_count", {{"count", RaiseCounter(PlayerPrefsKey::TOTAL_PLAY_COUNT)}});
}

// Sends whatever minute it is given; AnalyticsTimer does the matching against its milestones and
// calls this on a hit.
void AnalyticsEvent::CheckTotalPlayTime(int32_t minutes) { Send("total_play_time", {{"play_time", minutes}}); }

void AnalyticsEvent::CheckSessionPlayTime(int32_t minutes) { Send("session_play_time", {{"play_time", minutes}}); }

}  // namespace game
