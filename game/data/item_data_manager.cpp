/*
 * Builds the item catalogue from table rows and keeps each item in two maps, by id and by
 * category, that share the same object. SetData goes through SetTable, BuildItem converts one row,
 * and only an item whose id is new enters both maps. Display names arrive in a later step through
 * ApplyDisplayString, which needs the items to be loaded already, and icons are asked from a
 * plugged-in source on demand. Faults found while loading are counted, and ValidateItemData, run
 * after the load, adds the missing required items to that count.
 */
#include "game/data/item_data_manager.hpp"

#include <array>

#include "engine/core/log.hpp"
#include "engine/resource/resource_path.hpp"
#include "engine/text/number.hpp"
#include "engine/text/strings.hpp"
#include "game/data/csv2class.hpp"

namespace game {

namespace {

using P = ITEM_PREDEFINED_ID;
// Pairs each member with its spelling in tables. A member added to the enum needs a line here too,
// or its name will not be recognised in a cell.
constexpr engine::EnumEntry<P> kPredefinedNames[] = {
    {P::NULL_, "NULL"},
    {P::PEANUT, "PEANUT"},
    {P::COIN, "COIN"},
    {P::ADS, "ADS"},
    {P::SCORE, "SCORE"},
    {P::S_MULTIPLY_SCORE, "S_MULTIPLY_SCORE"},
    {P::T_USE_RIDE, "T_USE_RIDE"},
    {P::T_RANDOM_BOX, "T_RANDOM_BOX"},
    {P::T_MEGA_HEAD_START, "T_MEGA_HEAD_START"},
    {P::T_2X_OBTAIN_START, "T_2X_OBTAIN_START"},
    {P::T_RIDE_TIME_BOOSTER, "T_RIDE_TIME_BOOSTER"},
    {P::T_RIDE_COOLTIME_REDUCER, "T_RIDE_COOLTIME_REDUCER"},
    {P::T_SKIP_MISSION_1, "T_SKIP_MISSION_1"},
    {P::T_SKIP_MISSION_2, "T_SKIP_MISSION_2"},
    {P::T_SKIP_MISSION_3, "T_SKIP_MISSION_3"},
    {P::II_BOOSTER, "II_BOOSTER"},
    {P::II_SHOES, "II_SHOES"},
    {P::II_VACUUM_CLEANER, "II_VACUUM_CLEANER"},
    {P::ITEM_01, "ITEM_01"},
    {P::ITEM_02, "ITEM_02"},
    {P::II_2X_OBTAIN, "II_2X_OBTAIN"},
    {P::U_BOOSTER, "U_BOOSTER"},
    {P::U_SHOES, "U_SHOES"},
    {P::U_VACUUM_CLEANER, "U_VACUUM_CLEANER"},
    {P::U_2X_OBTAIN, "U_2X_OBTAIN"},
    {P::T_LOGIN_FACEBOOK, "T_LOGIN_FACEBOOK"},
    {P::CASH, "CASH"},
    {P::WEEKLY_EVENT_ITEM, "WEEKLY_EVENT_ITEM"},
    {P::COIN_2X_OBTAIN, "COIN_2X_OBTAIN"},
    {P::T_SUPER_RANDOM_BOX, "T_SUPER_RANDOM_BOX"},
    {P::DT_BONE1, "DT_BONE1"},
    {P::DT_BONE2, "DT_BONE2"},
    {P::DT_BONE3, "DT_BONE3"},
    {P::DT_BONE4, "DT_BONE4"},
    {P::DT_BONE5, "DT_BONE5"},
    {P::SKIN, "SKIN"},
    {P::MATERIAL, "MATERIAL"},
    {P::AD_REMOVE, "AD_REMOVE"},
    {P::INTERIOR, "INTERIOR"},
};

using C = ITEM_CATEGORY_TYPE;
constexpr engine::EnumEntry<C> kCategoryNames[] = {
    {C::NULL_, "NULL"},
    {C::GAME_CASH, "GAME_CASH"},
    {C::STAT, "STAT"},
    {C::TICKET, "TICKET"},
    {C::INSTANT_ITEM, "INSTANT_ITEM"},
    {C::UPGRADE, "UPGRADE"},
    {C::REAL_MONEY, "REAL_MONEY"},
    {C::WEEKLY_EVENT, "WEEKLY_EVENT"},
    {C::DOGTOY, "DOGTOY"},
    {C::GAME_ASSET, "GAME_ASSET"},
};

using W = ITEM_CONSUME_PLACE_TYPE;
constexpr engine::EnumEntry<W> kConsumePlaceNames[] = {
    {W::NULL_, "NULL"},
    {W::IN_GAME, "IN_GAME"},
    {W::GAME_START_UP, "GAME_START_UP"},
    {W::LOBBY, "LOBBY"},
};

// The thirteen items the inventory keeps in preferences of their own.
constexpr std::array<P, 13> kRequiredItemIds = {
    P::COIN,
    P::S_MULTIPLY_SCORE,
    P::PEANUT,
    P::T_USE_RIDE,
    P::T_MEGA_HEAD_START,
    P::T_2X_OBTAIN_START,
    P::T_RIDE_TIME_BOOSTER,
    P::T_RIDE_COOLTIME_REDUCER,
    P::U_BOOSTER,
    P::U_SHOES,
    P::U_VACUUM_CLEANER,
    P::U_2X_OBTAIN,
    P::COIN_2X_OBTAIN,
};

// Category and place cells hold member names only (no numbers).
template <class E>
std::optional<E> ParseMemberName(std::string_view text) {
    const std::string_view name = engine::Trim(text);
    // The argument E{} only selects the EnumNamesOf overload by its type; its value is not used.
    // The comparison is exact, so case matters.
    for (const engine::EnumEntry<E>& entry : EnumNamesOf(E{})) {
        if (entry.name == name) return entry.value;
    }
    return std::nullopt;
}

// Shows an absent cell as (no column) without quotes, so that a log reader can tell it from an
// empty one, which shows as "".
std::string Quoted(const std::optional<std::string>& text) {
    return text ? "\"" + engine::EscapeForLog(*text) + "\"" : std::string("(no column)");
}

}  // namespace

std::span<const engine::EnumEntry<ITEM_PREDEFINED_ID>> EnumNamesOf(ITEM_PREDEFINED_ID) { return kPredefinedNames; }
std::span<const engine::EnumEntry<ITEM_CATEGORY_TYPE>> EnumNamesOf(ITEM_CATEGORY_TYPE) { return kCategoryNames; }
std::span<const engine::EnumEntry<ITEM_CONSUME_PLACE_TYPE>> EnumNamesOf(ITEM_CONSUME_PLACE_TYPE) {
    return kConsumePlaceNames;
}

std::optional<int32_t> TryConvertItemId(std::string_view text) {
    if (text.empty()) return 0;
    // A name is tried before a number: "COIN" gives 2, while "99" gives 99 although no member has
    // that value. NULL_ is kept out of this branch, which sends "NULL" on to the number parse. The
    // text is not trimmed here.
    if (std::optional<P> named = engine::ParseEnum<P>(text); named && *named != P::NULL_) return ToInt(*named);
    // "0" reads as a number here; "NULL" does not, and fails.
    return engine::ParseInt32(text);
}

int32_t ConvertItemId(std::string_view text) {
    if (std::optional<int32_t> id = TryConvertItemId(text)) return *id;
    engine::Log::Error("Parsing Error : " + engine::EscapeForLog(text));
    return 0;
}

int32_t ConvertItemId(const std::optional<std::string>& text) {
    // An absent cell becomes empty text and so gives 0 without a log line.
    return ConvertItemId(text ? std::string_view(*text) : std::string_view());
}

// Looked up by id at each call and not stored in the item, so a source plugged in after the load
// is used too.
std::shared_ptr<const engine::Sprite> ItemData::IconSprite() const { return ItemDataManager::Instance().GetIcon(ID); }

std::span<const ITEM_PREDEFINED_ID> ItemDataManager::RequiredItemIds() { return kRequiredItemIds; }

std::shared_ptr<ItemData> ItemDataManager::BuildItem(const ItemDataCSV& row) {
    const std::string where = std::string(TABLE_PATH) + ": item " + Quoted(row.ID);
    // Every fault goes through here, or through the duplicate check in SetTable, so that the count
    // stays equal to the number of load errors logged.
    auto fault = [&](const std::string& what) {
        engine::Log::Error(where + ": " + what);
        ++m_nLoadBreaches;
    };

    // An absent or empty id is not a fault: it converts to 0 and the item is built with that id.
    std::optional<int32_t> id = TryConvertItemId(row.ID.value_or(std::string()));
    if (!id) {
        fault("the id is neither an item name nor a number; row left out");
        return nullptr;
    }
    auto item = std::make_shared<ItemData>();
    item->ID = *id;

    // Number cells: empty means the default; a cell that does not convert
    // gets the default too.
    auto number = [&](const std::optional<std::string>& cell, std::string_view column, int32_t fallback) {
        // Blank cells take the fallback silently; only text that is present but unreadable counts
        // as a fault. For the limit, a blank cell means the int32_t maximum, whereas "0" is a real
        // limit of 0.
        if (!cell || engine::Trim(*cell).empty()) return fallback;
        if (std::optional<int32_t> value = engine::ParseInt32(engine::Trim(*cell))) return *value;
        fault(std::string(column) + " " + Quoted(cell) + " is not a whole number; " + std::to_string(fallback) +
              " is used");
        return fallback;
    };
    item->StartingPointConsumeLimit =
        number(row.StartingPointConsumeLimit, "StartingPointConsumeLimit", std::numeric_limits<int32_t>::max());
    item->StartingPointDisplayOrder = number(row.StartingPointDisplayOrder, "StartingPointDisplayOrder", 0);

    // Category has no default: a blank or absent cell matches no name and drops the row, while the
    // written name "NULL" is accepted. Number faults found above stay counted even when the row is
    // dropped here.
    std::optional<ITEM_CATEGORY_TYPE> category = ParseMemberName<ITEM_CATEGORY_TYPE>(row.Category.value_or(""));
    if (!category) {
        fault("Category " + Quoted(row.Category) + " is not a category name; row left out");
        return nullptr;
    }
    item->CategoryType = *category;

    // Unlike the category, a blank place is allowed and leaves the NULL_ default; only a wrong
    // name drops the row.
    if (row.ConsumePlace && !engine::Trim(*row.ConsumePlace).empty()) {
        std::optional<ITEM_CONSUME_PLACE_TYPE> place = ParseMemberName<ITEM_CONSUME_PLACE_TYPE>(*row.ConsumePlace);
        if (!place) {
            fault("ConsumePlace " + Quoted(row.ConsumePlace) + " is not a consume place name; row left out");
            return nullptr;
        }
        item->ConsumePlaceType = *place;
    }
    return item;
}

void ItemDataManager::SetData(std::string_view text) { SetTable(CsvTable{std::string(text)}); }

void ItemDataManager::SetTable(const CsvTable& table) {
    const std::string_view text = table.Text();
    engine::Log::Info("Item Data Loaded : " + std::string(text));
    CSV2Class<ItemDataCSV> reader{std::string(TABLE_PATH)};
    reader.Load(table);
    std::optional<std::vector<ItemDataCSV>> rows = reader.TakeAll();
    if (!rows) return;
    for (const ItemDataCSV& row : *rows) {
        std::shared_ptr<ItemData> item = BuildItem(row);
        if (!item) continue;
        // Ids are unique: a later row of an id cannot replace what screens
        // and the inventory already hold.
        if (!m_itemListById.Insert(item->ID, item)) {
            engine::Log::Error(std::string(TABLE_PATH) + ": item " + Quoted(row.ID) + " (id " +
                               std::to_string(item->ID) + ") appears again; the first row is kept");
            ++m_nLoadBreaches;
            continue;
        }
        // Reached only after the id was accepted, so a repeated row cannot appear in a category
        // set while being absent from the id map.
        m_itemListByCategory[item->CategoryType].Add(item);
    }
}

void ItemDataManager::DataClear() {
    m_itemListById.Clear();
    m_itemListByCategory.Clear();
    // The count is reset together with the items so that it describes only the loads that follow.
    // The icon source is left in place and serves the next load as well.
    m_nLoadBreaches = 0;
}

ItemDataPtr ItemDataManager::GetById(int32_t id) const {
    const std::shared_ptr<ItemData>* item = m_itemListById.Find(id);
    return item ? *item : nullptr;
}

const ItemDataManager::ItemSet* ItemDataManager::GetByCategory(ITEM_CATEGORY_TYPE category) const {
    // Points into the manager's own map, so it must not be kept across DataClear.
    return m_itemListByCategory.Find(category);
}

void ItemDataManager::ApplyDisplayString(const std::optional<std::vector<ItemDisplayString>>& rows) {
    if (!rows || m_itemListById.Empty()) return;
    for (const ItemDisplayString& row : *rows) {
        // Text that is neither a name nor a number is logged by ConvertItemId and then looked up
        // as id 0.
        std::shared_ptr<ItemData>* item = m_itemListById.Find(ConvertItemId(row.ID));
        // The shared object is changed in place, so holders of the item from GetById or a category
        // set see the new name without asking again.
        if (item) (*item)->SetDisplayString(row.text);
    }
}

std::shared_ptr<const engine::Sprite> ItemDataManager::GetIcon(int32_t id) const {
    // Calling an empty std::function throws, so the missing source is tested first and gives no
    // icon.
    return m_fnIconSource ? m_fnIconSource(id) : nullptr;
}

std::shared_ptr<data::DataLoader> MakeItemDataLoader() { return std::make_shared<ItemDataLoader>(); }

int ValidateItemData() {
    const ItemDataManager& items = ItemDataManager::Instance();
    // Starts from the faults already logged during the load, so this should run after the table is
    // loaded and before it is cleared.
    int breaches = items.LoadBreachCount();
    for (ITEM_PREDEFINED_ID id : ItemDataManager::RequiredItemIds()) {
        // A required item whose row was refused counts twice. If the COIN row has a bad category
        // and all else is right, the load counts 1, the missing COIN adds 1, and the result is 2.
        if (items.GetById(id)) continue;
        engine::Log::Error(std::string(ItemDataManager::TABLE_PATH) + ": no row for item " + engine::EnumName(id) +
                           " (" + std::to_string(ToInt(id)) + "), which the inventory keeps");
        ++breaches;
    }
    return breaches;
}

}  // namespace game
