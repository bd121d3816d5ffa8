#pragma once
// The boss table: one boss model per theme. Loaded with the others; the
// runner shows the bosses of its scene instead.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/lazy_singleton.hpp"
#include "engine/text/ordered_map.hpp"
#include "game/data/data_loader.hpp"

namespace game {

class BossData {
public:
    int32_t bossId = 0;
    std::string templateName;  // the boss model
    int32_t themaId = 0;
};

class BossDataManager : public engine::LazySingleton<BossDataManager>, public data::DataLoader {
public:
    using BossDataPtr = std::shared_ptr<const BossData>;
    static constexpr std::string_view TABLE_PATH = "GameData/537517058";

    // The first row of an id wins.
    void SetData(std::string_view text) override;
    void SetTable(const CsvTable& table) override;
    void DataClear() override;

    // The first boss of that theme in table order; none when there is none.
    BossDataPtr GetBossDataByThemaId(int32_t themaId) const;

private:
    friend class engine::LazySingleton<BossDataManager>;
    BossDataManager() = default;

    engine::OrderedMap<int32_t, BossDataPtr> m_dicBossData;
};

std::shared_ptr<data::DataLoader> MakeBossDataLoader();

}  // namespace game
