#pragma once
// The pattern-item table: what each name in the obstacle patterns places on
// the track, which template it shows in each theme, and whether the boss
// throws it or it is set on the ground.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/lazy_singleton.hpp"
#include "engine/text/ordered_map.hpp"
#include "game/core/thema_type.hpp"
#include "game/data/data_loader.hpp"
#include "game/data/jux_ingame_object_types.hpp"

namespace game {

class PatternItemData {
public:
    using TYPE = JuxInGameObjectTypes::TYPE;
    using BATCH_TYPE = JuxInGameObjectTypes::BATCH_TYPE;

    std::string patternName;
    TYPE type = TYPE::None;
    // The template in each theme; an empty one falls back to BakeryTown's.
    std::string PN_BakeryTown;
    std::string PN_Bakeshop;
    std::string PN_Bathroom;
    std::string PN_Harlem;
    std::string PN_HumBakery;
    std::string PN_Castle;
    std::string PN_Beach;
    float posY = 0.0f;  // height above the track
    BATCH_TYPE batch_type_ = BATCH_TYPE::None;
};

class PatternItemDataManager : public engine::LazySingleton<PatternItemDataManager>, public data::DataLoader {
public:
    using PatternItemDataPtr = std::shared_ptr<const PatternItemData>;
    using PatternItemMap = engine::OrderedMap<std::string, PatternItemDataPtr>;
    static constexpr std::string_view TABLE_PATH = "InGameData/637830684";

    // A table without rows leaves the items as they were; any other
    // replaces them all, a later row of a name replacing the earlier one in
    // its place. A row whose Type or Batch_type is no member name is left
    // out (logged).
    void SetData(std::string_view text) override;
    void SetTable(const CsvTable& table) override;
    void DataClear() override;

    // None for the empty name, a name not in the table, or before any load.
    PatternItemDataPtr GetPatternItemData(std::string_view name) const;
    // The item's template in that theme; BakeryTown's for None, Turnel and
    // a theme whose own template is empty.
    static std::string GetPatternItemTemplateName(const PatternItemData& data, ThemaType type);
    // Every item's template in that theme, in table order, without empty
    // names and without repeats (the first place is kept).
    std::vector<std::string> GetPattermItemTemplateNamesByThema(ThemaType type) const;
    // Every item by name, in table order; none before a load.
    const PatternItemMap* Items() const { return m_PatternItemDatas ? &*m_PatternItemDatas : nullptr; }

private:
    friend class engine::LazySingleton<PatternItemDataManager>;
    PatternItemDataManager() = default;

    // None until a table with rows has loaded.
    std::optional<PatternItemMap> m_PatternItemDatas;
};

std::shared_ptr<data::DataLoader> MakePatternItemDataLoader();

}  // namespace game
