#pragma once
// How long each timed run item lasts at each of its upgrade levels.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/lazy_singleton.hpp"
#include "game/data/data_loader.hpp"
#include "game/data/item_data_manager.hpp"

namespace game {

class InstantItemDurationData {
public:
    int32_t ID = 0;  // ITEM_PREDEFINED_ID
    int64_t Upgrade = 0;
    float Duration = 0.0f;  // seconds
};

class InstantItemDurationDataManager : public engine::LazySingleton<InstantItemDurationDataManager>,
                                       public data::DataLoader {
public:
    static constexpr std::string_view TABLE_PATH = "GameData/1425593076";

    // Appends every row in table order. A row whose ID names no item is
    // left out (logged).
    void SetData(std::string_view text) override;
    void SetTable(const CsvTable& table) override;
    void DataClear() override { m_aInstantItemDurationData.clear(); }

    // The duration of the first row with that item and level; 0 (logged)
    // when there is none, so the item ends at once.
    float GetDuration(int32_t id, int64_t upgrade) const;
    float GetDuration(ITEM_PREDEFINED_ID id, int32_t upgrade) const { return GetDuration(ToInt(id), upgrade); }

private:
    friend class engine::LazySingleton<InstantItemDurationDataManager>;
    InstantItemDurationDataManager() = default;

    std::vector<InstantItemDurationData> m_aInstantItemDurationData;
};

std::shared_ptr<data::DataLoader> MakeInstantItemDurationDataLoader();

}  // namespace game
