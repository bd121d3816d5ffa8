#pragma once
// The daily letter challenge: one word per game day (the day turns at 04:00
// UTC), its letters collected one by one, and a streak of completed days of
// up to five. The state lives in five preferences, bound by Init once the
// word table is in; until then every read answers its default and nothing
// is stored.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/lazy_singleton.hpp"
#include "engine/datetime/datetime.hpp"
#include "engine/datetime/timespan.hpp"
#include "engine/event/event.hpp"
#include "game/core/player_prefs.hpp"
#include "game/data/csv2class.hpp"
#include "game/data/data_loader.hpp"

namespace game {

// A row of the word table.
struct DailyMissionData : CSV2ClassBase<DailyMissionData> {
    int32_t ID = 0;
    std::optional<std::string> Text;  // the word

    static std::span<const CsvField<DailyMissionData>> Fields() {
        static const CsvField<DailyMissionData> fields[] = {
            {"ID", &DailyMissionData::ID},
            {"Text", &DailyMissionData::Text},
        };
        return fields;
    }
};

// A row of the reward table; row i is the reward of streak day i + 1.
struct DailyMissionRewardData : CSV2ClassBase<DailyMissionRewardData> {
    int32_t ID = 0;                           // the streak day
    std::optional<std::string> RewardItemID;  // an ITEM_PREDEFINED_ID member name
    int32_t RewardItemCount = 0;

    static std::span<const CsvField<DailyMissionRewardData>> Fields() {
        static const CsvField<DailyMissionRewardData> fields[] = {
            {"ID", &DailyMissionRewardData::ID},
            {"RewardItemID", &DailyMissionRewardData::RewardItemID},
            {"RewardItemCount", &DailyMissionRewardData::RewardItemCount},
        };
        return fields;
    }
};

class DailyMissionDataManager : public engine::LazySingleton<DailyMissionDataManager>, public data::DataLoader {
public:
    static constexpr std::string_view TABLE_NAME = "DailyMission";
    static constexpr std::string_view REWARD_TABLE_NAME = "DailyMissionReward";

    static constinit engine::StaticEvent<> OnObtainOneLetter;
    static constinit engine::StaticEvent<const DailyMissionRewardData&> OnCompleteDailyMission;
    static constinit engine::StaticEvent<> OnCompleteWholeDailyMission;
    static constinit engine::StaticEvent<> OnChangeDailyMission;

    // Reads the word rows, then Init.
    void SetData(std::string_view text) override;
    void SetTable(const CsvTable& table) override;
    // Forgets the word rows; the bound state stays.
    void DataClear() override;

    // Binds the five preferences (once) and looks up today's word.
    void Init();
    bool IsInit() const { return m_ppnDayCount != nullptr; }

    // Streak day, 1..5 (a stored 6 reads as 5).
    int32_t DayCount() const;
    bool CurrentMissionSuccess() const;
    int32_t CurrentMissionID() const;
    const std::string& CurrentMissionWord() const { return m_strDailyMissionWord; }
    int32_t ObtainLetterCount() const;
    engine::DateTime CurrentMissionExpireDateTime() const;
    const std::optional<std::vector<DailyMissionRewardData>>& DailyRewardArray() const { return m_aDailyReward; }
    // The reward row of the current streak day; null when there is none.
    const DailyMissionRewardData* CurrentRewardData() const;

    // Time left in the current game day (after starting a new one if due).
    engine::TimeSpan TimeSpanToExpire();
    // The letter (one character, not one byte) to collect next; "" once
    // today's word is complete.
    std::string NextDailyMissionLetter();
    void ObtainOneLetter();
    // Starts a new game day when the stored one has ended.
    void CheckExpire();

    // Today's 04:00 UTC, or tomorrow's when that is already past.
    static engine::DateTime NextExpireDateTime();

    // Set by the reward loader; null clears them.
    void SetDailyRewardArray(std::optional<std::vector<DailyMissionRewardData>> rows) {
        m_aDailyReward = std::move(rows);
    }

private:
    friend class engine::LazySingleton<DailyMissionDataManager>;
    DailyMissionDataManager() = default;

    int32_t RandomMissionID() const;
    // A row id other than the current one; the current one when no row differs.
    int32_t DrawNextMissionID() const;
    void FindMissionWord();
    void CompleteDailyMission();

    std::vector<DailyMissionData> m_aDailyMissionData;
    std::optional<std::vector<DailyMissionRewardData>> m_aDailyReward;
    std::shared_ptr<PlayerPrefsDateTime> m_ppdtCurrentMissionExpireDateTime;
    std::shared_ptr<PlayerPrefsInteger> m_ppnDayCount;
    std::shared_ptr<PlayerPrefsInteger> m_ppnCurrentMissionSuccess;
    std::shared_ptr<PlayerPrefsInteger> m_ppnCurrentDailyMissionID;
    std::string m_strDailyMissionWord;
    std::shared_ptr<PlayerPrefsInteger> m_ppnObtainLetterCount;
};

// Feeds the reward table to DailyMissionDataManager.
class DailyMissionRewardLoader : public data::DataLoader {
public:
    void SetData(std::string_view text) override;
    void SetTable(const CsvTable& table) override;
    void DataClear() override;
};

}  // namespace game
