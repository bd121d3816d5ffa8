/*
 * Parses the runner tuning table and publishes its first row through the static config pointer, so
 * the row outlives the loader object that read it.
 */
#include "game/data/jux_in_game_config.hpp"

#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "game/data/csv2class.hpp"

namespace game {

void JuxInGameConfig::SetData(std::string_view text) { SetTable(CsvTable{std::string(text)}); }

void JuxInGameConfig::SetTable(const CsvTable& table) {
    engine::Log::Info("In-Game Config Data Loaded : " + std::string(table.Text()));
    CSV2Class<Config> reader{std::string(TABLE_PATH)};
    reader.Load(table);  // logs each broken line
    std::optional<std::vector<Config>> rows = reader.TakeAll();
    // Replacing the pointer only after this test keeps the earlier row usable; holders of the old
    // shared pointer are not affected by a later load.
    if (!rows || rows->empty()) {
        engine::Log::Error(std::string(TABLE_PATH) + ": no data row; the runner tuning row stays " +
                           (*config ? "as it was" : "unset"));
        return;
    }
    *config = std::make_shared<const Config>(rows->front());
}

std::shared_ptr<data::DataLoader> MakeJuxInGameConfigLoader() { return std::make_shared<JuxInGameConfig>(); }

}  // namespace game
