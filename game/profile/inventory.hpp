#pragma once
// The item inventory: how many of every item the player owns. Thirteen
// predefined items (the currencies, tickets, upgrades) keep their count in a
// long preference of their own; every other item is saved in one CSV text,
// "ItemList". Every change is written at once. Listeners per item id hear
// of adds and consumes; every successful consume goes to the task hub.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/lazy_singleton.hpp"
#include "engine/core/lifetime.hpp"
#include "engine/core/ref.hpp"
#include "engine/event/event.hpp"
#include "engine/text/ordered_map.hpp"
#include "game/core/player_prefs.hpp"
#include "game/data/csv2class.hpp"
#include "game/data/item_data_manager.hpp"

namespace game {

class Item {
public:
    // Run item timing: the instant items are ids 15..20, their upgrades 21..
    static constexpr int32_t GetInstantItemStartIndex = 15;
    static constexpr int32_t GetUpgradeItemStartIndex = 21;
    static constexpr int32_t GetInstantItemCount = 6;

    // `data` must not be null.
    Item(ItemDataPtr data, int64_t count) : m_data(std::move(data)), m_count(count) {}
    virtual ~Item() = default;
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    virtual int64_t Count() const { return m_count; }
    // False, and no change, when fewer than `count` are held.
    virtual bool Consume(int64_t count);
    virtual void AddCount(int64_t count);

    int32_t ID() const { return m_data->ID; }
    ITEM_CATEGORY_TYPE CategoryType() const { return m_data->CategoryType; }
    ITEM_CONSUME_PLACE_TYPE ConsumePlaceType() const { return m_data->ConsumePlaceType; }
    int32_t StartingPointDisplayOrder() const { return m_data->StartingPointDisplayOrder; }
    int32_t StartingPointConsumeLimit() const { return m_data->StartingPointConsumeLimit; }
    const ItemData& Data() const { return *m_data; }
    // None until the icon cache is plugged into the catalogue.
    std::shared_ptr<const engine::Sprite> IconSprite() const { return m_data->IconSprite(); }

protected:
    ItemDataPtr m_data;
    int64_t m_count = 0;
};

// A predefined item: its count is the preference value (m_count stays 0).
class PrefLongValueItem final : public Item {
public:
    PrefLongValueItem(ItemDataPtr data, std::shared_ptr<PlayerPrefsLong> count)
        : Item(std::move(data), 0), m_pplCount(std::move(count)) {}

    int64_t Count() const override { return m_pplCount->Value(); }
    bool Consume(int64_t count) override;
    void AddCount(int64_t count) override;

private:
    std::shared_ptr<PlayerPrefsLong> m_pplCount;
};

enum class InventoryEventType : int32_t { ADD = 1, CONSUME = 2 };

// A listener of item events. Two listeners are the same when they name the
// same receiver and the same handler, so a receiver can remove a listener by
// building it again. A listener whose receiver is gone is never called.
class ON_ITEM_EVENT_DELEGATE {
public:
    using Handler = std::function<void(Item&, int64_t)>;

    // A member function of a scene object or component.
    template <class T, class C>
    requires std::is_base_of_v<C, T> && std::is_base_of_v<engine::Object, T> ON_ITEM_EVENT_DELEGATE(
        T* receiver, void (C::*method)(Item&, int64_t))
        : m_receiver(engine::Ref<T>(receiver)), m_key(engine::ListenerKey::Of(method)) {
        engine::Ref<T> ref(receiver);
        m_fn = [ref, method](Item& item, int64_t delta) {
            if (T* p = ref.Get()) (p->*method)(item, delta);
        };
    }
    // A member function of a plain object; `life` is that object's Lifetime.
    template <class T, class C>
    requires std::is_base_of_v<C, T> ON_ITEM_EVENT_DELEGATE(const engine::Lifetime& life, T* receiver,
                                                            void (C::*method)(Item&, int64_t))
        : m_receiver(life), m_key(engine::ListenerKey::Of(method)) {
        m_fn = [receiver, method](Item& item, int64_t delta) { (receiver->*method)(item, delta); };
    }
    // A function that lives while `receiver` does; equal only to its copies.
    ON_ITEM_EVENT_DELEGATE(engine::Receiver receiver, Handler fn);
    explicit ON_ITEM_EVENT_DELEGATE(Handler fn) : ON_ITEM_EVENT_DELEGATE(engine::Receiver(), std::move(fn)) {}

    bool operator==(const ON_ITEM_EVENT_DELEGATE& other) const;
    bool IsAlive() const { return m_receiver.IsAlive(); }
    void operator()(Item& item, int64_t deltaCount) const {
        if (m_fn && m_receiver.IsAlive()) m_fn(item, deltaCount);
    }
    // What an event tells this listener by: the receiver and the handler's key.
    const engine::Receiver& Owner() const { return m_receiver; }
    const engine::ListenerKey& Identity() const { return m_key; }

private:
    engine::Receiver m_receiver;
    engine::ListenerKey m_key;
    Handler m_fn;
};

class InventoryEventManager {
public:
    // The listeners of one id and type: an equal listener shares one entry
    // and counts its tokens.
    using ItemEvent = engine::Event<Item&, int64_t>;
    using ListenerMap = engine::OrderedMap<int32_t, std::unique_ptr<ItemEvent>>;

    // ADD or CONSUME: registers the listener for the id (once: adding it
    // again only gives another token for it). The listener stays until
    // every token for it is gone or RemoveListener takes it away. Any other
    // type registers nothing.
    [[nodiscard]] engine::Subscription AddListener(InventoryEventType type, int32_t id,
                                                   ON_ITEM_EVENT_DELEGATE listener);
    [[nodiscard]] engine::Subscription AddListener(InventoryEventType type, ITEM_PREDEFINED_ID id,
                                                   ON_ITEM_EVENT_DELEGATE listener) {
        return AddListener(type, ToInt(id), std::move(listener));
    }
    void RemoveListener(InventoryEventType type, int32_t id, const ON_ITEM_EVENT_DELEGATE& listener);
    void RemoveListener(InventoryEventType type, ITEM_PREDEFINED_ID id, const ON_ITEM_EVENT_DELEGATE& listener) {
        RemoveListener(type, ToInt(id), listener);
    }
    // Calls the listeners of that type for the item's id, in registration
    // order, over a snapshot: one added meanwhile waits for the next
    // dispatch, one removed meanwhile is not called.
    void Dispatch(InventoryEventType type, Item& item, int64_t deltaCount);

    // The ADD or CONSUME registry; null for any other type.
    const ListenerMap* GetListenerContainerByEventType(InventoryEventType type) const;
    // Live listeners of that type and id.
    size_t ListenerCount(InventoryEventType type, int32_t id) const;

private:
    ListenerMap* Container(InventoryEventType type);

    ListenerMap m_addListenerByItemId;
    ListenerMap m_consumeListenerByItemId;
};

// A line of the saved "ItemList".
struct InventoryItemCSVData : CSV2ClassBase<InventoryItemCSVData> {
    int32_t id = 0;
    int64_t cnt = 0;  // written as a 64-bit number, so read as one

    static std::span<const CsvField<InventoryItemCSVData>> Fields() {
        static const CsvField<InventoryItemCSVData> fields[] = {
            {"id", &InventoryItemCSVData::id},
            {"cnt", &InventoryItemCSVData::cnt},
        };
        return fields;
    }
};

class Inventory : public engine::LazySingleton<Inventory> {
public:
    using ItemPtr = std::shared_ptr<Item>;

    struct PredefinedItem {
        std::string_view key;
        ITEM_PREDEFINED_ID id;
        int64_t defaultCount;
    };
    // The items with a preference of their own, in the order Init makes them.
    static std::span<const PredefinedItem> PredefinedItems();

    static constexpr std::array<char, 1> multipleIDsDelimiterCharList = {','};

    // Reads every count back from the preferences, once. The item table must
    // be loaded first: a predefined item without a row is left out, its count
    // kept under its key; a saved "ItemList" line without a row is not
    // counted but stays in the list (logged) until a table knows its item.
    void Init();
    // Drops the inventory and its listeners; the next Instance() rebuilds
    // it from the preferences.
    static void DataClear() { Drop(); }

    InventoryEventManager& EventManager() { return m_eventManager; }

    // Adds `count` of the item, saves at once and, when asked, calls the
    // id's ADD listeners. An id the item table does not know adds nothing.
    void AddItem(int32_t id, int64_t count, bool dispatchEvent);
    void AddItem(int32_t id) { AddItem(id, 1, true); }
    void AddItem(ITEM_PREDEFINED_ID id) { AddItem(ToInt(id), 1, true); }
    void AddItem(int32_t id, int64_t count) { AddItem(id, count, true); }
    void AddItem(ITEM_PREDEFINED_ID id, int64_t count) { AddItem(ToInt(id), count, true); }
    // An id written as an item name or a number; one that converts to 0 or
    // less adds nothing.
    void AddItem(std::string_view id) { AddItem(id, 1); }
    void AddItem(std::string_view id, int64_t count);

    // Takes `count` of the item. False, with nothing changed and nobody
    // told, when fewer are held (or the item is not held at all). Otherwise
    // saves at once, calls the id's CONSUME listeners (also when the item
    // has just run out and left the inventory) and reports to the task hub.
    bool ConsumeItem(const ItemPtr& item, int64_t count);
    bool ConsumeItem(const ItemPtr& item) { return ConsumeItem(item, 1); }
    bool ConsumeItem(int32_t id) { return ConsumeItem(GetItem(id), 1); }
    bool ConsumeItem(ITEM_PREDEFINED_ID id) { return ConsumeItem(GetItem(id), 1); }
    bool ConsumeItem(int32_t id, int64_t count) { return ConsumeItem(GetItem(id), count); }
    bool ConsumeItem(ITEM_PREDEFINED_ID id, int64_t count) { return ConsumeItem(GetItem(id), count); }

    ItemPtr GetItem(int32_t id) const;
    ItemPtr GetItem(ITEM_PREDEFINED_ID id) const { return GetItem(ToInt(id)); }
    int64_t GetItemCount(int32_t id) const;
    int64_t GetItemCount(ITEM_PREDEFINED_ID id) const { return GetItemCount(ToInt(id)); }
    bool HasItem(int32_t id) const { return GetItemCount(id) > 0; }
    // A copy of the category's items; none when the category has no item.
    std::optional<std::vector<ItemPtr>> GetItemByCategory(ITEM_CATEGORY_TYPE category) const;
    // The held items used up at a run's start, by display order.
    std::vector<ItemPtr> GetStartingPointItemList() const;

    // Stores the score multiplier directly; no listener is called.
    void SetScoreMultiplier(int32_t value);

    // The packages bought, by product id ("EventProduct").
    bool HasEventProduct(int32_t id) const;
    void AddEventProduct(int32_t id);

private:
    friend class engine::LazySingleton<Inventory>;
    Inventory() { Init(); }

    void Register(const ItemPtr& item, bool csvSync);
    void Unregister(const ItemPtr& item);
    void ReadItemList();
    void RewriteItemList();

    bool m_bInitComplete = false;
    engine::OrderedMap<int32_t, ItemPtr> m_itemById;
    engine::OrderedMap<ITEM_CATEGORY_TYPE, engine::OrderedSet<ItemPtr>> m_itemByCategory;
    engine::OrderedSet<ItemPtr> m_gameStartupItemList;
    engine::OrderedSet<ItemPtr> m_csvSyncItemList;
    // "ItemList" lines whose item the table does not know, written back as
    // read so that a later start with a fuller table counts them again.
    struct UnknownItemLine {
        int32_t id;
        int64_t cnt;
    };
    std::vector<UnknownItemLine> m_unknownItemLines;
    std::shared_ptr<PlayerPrefsString> m_ppstrNotPredefinedItemList;
    std::shared_ptr<PlayerPrefsString> m_pplEventProductsByID;
    InventoryEventManager m_eventManager;

    std::shared_ptr<PlayerPrefsLong> m_pplCoin;
    std::shared_ptr<PlayerPrefsLong> m_pplScoreMultiplier;
    std::shared_ptr<PlayerPrefsLong> m_pplKey;
    std::shared_ptr<PlayerPrefsLong> m_pplRide;
    std::shared_ptr<PlayerPrefsLong> m_pplMegaHeadStart;
    std::shared_ptr<PlayerPrefsLong> m_pplObtain2XStart;
    std::shared_ptr<PlayerPrefsLong> m_pplRideTimeBooster;
    std::shared_ptr<PlayerPrefsLong> m_pplRideCooltimeReducer;
    std::shared_ptr<PlayerPrefsLong> m_pplUpgradeBooster;
    std::shared_ptr<PlayerPrefsLong> m_pplUpgradeShoes;
    std::shared_ptr<PlayerPrefsLong> m_pplUpgradeVacuumCleaner;
    std::shared_ptr<PlayerPrefsLong> m_pplUpgradeObtain2X;
    std::shared_ptr<PlayerPrefsLong> m_pplCoin2XObtain;
};

}  // namespace game
