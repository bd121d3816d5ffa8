/*
 * Keeps the player's item counts and tells listeners about adds and consumes. The item's type
 * decides where a count is saved: PrefLongValueItem writes straight to its own preference, while a
 * plain Item counts in memory and relies on RewriteItemList. Init binds the preferences, registers
 * the predefined items and then reads the saved list back through AddItem, in that order. AddItem
 * and ConsumeItem change and save first and raise the event afterwards, because a listener may
 * drop the inventory. Register and Unregister keep the id map, the category sets, the start-up set
 * and the saved-list set in step.
 */
#include "game/profile/inventory.hpp"

#include <algorithm>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/resource/resource_path.hpp"
#include "engine/text/strings.hpp"
#include "game/core/util.hpp"
#include "game/data/player_prefs_key.hpp"
#include "game/data/product_data_manager.hpp"
#include "game/profile/user_task_manager.hpp"

namespace game {

namespace {

// Counts never wrap: a sum past the 64-bit range stays at its end.
int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    engine::Log::Warning("Inventory: an item count reached the end of its range and stays there");
    // A sum overflows only when both operands have the same sign, so the sign of b alone tells
    // which end was passed: the maximum plus 5 stays the maximum.
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

int64_t SaturatingSub(int64_t a, int64_t b) {
    int64_t difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    engine::Log::Warning("Inventory: an item count reached the end of its range and stays there");
    // The ends are swapped compared with the sum: taking away a negative number moves the count
    // up, so an overflow with b < 0 ends at the maximum.
    return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

using P = ITEM_PREDEFINED_ID;
using K = PlayerPrefsKey;

// The order is tied to the field array in Init, which pairs entry i with field i. Insert, move or
// remove an entry in both places together.
constexpr std::array<Inventory::PredefinedItem, 13> kPredefined = {{
    {K::COIN, P::COIN, 0},
    {K::SCORE_MULTIPLIER, P::S_MULTIPLY_SCORE, 1},
    {K::KEY, P::PEANUT, 0},  // the premium currency is saved as "Key"
    {K::RIDE, P::T_USE_RIDE, 0},
    {K::MEGAHEAD_START, P::T_MEGA_HEAD_START, 0},
    {K::OBTAIN2X_START, P::T_2X_OBTAIN_START, 0},
    {K::RIDE_TIME_BOOSTER, P::T_RIDE_TIME_BOOSTER, 0},
    {K::RIDE_COOLTIME_REDUCER, P::T_RIDE_COOLTIME_REDUCER, 0},
    {K::UPGRADE_BOOSTER, P::U_BOOSTER, 0},
    {K::UPGRADE_SHOES, P::U_SHOES, 0},
    {K::UPGRADE_VACUUM_CLEANER, P::U_VACUUM_CLEANER, 0},
    {K::UPGRADE_OBTAIN_2X, P::U_2X_OBTAIN, 0},
    {K::COIN_2X_OBTAIN, P::COIN_2X_OBTAIN, 0},
}};

// Must keep naming both columns that HasItemListColumns looks for, or the next start would refuse
// the whole list. A list without items is saved as just this line, not as an empty text.
constexpr std::string_view kItemListHeader = "id,cnt\n";

// Tells by the object's type, not by its id, where the count is saved: true means AddCount and
// Consume have already stored it and the saved list is not involved.
bool IsPredefined(const Item& item) { return dynamic_cast<const PrefLongValueItem*>(&item) != nullptr; }

// Whether the first line of a saved list names both columns.
bool HasItemListColumns(std::string_view text) {
    std::string header;
    for (char c : engine::Trim(text)) {
        if (c == '\n') break;
        // Dropping the carriage return lets a header ending in "\r\n" still yield "cnt" as its
        // last cell.
        if (c != '\r') header.push_back(c);
    }
    bool id = false;
    bool cnt = false;
    // The cells are matched one by one, so the column order does not matter and further columns do
    // no harm.
    for (std::string_view cell : SplitCsvLine(header)) {
        id = id || cell == "id";
        cnt = cnt || cell == "cnt";
    }
    return id && cnt;
}

// Splits at the delimiter and skips empty pieces. The pieces are views into `text`, so they hold
// only while that text lives unchanged. For "12,7," the comma at 2 gives "12", the one at 4 gives
// "7", and at the end start is 5, equal to i, so the trailing comma adds nothing.
std::vector<std::string_view> EventProductPieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        // The loop runs one step past the last character so that a final piece without a delimiter
        // behind it is taken as well.
        if (i == text.size() || text[i] == Inventory::multipleIDsDelimiterCharList[0]) {
            if (i > start) pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

}  // namespace

// ---- items -----------------------------------------------------------------

bool Item::Consume(int64_t count) {
    // Consuming exactly what is held is allowed and leaves 0; ConsumeItem relies on that to notice
    // a used-up item.
    if (m_count < count) return false;
    m_count = SaturatingSub(m_count, count);
    return true;
}

void Item::AddCount(int64_t count) { m_count = SaturatingAdd(m_count, count); }

// Works on the preference alone and leaves the base class's m_count untouched. The inventory's own
// field shares the same preference object, so a change made through either one is seen by the
// other.
bool PrefLongValueItem::Consume(int64_t count) {
    const int64_t held = m_pplCount->Value();
    if (held < count) return false;
    m_pplCount->SetValue(SaturatingSub(held, count));
    return true;
}

void PrefLongValueItem::AddCount(int64_t count) { m_pplCount->SetValue(SaturatingAdd(m_pplCount->Value(), count)); }

// ---- listeners ---------------------------------------------------------------

ON_ITEM_EVENT_DELEGATE::ON_ITEM_EVENT_DELEGATE(engine::Receiver receiver, Handler fn)
    : m_receiver(std::move(receiver)), m_key(engine::ListenerKey::Unique()), m_fn(std::move(fn)) {}

bool ON_ITEM_EVENT_DELEGATE::operator==(const ON_ITEM_EVENT_DELEGATE& other) const {
    // Both parts are needed: the same method on two receivers gives equal keys, and one receiver
    // may listen with several methods.
    return m_key == other.m_key && m_receiver.SameAs(other.m_receiver);
}

InventoryEventManager::ListenerMap* InventoryEventManager::Container(InventoryEventType type) {
    switch (type) {
        case InventoryEventType::ADD: return &m_addListenerByItemId;
        case InventoryEventType::CONSUME: return &m_consumeListenerByItemId;
    }
    // Reached by a value cast from some other number; the callers test for null and then do
    // nothing.
    return nullptr;
}

const InventoryEventManager::ListenerMap* InventoryEventManager::GetListenerContainerByEventType(
    InventoryEventType type) const {
    // The cast only lets the const path reuse the switch in Container, which picks an address and
    // changes nothing; the result is const again.
    return const_cast<InventoryEventManager*>(this)->Container(type);
}

engine::Subscription InventoryEventManager::AddListener(InventoryEventType type, int32_t id,
                                                        ON_ITEM_EVENT_DELEGATE listener) {
    ListenerMap* container = Container(type);
    if (!container) return {};
    // The first listener of an id finds an empty slot here, and the event is made on the spot.
    // Counted mode is what lets equal listeners share one entry.
    std::unique_ptr<ItemEvent>& event = (*container)[id];
    if (!event) event = std::make_unique<ItemEvent>(engine::EventMode::Counted);
    // Owner and Identity return references into `listener`, so both are copied out before the
    // listener itself is moved into the event.
    engine::Receiver owner = listener.Owner();
    const engine::ListenerKey key = listener.Identity();
    return event->Subscribe(std::move(owner), key, std::move(listener));
}

void InventoryEventManager::RemoveListener(InventoryEventType type, int32_t id,
                                           const ON_ITEM_EVENT_DELEGATE& listener) {
    ListenerMap* container = Container(type);
    if (!container) return;
    // An emptied set stays.
    if (std::unique_ptr<ItemEvent>* event = container->Find(id)) {
        (*event)->Remove(listener.Owner(), listener.Identity());
    }
}

void InventoryEventManager::Dispatch(InventoryEventType type, Item& item, int64_t deltaCount) {
    ListenerMap* container = Container(type);
    if (!container) return;
    std::unique_ptr<ItemEvent>* found = container->Find(item.ID());
    // A listener may drop the whole inventory, this manager with it: the
    // event holds what its dispatch needs.
    if (found) (*found)->Raise(item, deltaCount);
}

size_t InventoryEventManager::ListenerCount(InventoryEventType type, int32_t id) const {
    const ListenerMap* container = GetListenerContainerByEventType(type);
    if (!container) return 0;
    const std::unique_ptr<ItemEvent>* event = container->Find(id);
    return event ? (*event)->Count() : 0;
}

// ---- inventory -------------------------------------------------------------

std::span<const Inventory::PredefinedItem> Inventory::PredefinedItems() { return kPredefined; }

void Inventory::Init() {
    // The constructor already runs Init, so a later call ends here. A second pass would add the
    // saved list's counts on top of those already held.
    if (m_bInitComplete) return;
    // The fields in the order of kPredefined.
    std::shared_ptr<PlayerPrefsLong>* const fields[] = {
        &m_pplCoin,
        &m_pplScoreMultiplier,
        &m_pplKey,
        &m_pplRide,
        &m_pplMegaHeadStart,
        &m_pplObtain2XStart,
        &m_pplRideTimeBooster,
        &m_pplRideCooltimeReducer,
        &m_pplUpgradeBooster,
        &m_pplUpgradeShoes,
        &m_pplUpgradeVacuumCleaner,
        &m_pplUpgradeObtain2X,
        &m_pplCoin2XObtain,
    };
    // Only the lengths are compared. Two swapped entries would still compile and bind a count to
    // the wrong field, so that SetScoreMultiplier, for one, could write another item's preference.
    static_assert(std::size(fields) == kPredefined.size());

    const ItemDataManager& catalogue = ItemDataManager::Instance();
    for (size_t i = 0; i < kPredefined.size(); ++i) {
        // The preference is bound before the table lookup, so the field is set even when the item
        // has no row and is left out.
        const PredefinedItem& entry = kPredefined[i];
        *fields[i] = PlayerPrefsLong::Create(std::string(entry.key), entry.defaultCount);
        ItemDataPtr data = catalogue.GetById(entry.id);
        if (!data) {
            // The saved count stays untouched under its key.
            engine::Log::Error("Inventory: the item table has no row for " + engine::EnumName(entry.id) + " (" +
                               std::to_string(ToInt(entry.id)) +
                               "); the item is left out, its count stays saved as \"" + std::string(entry.key) + "\"");
            continue;
        }
        // Passing false keeps the item out of the saved list, as its count already has a
        // preference of its own.
        Register(std::make_shared<PrefLongValueItem>(std::move(data), *fields[i]), false);
    }

    m_ppstrNotPredefinedItemList = PlayerPrefsString::Create(std::string(PlayerPrefsKey::ITEM_LIST), "");
    m_pplEventProductsByID = PlayerPrefsString::Create(std::string(PlayerPrefsKey::EVENT_PRODUCT), "");
    // Must follow the loop above: the reading recognises a predefined item in the list by finding
    // it registered already. It also needs the list preference, which AddItem rewrites on the way.
    ReadItemList();
    m_bInitComplete = true;
    // The store's upgrade chains are gated on what the player holds. The
    // soft restart rebuilds this inventory, so the count is looked up anew
    // at each call instead of keeping this instance.
    ProductDataManager::Instance().SetItemCountSource(
        [](int32_t itemId) -> int64_t { return Inventory::Exists() ? Inventory::Instance().GetItemCount(itemId) : 0; });
}

void Inventory::ReadItemList() {
    // A copy: reading the list back rewrites it.
    const std::string text = m_ppstrNotPredefinedItemList->Value();
    if (text.empty()) return;
    if (!HasItemListColumns(text)) {
        engine::Log::Error("ItemList: the saved text has no \"id,cnt\" header; none of it is read");
        return;
    }
    CSV2Class<InventoryItemCSVData> reader{std::string(PlayerPrefsKey::ITEM_LIST)};
    reader.Load(text);
    std::optional<std::vector<InventoryItemCSVData>> rows = reader.TakeAll();
    if (!rows) return;

    const ItemDataManager& catalogue = ItemDataManager::Instance();
    // Set aside first, so that every rewrite below already keeps them.
    for (const InventoryItemCSVData& row : *rows) {
        // This pass only collects the unknown lines. The first AddItem of the second pass may
        // already rewrite the preference, and an unknown line not collected by then would be
        // missing from the new text.
        if (catalogue.GetById(row.id)) continue;
        engine::Log::Error("ItemList: item id " + std::to_string(row.id) + " (" + std::to_string(row.cnt) +
                           " held) has no row in the item table; not counted, kept in the saved list");
        m_unknownItemLines.push_back({row.id, row.cnt});
    }
    bool predefinedInList = false;
    for (const InventoryItemCSVData& row : *rows) {
        if (!catalogue.GetById(row.id)) continue;
        // Asked before AddItem, though the answer would be the same after it: a predefined item
        // was registered by Init, whereas a plain one appears only through AddItem.
        if (ItemPtr held = GetItem(row.id); held && IsPredefined(*held)) predefinedInList = true;
        // No event is raised, since loading is not a gain. Lines with the same id add up: "30,2"
        // and "30,3" become one item with 5, saved as a single line.
        AddItem(row.id, row.cnt, false);
    }
    // A predefined item's count belongs in its own value. It has moved there
    // now, so the line must go, or every start would add it again.
    if (predefinedInList) {
        engine::Log::Warning("ItemList: held a predefined item; its count moved into the item's own value");
        // Needed explicitly because AddItem skips the rewrite for predefined items; a list holding
        // nothing else would otherwise keep its old text.
        RewriteItemList();
    }
}

// Enters the item into the lookups by id, start-up use and category. With csvSync it also joins
// the set that RewriteItemList writes out; a plain item left out of that set would not be saved.
void Inventory::Register(const ItemPtr& item, bool csvSync) {
    m_itemById.Set(item->ID(), item);
    if (item->ConsumePlaceType() == ITEM_CONSUME_PLACE_TYPE::GAME_START_UP) m_gameStartupItemList.Add(item);
    m_itemByCategory[item->CategoryType()].Add(item);
    if (csvSync) m_csvSyncItemList.Add(item);
}

void Inventory::Unregister(const ItemPtr& item) {
    // Only this very item: a stale one must not take a newer item of its id.
    const ItemPtr* current = m_itemById.Find(item->ID());
    if (current && *current == item) m_itemById.Remove(item->ID());
    m_gameStartupItemList.Remove(item);
    if (engine::OrderedSet<ItemPtr>* set = m_itemByCategory.Find(item->CategoryType())) {
        set->Remove(item);
        // Dropping the emptied set makes GetItemByCategory answer none instead of an empty list.
        if (set->Empty()) m_itemByCategory.Remove(item->CategoryType());
    }
    m_csvSyncItemList.Remove(item);
}

// Builds the whole text anew from the items in memory, so an item that was unregistered vanishes
// from it. One item 30 with a count of 2 gives "id,cnt\n30,2\n", followed by any unknown lines.
void Inventory::RewriteItemList() {
    if (!m_ppstrNotPredefinedItemList) return;
    std::string text(kItemListHeader);
    for (const ItemPtr& item : m_csvSyncItemList) {
        text += std::to_string(item->ID());
        text += ',';
        text += std::to_string(item->Count());
        text += '\n';
    }
    for (const UnknownItemLine& line : m_unknownItemLines) {
        text += std::to_string(line.id);
        text += ',';
        text += std::to_string(line.cnt);
        text += '\n';
    }
    m_ppstrNotPredefinedItemList->SetValue(std::move(text));
}

void Inventory::AddItem(int32_t id, int64_t count, bool dispatchEvent) {
    ItemPtr item = GetItem(id);
    TLog::Log("AddItem :" + std::to_string(id));
    if (item) {
        item->AddCount(count);
    } else {
        ItemDataPtr data = ItemDataManager::Instance().GetById(id);
        if (!data) {
            engine::Log::Error("Inventory: item id " + std::to_string(id) + " has no row in the item table; " +
                               std::to_string(count) + " not added");
            return;
        }
        item = std::make_shared<Item>(std::move(data), count);
        Register(item, true);
    }
    // A predefined item was saved by its own AddCount above. For a plain item the new count exists
    // only in memory until this rewrite.
    if (!IsPredefined(*item)) RewriteItemList();
    // Comes last because a listener may drop the inventory; the local `item` keeps the object
    // alive during the call. Listeners get the count asked for, even if the stored sum stopped at
    // the end of its range.
    if (dispatchEvent) m_eventManager.Dispatch(InventoryEventType::ADD, *item, count);
}

void Inventory::AddItem(std::string_view id, int64_t count) {
    const int32_t converted = ConvertItemId(id);
    if (converted > 0) AddItem(converted, count, true);
}

bool Inventory::ConsumeItem(const ItemPtr& item, int64_t count) {
    // Kept alive here: a used-up item leaves the inventory below.
    const ItemPtr consumed = item;
    if (!consumed) return false;
    if (!consumed->Consume(count)) return false;
    if (!IsPredefined(*consumed)) {
        // Only plain items leave at 0; a predefined one stays registered with a count of 0.
        // Unregistering must come before the rewrite, or the saved list would keep a line with 0.
        if (consumed->Count() == 0) Unregister(consumed);
        RewriteItemList();
    }
    // Locals only from here: a listener may drop the inventory.
    const int32_t id = consumed->ID();
    // The count is already changed and saved here, so a listener that looks it up sees the new
    // value. The task hub hears of the consume after the listeners.
    m_eventManager.Dispatch(InventoryEventType::CONSUME, *consumed, count);
    UserTaskManager::Instance().OnProgressEvent(USERTASK_EVENT_TYPE::CONSUME, id, count);
    return true;
}

Inventory::ItemPtr Inventory::GetItem(int32_t id) const {
    const ItemPtr* item = m_itemById.Find(id);
    return item ? *item : nullptr;
}

int64_t Inventory::GetItemCount(int32_t id) const {
    const ItemPtr* item = m_itemById.Find(id);
    return item ? (*item)->Count() : 0;
}

// The result may hold items with a count of 0, as predefined items stay registered when used up.
std::optional<std::vector<Inventory::ItemPtr>> Inventory::GetItemByCategory(ITEM_CATEGORY_TYPE category) const {
    const engine::OrderedSet<ItemPtr>* set = m_itemByCategory.Find(category);
    if (!set) return std::nullopt;
    return set->Items();
}

std::vector<Inventory::ItemPtr> Inventory::GetStartingPointItemList() const {
    std::vector<ItemPtr> items;
    for (const ItemPtr& item : m_gameStartupItemList) {
        // Predefined items are in the start-up set even at 0, so the count has to be checked here.
        if (item->Count() > 0) items.push_back(item);
    }
    // A stable sort keeps items with equal display order in the order of the start-up set, so the
    // list does not change from call to call.
    std::stable_sort(items.begin(), items.end(), [](const ItemPtr& a, const ItemPtr& b) {
        return a->StartingPointDisplayOrder() < b->StartingPointDisplayOrder();
    });
    return items;
}

// Writes the preference that the registered multiplier item also reads, so GetItemCount gives the
// new value at once.
void Inventory::SetScoreMultiplier(int32_t value) { m_pplScoreMultiplier->SetValue(value); }

bool Inventory::HasEventProduct(int32_t id) const {
    const std::string wanted = std::to_string(id);
    for (std::string_view piece : EventProductPieces(m_pplEventProductsByID->Value())) {
        // Whole pieces are compared, so product 1 is not found in a list that holds only "12,".
        if (piece == wanted) {
            TLog::Log("has Event id :" + std::string(piece));
            return true;
        }
    }
    return false;
}

void Inventory::AddEventProduct(int32_t id) {
    const std::string wanted = std::to_string(id);
    for (std::string_view piece : EventProductPieces(m_pplEventProductsByID->Value())) {
        TLog::Log("parsing Event id :" + std::string(piece));
        // A product already listed is not added again, and the preference is not written.
        if (piece == wanted) return;
    }
    // The delimiter goes behind each id, so the next one can simply be appended: "12," and product
    // 7 give "12,7,".
    m_pplEventProductsByID->SetValue(m_pplEventProductsByID->Value() + wanted +
                                     Inventory::multipleIDsDelimiterCharList[0]);
    TLog::Log("AddEventItem :" + m_pplEventProductsByID->Value());
}

}  // namespace game
