#pragma once
// The hair-material table: the decorations of the five styling steps, by
// id, by item id, by styling category and by theme, with the runner's
// weighted draw by drop rate and the lobby's uniform draw by level.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/lazy_singleton.hpp"
#include "engine/random/random.hpp"
#include "engine/text/enum_names.hpp"
#include "engine/text/ordered_map.hpp"
#include "game/core/thema_type.hpp"
#include "game/data/data_loader.hpp"

namespace game {

enum class eDecoType : int32_t {
    CREAMSHAPE = 0,
    CREAMCOLOR = 1,
    CENTER = 2,
    OUTER = 3,
    FINALE = 4,
};

enum class eDecoVerticalType : int32_t {
    NONE = 0,
    BASIC = 1,
    LOW = 2,
    ROUND = 3,
    CLASSIC = 4,
    POMADE = 5,
    DONUT = 6,
    RIBBON = 7,
    NOT_WAVE = 8,
    BANGPONY = 9,
    NOT_BANGPONY = 10,
    SOFTTART = 11,
    MOUSSE = 12,
    BANGS = 13,
    REGENT = 14,
    BASICMINI = 15,
};

enum class eDecoCreamType : int32_t {
    NONE = 0,
    BASIC = 1,
    BERET = 2,
    PONY = 3,
    PUCCA = 4,
    SOFT = 5,
    BOB = 6,
    POMADE = 7,
    WAVE = 8,
    BANGPONY = 9,
    SOFTTART = 10,
    MOUSSE = 11,
    BANGS = 12,
    REGENT = 13,
    BASICMINI = 14,
    ALL = 15,
};

enum class eRewardType : int32_t {
    COIN = 0,
};

// Member names in value order (the index is the value).
inline constexpr engine::EnumEntry<eDecoType> kDecoTypeMembers[] = {
    {eDecoType::CREAMSHAPE, "CREAMSHAPE"}, {eDecoType::CREAMCOLOR, "CREAMCOLOR"}, {eDecoType::CENTER, "CENTER"},
    {eDecoType::OUTER, "OUTER"},           {eDecoType::FINALE, "FINALE"},
};
inline constexpr engine::EnumEntry<eDecoVerticalType> kDecoVerticalTypeMembers[] = {
    {eDecoVerticalType::NONE, "NONE"},
    {eDecoVerticalType::BASIC, "BASIC"},
    {eDecoVerticalType::LOW, "LOW"},
    {eDecoVerticalType::ROUND, "ROUND"},
    {eDecoVerticalType::CLASSIC, "CLASSIC"},
    {eDecoVerticalType::POMADE, "POMADE"},
    {eDecoVerticalType::DONUT, "DONUT"},
    {eDecoVerticalType::RIBBON, "RIBBON"},
    {eDecoVerticalType::NOT_WAVE, "NOT_WAVE"},
    {eDecoVerticalType::BANGPONY, "BANGPONY"},
    {eDecoVerticalType::NOT_BANGPONY, "NOT_BANGPONY"},
    {eDecoVerticalType::SOFTTART, "SOFTTART"},
    {eDecoVerticalType::MOUSSE, "MOUSSE"},
    {eDecoVerticalType::BANGS, "BANGS"},
    {eDecoVerticalType::REGENT, "REGENT"},
    {eDecoVerticalType::BASICMINI, "BASICMINI"},
};
inline constexpr engine::EnumEntry<eDecoCreamType> kDecoCreamTypeMembers[] = {
    {eDecoCreamType::NONE, "NONE"},
    {eDecoCreamType::BASIC, "BASIC"},
    {eDecoCreamType::BERET, "BERET"},
    {eDecoCreamType::PONY, "PONY"},
    {eDecoCreamType::PUCCA, "PUCCA"},
    {eDecoCreamType::SOFT, "SOFT"},
    {eDecoCreamType::BOB, "BOB"},
    {eDecoCreamType::POMADE, "POMADE"},
    {eDecoCreamType::WAVE, "WAVE"},
    {eDecoCreamType::BANGPONY, "BANGPONY"},
    {eDecoCreamType::SOFTTART, "SOFTTART"},
    {eDecoCreamType::MOUSSE, "MOUSSE"},
    {eDecoCreamType::BANGS, "BANGS"},
    {eDecoCreamType::REGENT, "REGENT"},
    {eDecoCreamType::BASICMINI, "BASICMINI"},
    {eDecoCreamType::ALL, "ALL"},
};
inline constexpr engine::EnumEntry<eRewardType> kRewardTypeMembers[] = {{eRewardType::COIN, "COIN"}};

constexpr std::span<const engine::EnumEntry<eDecoType>> EnumNamesOf(eDecoType) { return kDecoTypeMembers; }
constexpr std::span<const engine::EnumEntry<eDecoVerticalType>> EnumNamesOf(eDecoVerticalType) {
    return kDecoVerticalTypeMembers;
}
constexpr std::span<const engine::EnumEntry<eDecoCreamType>> EnumNamesOf(eDecoCreamType) {
    return kDecoCreamTypeMembers;
}
constexpr std::span<const engine::EnumEntry<eRewardType>> EnumNamesOf(eRewardType) { return kRewardTypeMembers; }

// One material, built from one table row. The manager owns it; holders
// share it and it never changes.
class MaterialData {
public:
    int32_t id_ = 0;
    std::string model_file_name_;
    eDecoType deco_type_ = eDecoType::CREAMSHAPE;
    eDecoCreamType deco_cream_type_ = eDecoCreamType::NONE;
    eDecoVerticalType deco_vertical_type_ = eDecoVerticalType::NONE;
    eRewardType reward_type_ = eRewardType::COIN;
    std::string reward_value_;  // an integer, kept as the table writes it
    int32_t drop_rate_ = 0;
    int32_t drop_level_ = 0;
    std::string sprite_img_name_;
    int32_t item_id_ = 0;
    ThemaType thema_type_ = ThemaType::None;
};

class MaterialDataManager : public engine::LazySingleton<MaterialDataManager>, public data::DataLoader {
public:
    static constexpr std::string_view TABLE_PATH = "GameData/1876815689";
    using MaterialDataPtr = std::shared_ptr<const MaterialData>;
    using MaterialList = std::vector<MaterialDataPtr>;
    using MaterialMap = engine::OrderedMap<int32_t, MaterialDataPtr>;
    // The level limit of a theme's row; none when the theme has no row.
    using ThemeLevelLimitSource = std::function<std::optional<int32_t>(ThemaType)>;
    using PlayerLevelSource = std::function<int32_t()>;

    // Logs the text, then adds each row whose id is new, in table order. A
    // row with a cell that does not read (a number, or an enumeration cell
    // that names no member) is left out with one error line.
    void SetData(std::string_view text) override;
    void SetTable(const CsvTable& table) override;
    // Empties the id map, the category map and the weighted list.
    void DataClear() override;

    // The id map itself, in table order.
    const MaterialMap& GetMaterialDic() const { return material_data_; }
    // -1 (no wish) gives none quietly; an id the table lacks gives none and
    // a warning.
    MaterialDataPtr GetMaterialDataByID(int32_t nID) const;
    // The first row in table order with that item id; none when there is none.
    MaterialDataPtr GetMaterialDataByItemID(int32_t nItemID) const;
    // The rows of one styling category in table order, less those of a theme
    // the player has not reached yet. None when the category is not in the
    // table (a deco type without rows is also logged).
    std::optional<MaterialList> GetMaterialsByCategories(eDecoType deco, eDecoVerticalType vertical,
                                                         eDecoCreamType cream) const;
    bool hasMaterialByCategories(eDecoType deco, eDecoVerticalType vertical, eDecoCreamType cream) const;
    // The theme's rows in table order, one per item id.
    MaterialList GetMaterialsByThema(ThemaType theme) const;

    // Rebuilds the weighted list for a run of `theme`.
    void MakeRandomTable(ThemaType theme);
    // One row drawn with probability drop rate / total from the weighted
    // list; none (logged) when nothing can be drawn. Without a generator
    // the world's shared one draws.
    MaterialDataPtr GetRandomMaterialByDropRate(engine::Random& random) const;
    MaterialDataPtr GetRandomMaterialByDropRate() const;
    // One of the rows outside CREAMSHAPE with a drop level up to
    // `targetLevel`, picked uniformly; none (logged) when no row qualifies.
    MaterialDataPtr GetRandomMaterialDataByLevel(int32_t targetLevel, engine::Random& random) const;
    MaterialDataPtr GetRandomMaterialDataByLevel(int32_t targetLevel) const;

    // The weighted list: (cumulative weight, material id) pairs, and the
    // last cumulative weight (0 when the list is empty).
    const std::vector<std::pair<int32_t, int32_t>>& RandomTable() const { return random_table_; }
    int32_t MaxValue() const { return max_value_; }

    // Where theme level limits and the player's level come from: the theme
    // table and the profile plug themselves in here. Without a theme source
    // every theme counts as having no row; without a level source the
    // level is 1. A material of a theme without a row is treated as locked.
    void SetThemeLevelLimitSource(ThemeLevelLimitSource source) { m_fnThemeLevelLimit = std::move(source); }
    void SetPlayerLevelSource(PlayerLevelSource source) { m_fnPlayerLevel = std::move(source); }

private:
    friend class engine::LazySingleton<MaterialDataManager>;
    MaterialDataManager();

    using CreamMap = engine::OrderedMap<eDecoCreamType, MaterialList>;
    using VerticalMap = engine::OrderedMap<eDecoVerticalType, CreamMap>;

    int32_t PlayerLevel() const;
    // Whether the player's level reaches the theme's level limit; a theme
    // without a row is never reached (logged).
    bool ThemeOpen(ThemaType theme, int32_t level, const MaterialData& row) const;

    MaterialMap material_data_;
    engine::OrderedMap<eDecoType, VerticalMap> material_map_;
    std::vector<std::pair<int32_t, int32_t>> random_table_;
    int32_t max_value_ = 0;
    ThemeLevelLimitSource m_fnThemeLevelLimit;
    PlayerLevelSource m_fnPlayerLevel;
};

// The loader of the material table's load-list entry (forwards to the manager).
std::shared_ptr<data::DataLoader> MakeMaterialDataLoader();

}  // namespace game
