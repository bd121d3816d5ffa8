#pragma once
// The level table: the experience each level needs to reach the next one
// and the rewards of reaching it. The profile levels up by it.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/lazy_singleton.hpp"
#include "engine/text/ordered_map.hpp"
#include "game/data/data_loader.hpp"

namespace game {

class LevelData {
public:
    class LevelRewardData {
    public:
        // An item id (ITEM_PREDEFINED_ID); 0 (NULL) for a material reward.
        int32_t rewardItemID = 0;
        // A hair-material id; -1 unless a material reward.
        int32_t rewardMatItemID_ = -1;
        int32_t rewardCount = -1;
    };

    static constexpr char DELIMITERS[] = {';'};
    // A reward piece holding this is a material: the rest is the material id.
    static constexpr std::string_view MATERIAL = "MAT";

    int32_t level_ = 0;
    int32_t requred_exp_ = 0;
    int32_t requred_exp_old = 0;
    std::vector<LevelRewardData> levelRewardDatas;
};

class LevelDataManager : public engine::LazySingleton<LevelDataManager>, public data::DataLoader {
public:
    static constexpr std::string_view TABLE_PATH = "GameData/1554335889";
    using LevelDataPtr = std::shared_ptr<const LevelData>;
    // By level, in table order.
    using LevelDataDic = engine::OrderedMap<int32_t, LevelDataPtr>;

    // The first row of a level wins. A reward piece that does not read is
    // left out (logged).
    void SetData(std::string_view text) override;
    void SetTable(const CsvTable& table) override;
    void DataClear() override;

    // -1 (logged) when the level has no row.
    int32_t GetRequiredExpForNextLevel(int32_t level) const;
    // exp rescaled from the old requirement to the current one; -1 (logged)
    // when the level has no row, exp unchanged (logged) when the old
    // requirement is not positive.
    float GetAdjustExp(int32_t level, float exp) const;
    // None (logged) when the level has no row.
    LevelDataPtr GetLevelData(int32_t level) const;
    const LevelDataDic& GetLevelDataDic() const { return map_level_data_; }

    // Faults found while reading the table; each was logged then.
    int LoadProblemCount() const { return m_nLoadProblems; }

private:
    friend class engine::LazySingleton<LevelDataManager>;
    LevelDataManager() = default;

    LevelDataDic map_level_data_;
    int m_nLoadProblems = 0;
};

// The load-list loader of the level table: forwards to the manager.
class LevelDataLoader : public data::DataLoader {
public:
    void SetData(std::string_view text) override { LevelDataManager::Instance().SetData(text); }
    void SetTable(const CsvTable& table) override { LevelDataManager::Instance().SetTable(table); }
    void DataClear() override { LevelDataManager::Instance().DataClear(); }
};

std::shared_ptr<data::DataLoader> MakeLevelDataLoader();

// Levels run 1..N in table order, each once, with positive requirements and
// as many counts as rewards. One error line per breach; returns the count
// (faults already logged while reading count too, without a second line).
int ValidateLevelData();

}  // namespace game
