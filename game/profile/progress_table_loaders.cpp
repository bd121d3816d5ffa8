/*
 * Puts two factory functions into the load list, one under GAME and one under STRING; only their
 * addresses are handed over, so no achievement table is read here.
 */
#include "game/profile/progress_table_loaders.hpp"

#include "game/data/data_gid.hpp"
#include "game/data/load_data.hpp"
#include "game/profile/achievement_data_manager.hpp"

namespace game {

void RegisterProgressTableLoaders(LoadData& loader) {
    loader.SetLoaderFactory(LoadData::DataType::GAME, static_cast<int32_t>(DataGID::GameDataGID::ACHIEVEMENT),
                            &MakeAchievementDataLoader);
    loader.SetLoaderFactory(LoadData::DataType::STRING, static_cast<int32_t>(DataGID::StringDataGID::ACHIEVEMENT),
                            &MakeAchievementStringLoader);
}

}  // namespace game
