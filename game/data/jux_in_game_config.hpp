#pragma once
// The runner's tuning row: one row of physics, pacing, boss and result
// numbers, loaded with the tables and kept for the whole process. A run
// never starts without it: the load-time check stops the start-up when the
// row is missing or breaks its rules.
#include <memory>
#include <string_view>

#include "engine/core/world_local.hpp"
#include "game/data/data_loader.hpp"
#include "game/data/tables/runner_tables.hpp"

namespace game {

class JuxInGameConfig : public data::DataLoader {
public:
    using Config = JuxInGameConfigCSV;
    static constexpr std::string_view TABLE_PATH = "InGameData/1072829231";

    // The first data row of the last load; null until a load found one.
    static constinit inline engine::WorldLocal<std::shared_ptr<const Config>> config{};

    // Logs the text, then keeps the first data row in place of any earlier
    // one. A table without a data row leaves the row as it was (logged).
    void SetData(std::string_view text) override;
    void SetTable(const CsvTable& table) override;
    // The row outlives scene changes and the soft restart.
    void DataClear() override {}
};

std::shared_ptr<data::DataLoader> MakeJuxInGameConfigLoader();

}  // namespace game
