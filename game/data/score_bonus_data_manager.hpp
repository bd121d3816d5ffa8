#pragma once
// The score bonus: per difficulty, the scores at which a run pays coins,
// premium currency or materials.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/lazy_singleton.hpp"
#include "engine/text/enum_names.hpp"
#include "game/core/pattern_type.hpp"
#include "game/data/data_loader.hpp"

namespace game {

class ScoreBonusData {
public:
    enum class ScoreBonusItemID : int32_t {
        COIN = 0,
        PEANUT = 1,    // paid at the end of the run
        MATERIAL = 2,  // one drawn material, credited `count` times
    };

    PatternType difficulty = PatternType::None;
    ScoreBonusItemID itemID = ScoreBonusItemID::COIN;
    int32_t count = 0;
    float targetScore = 0.0f;  // the absolute score at which the row pays
};

inline constexpr engine::EnumEntry<ScoreBonusData::ScoreBonusItemID> kScoreBonusItemIDNames[] = {
    {ScoreBonusData::ScoreBonusItemID::COIN, "COIN"},
    {ScoreBonusData::ScoreBonusItemID::PEANUT, "PEANUT"},
    {ScoreBonusData::ScoreBonusItemID::MATERIAL, "MATERIAL"},
};
constexpr std::span<const engine::EnumEntry<ScoreBonusData::ScoreBonusItemID>> EnumNamesOf(
    ScoreBonusData::ScoreBonusItemID) {
    return kScoreBonusItemIDNames;
}

class ScoreBonusDataManager : public engine::LazySingleton<ScoreBonusDataManager>, public data::DataLoader {
public:
    static constexpr std::string_view TABLE_PATH = "GameData/251139201";

    // Appends every row in table order, but only into an empty list: a
    // second load without a clear changes nothing (logged). A row whose
    // Difficulty or ItemID is no member name is left out (logged).
    void SetData(std::string_view text) override;
    void SetTable(const CsvTable& table) override;
    void DataClear() override { m_scoreBonusDatas.clear(); }

    // Every row in table order.
    const std::vector<ScoreBonusData>& scoreBonusDatas() const { return m_scoreBonusDatas; }

private:
    friend class engine::LazySingleton<ScoreBonusDataManager>;
    ScoreBonusDataManager() = default;

    std::vector<ScoreBonusData> m_scoreBonusDatas;
};

std::shared_ptr<data::DataLoader> MakeScoreBonusDataLoader();

}  // namespace game
