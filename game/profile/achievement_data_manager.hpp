#pragma once
// The two achievement tables: the definitions (game data) and their titles
// and tier texts (string data). When both are in, the achievements are
// built and handed to the achievement manager.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/lazy_singleton.hpp"
#include "game/data/data_loader.hpp"
#include "game/data/localization/display_string_manager.hpp"
#include "game/data/tables/lobby_tables.hpp"

namespace game {

class AchievementDataManager : public engine::LazySingleton<AchievementDataManager> {
public:
    static constexpr std::string_view DATA_TABLE_PATH = "GameData/1930809870";
    static constexpr std::string_view STRING_TABLE_PATH = "StringData/821677808";

    std::optional<std::vector<AchievementData>> m_achievementDataList;
    std::optional<std::vector<DisplayStringCSV>> m_achievementStringDataList;

    // Builds the achievements once both row lists are set and hands them to
    // AchievementManager::OnDataLoadComplete; does nothing before that.
    void BuildAchievementList();

private:
    friend class engine::LazySingleton<AchievementDataManager>;
    AchievementDataManager() = default;
};

class AchievementDataLoader : public data::DataLoader {
public:
    void SetData(std::string_view text) override;
    void SetTable(const CsvTable& table) override;
    void DataClear() override;
};

class AchievementStringLoader : public data::DataLoader {
public:
    void SetData(std::string_view text) override;
    void SetTable(const CsvTable& table) override;
    void DataClear() override;
};

std::shared_ptr<data::DataLoader> MakeAchievementDataLoader();
std::shared_ptr<data::DataLoader> MakeAchievementStringLoader();

}  // namespace game
