#pragma once
// The item catalogue: every countable thing the player can own (the two
// currencies, run items, tickets, upgrades, dog toys, package markers), with
// its category, where it is used up and how it is offered at a run's start.
// Tables name items by ITEM_PREDEFINED_ID member name or by number.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/lazy_singleton.hpp"
#include "engine/resource/resources.hpp"
#include "engine/text/enum_names.hpp"
#include "engine/text/ordered_map.hpp"
#include "game/data/data_loader.hpp"
#include "game/data/tables/item_tables.hpp"

namespace game {

// `NULL_` is written "NULL" in tables and saved texts (NULL is a macro here).
enum class ITEM_PREDEFINED_ID : int32_t {
    NULL_ = 0,
    PEANUT = 1,
    COIN = 2,
    ADS = 3,
    SCORE = 4,
    S_MULTIPLY_SCORE = 5,
    T_USE_RIDE = 6,
    T_RANDOM_BOX = 7,
    T_MEGA_HEAD_START = 8,
    T_2X_OBTAIN_START = 9,
    T_RIDE_TIME_BOOSTER = 10,
    T_RIDE_COOLTIME_REDUCER = 11,
    T_SKIP_MISSION_1 = 12,
    T_SKIP_MISSION_2 = 13,
    T_SKIP_MISSION_3 = 14,
    II_BOOSTER = 15,
    II_SHOES = 16,
    II_VACUUM_CLEANER = 17,
    ITEM_01 = 18,
    ITEM_02 = 19,
    II_2X_OBTAIN = 20,
    U_BOOSTER = 21,
    U_SHOES = 22,
    U_VACUUM_CLEANER = 23,
    U_2X_OBTAIN = 24,
    T_LOGIN_FACEBOOK = 25,
    CASH = 26,
    WEEKLY_EVENT_ITEM = 27,
    COIN_2X_OBTAIN = 28,
    T_SUPER_RANDOM_BOX = 29,
    DT_BONE1 = 30,
    DT_BONE2 = 31,
    DT_BONE3 = 32,
    DT_BONE4 = 33,
    DT_BONE5 = 34,
    SKIN = 35,
    MATERIAL = 36,
    AD_REMOVE = 37,
    INTERIOR = 38,
};

enum class ITEM_CATEGORY_TYPE : int32_t {
    NULL_ = 0,
    GAME_CASH = 1,
    STAT = 2,
    TICKET = 3,
    INSTANT_ITEM = 4,
    UPGRADE = 5,
    REAL_MONEY = 6,
    WEEKLY_EVENT = 7,
    DOGTOY = 8,
    GAME_ASSET = 9,
};

enum class ITEM_CONSUME_PLACE_TYPE : int32_t {
    NULL_ = 0,
    IN_GAME = 1,
    GAME_START_UP = 2,
    LOBBY = 3,
};

std::span<const engine::EnumEntry<ITEM_PREDEFINED_ID>> EnumNamesOf(ITEM_PREDEFINED_ID);
std::span<const engine::EnumEntry<ITEM_CATEGORY_TYPE>> EnumNamesOf(ITEM_CATEGORY_TYPE);
std::span<const engine::EnumEntry<ITEM_CONSUME_PLACE_TYPE>> EnumNamesOf(ITEM_CONSUME_PLACE_TYPE);

constexpr int32_t ToInt(ITEM_PREDEFINED_ID id) { return static_cast<int32_t>(id); }

// An item id written as a member name or a decimal number. The empty text
// and "0" are 0; a text that is neither (and "NULL", which names 0 only as a
// member) logs "Parsing Error : " with the text and gives 0.
int32_t ConvertItemId(std::string_view text);
int32_t ConvertItemId(const std::optional<std::string>& text);
// The same without a log line: none where ConvertItemId would log.
std::optional<int32_t> TryConvertItemId(std::string_view text);

// One item of the catalogue, built from one table row. The manager owns it;
// the inventory and the screens share it.
class ItemData {
public:
    int32_t ID = 0;
    int32_t StartingPointConsumeLimit = std::numeric_limits<int32_t>::max();  // no limit
    int32_t StartingPointDisplayOrder = 0;
    ITEM_CATEGORY_TYPE CategoryType = ITEM_CATEGORY_TYPE::NULL_;
    ITEM_CONSUME_PLACE_TYPE ConsumePlaceType = ITEM_CONSUME_PLACE_TYPE::NULL_;

    // None until the item name table has given one.
    const std::optional<std::string>& DisplayString() const { return m_displayString; }
    void SetDisplayString(std::string text) { m_displayString = std::move(text); }

    // The item's icon from the icon cache; none while no cache is plugged in
    // (ItemDataManager::SetIconSource).
    std::shared_ptr<const engine::Sprite> IconSprite() const;

private:
    std::optional<std::string> m_displayString;
};

using ItemDataPtr = std::shared_ptr<const ItemData>;

// One row of the item name table, already in the current language.
struct ItemDisplayString {
    std::optional<std::string> ID;
    std::string text;
};

class ItemDataManager : public engine::LazySingleton<ItemDataManager>, public data::DataLoader {
public:
    static constexpr std::string_view TABLE_PATH = "GameData/2002607933";
    using ItemSet = engine::OrderedSet<std::shared_ptr<ItemData>>;
    using IconSource = std::function<std::shared_ptr<const engine::Sprite>(int32_t itemId)>;

    // The items the inventory keeps in preferences of their own: the table
    // must have a row for each.
    static std::span<const ITEM_PREDEFINED_ID> RequiredItemIds();

    // Logs the text, then adds one item per row in table order. A row with a
    // duplicate id, or an id, category or consume place that does not
    // convert, is left out with one error line (the first row of an id
    // stays); a number cell that does not convert gives its default.
    void SetData(std::string_view text) override;
    void SetTable(const CsvTable& table) override;
    void DataClear() override;

    ItemDataPtr GetById(int32_t id) const;
    ItemDataPtr GetById(ITEM_PREDEFINED_ID id) const { return GetById(ToInt(id)); }
    // The live set of that category's items, not to be changed by callers;
    // null when the category has no item.
    const ItemSet* GetByCategory(ITEM_CATEGORY_TYPE category) const;
    size_t Count() const { return m_itemListById.Size(); }

    // Names items in table order, the last row of an item winning. Does
    // nothing without rows or before any item is loaded; rows of unknown
    // items are skipped.
    void ApplyDisplayString(const std::optional<std::vector<ItemDisplayString>>& rows);

    // Where icons come from; the icon cache plugs itself in here.
    void SetIconSource(IconSource source) { m_fnIconSource = std::move(source); }
    std::shared_ptr<const engine::Sprite> GetIcon(int32_t id) const;

    // Faults the loads since the last clear found in the table (each logged
    // when found): rows left out, number cells read as their default.
    int LoadBreachCount() const { return m_nLoadBreaches; }

private:
    friend class engine::LazySingleton<ItemDataManager>;
    ItemDataManager() = default;

    // None (with one error line) when the row cannot become an item.
    std::shared_ptr<ItemData> BuildItem(const ItemDataCSV& row);

    engine::OrderedMap<int32_t, std::shared_ptr<ItemData>> m_itemListById;
    engine::OrderedMap<ITEM_CATEGORY_TYPE, ItemSet> m_itemListByCategory;
    IconSource m_fnIconSource;
    int m_nLoadBreaches = 0;
};

// The loader of the item table's load-list entry (forwards to the manager).
class ItemDataLoader : public data::DataLoader {
public:
    void SetData(std::string_view text) override { ItemDataManager::Instance().SetData(text); }
    void SetTable(const CsvTable& table) override { ItemDataManager::Instance().SetTable(table); }
    void DataClear() override { ItemDataManager::Instance().DataClear(); }
};
std::shared_ptr<data::DataLoader> MakeItemDataLoader();

// Load-time check of the catalogue: the faults the load found (logged then,
// only counted here) and one error per required item without a row.
// Returns the number of breaches.
int ValidateItemData();

}  // namespace game
