/*
 * Tests the player's inventory on top of a loaded item table and a saved store: adding, consuming,
 * listening and reading back after a restart. Predefined items save their count under a key of
 * their own, while other items share the "ItemList" text with one id and count per line. A change
 * is saved at once and, unless dispatch is turned off, goes to the listeners of that event type
 * and item id; a consume is also reported to the task hub. The item table has to be loaded before
 * the inventory is first touched, because saved ids without a row cannot become items.
 */
#include "game/profile/inventory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/profile/user_task_manager.hpp"
#include "tests/game/core/prefs_fixture.hpp"
#include "tests/game/data/predefined_item_table.hpp"
#include "tests/game/profile/task_trace.hpp"

namespace {

using game::Inventory;
using game::InventoryEventType;
using game::Item;
using game::ITEM_CATEGORY_TYPE;
using game::ITEM_PREDEFINED_ID;
using game::ON_ITEM_EVENT_DELEGATE;
using game::USERTASK_EVENT_TYPE;
using game::UserTaskManager;

// The thirteen predefined items and a few others; ids 30, 31 (dog toys),
// 15 (a run item) and 40 (a plain number) are saved in "ItemList".
const std::string kItemTable = std::string(game_test::kPredefinedItemTable) +
                               "DT_BONE1,,,DOGTOY,\n"
                               "DT_BONE2,,,DOGTOY,\n"
                               "II_BOOSTER,,2,INSTANT_ITEM,GAME_START_UP\n"
                               "40,,,GAME_ASSET,\n";

// Numeric ids of the rows DT_BONE1 and DT_BONE2, which the table lists by name only.
constexpr int32_t kBone1 = 30;
constexpr int32_t kBone2 = 31;

struct Heard {
    int32_t id;
    // The size of the change, positive for both event types: consuming 2 is heard as 2, not as -2.
    int64_t delta;
    // Lets a whole sequence of calls be compared as one vector.
    bool operator==(const Heard&) const = default;
};

// A plain listener object, bound through its Lifetime.
class Recorder {
public:
    void OnItem(Item& item, int64_t delta) {
        // Noted before the hook runs, so the call is on record even when the hook removes this
        // listener or drops the inventory.
        heard.push_back({item.ID(), delta});
        if (onCall) onCall();
    }
    // Builds a new delegate each time. Two with the same receiver and handler count as the same
    // listener, so a test can remove one without having kept it.
    ON_ITEM_EVENT_DELEGATE Listener() { return {life, this, &Recorder::OnItem}; }

    // Bound into each delegate, so that calls stop when the recorder is destroyed. The delegate
    // also holds the recorder's address, so a recorder must not be moved while registered.
    engine::Lifetime life;
    std::vector<Heard> heard;
    // Optional hook that runs inside the dispatch, used to change listeners or the inventory in
    // the middle of it.
    std::function<void()> onCall;
};

// The component counterpart of Recorder: its delegate is made from the component and handler
// alone, with no Lifetime passed in.
class ItemWatcher : public engine::Behaviour {
public:
    void OnItem(Item&, int64_t) { ++calls; }
    int calls = 0;
};

class InventoryTest : public game_test::PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        LoadItems();
    }
    // A new process: the tables load again before the inventory is touched.
    void RestartProcess() {
        Restart();
        LoadItems();
    }
    // Takes another table so that a test can start with a row left out.
    void LoadItems(const std::string& table = kItemTable) { game::ItemDataManager::Instance().SetData(table); }

    // Fetched at each call, because DataClear and a restart lead to a newly built inventory.
    Inventory& Inv() { return Inventory::Instance(); }
    game::InventoryEventManager& Events() { return Inv().EventManager(); }
    std::vector<std::string> Reports() const { return m_tasks.Reports(); }
    void StartHub() { m_tasks.StartHub(); }
    game_test::TaskTrace m_tasks;
    // The fallback text tells a missing key apart from one that holds an empty string.
    std::string Stored(const std::string& key) { return Store().GetString(key, "<none>"); }
};

// The first use of the inventory creates the predefined items and saves each count, zeros
// included.
TEST_F(InventoryTest, FreshStoreHoldsTheThirteenPredefinedItems) {
    const auto predefined = Inventory::PredefinedItems();
    ASSERT_EQ(predefined.size(), 13u);
    const auto required = game::ItemDataManager::RequiredItemIds();
    for (const Inventory::PredefinedItem& entry : predefined) {
        auto item = Inv().GetItem(entry.id);
        EXPECT_TRUE(item) << entry.key;
        if (!item) continue;
        EXPECT_NE(dynamic_cast<game::PrefLongValueItem*>(item.get()), nullptr) << entry.key;
        const int64_t expected = entry.id == ITEM_PREDEFINED_ID::S_MULTIPLY_SCORE ? 1 : 0;
        EXPECT_EQ(item->Count(), expected) << entry.key;
        EXPECT_EQ(OnDisk(std::string(entry.key)), std::to_string(expected)) << entry.key;
        // Each predefined id also has to be among the ids the item table is required to contain,
        // or its item could not be made.
        EXPECT_NE(std::find(required.begin(), required.end(), entry.id), required.end()) << entry.key;
    }
    // The store key need not match the item's name: PEANUT is saved under "Key". Changing that key
    // would lose the counts already saved.
    EXPECT_EQ(predefined[2].key, "Key");
    EXPECT_EQ(predefined[2].id, ITEM_PREDEFINED_ID::PEANUT);
    // An item held at 0 exists but does not count as owned.
    EXPECT_FALSE(Inv().HasItem(2));
    EXPECT_EQ(Inv().GetItem(kBone1), nullptr);
    EXPECT_EQ(Stored("ItemList"), "");
    EXPECT_EQ(Stored("EventProduct"), "");
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(InventoryTest, AddAndConsumeSaveAtOnceAndCallTheItemsListeners) {
    struct Case {
        int32_t id;
        std::string key;
        std::string afterAdd;
        std::string afterConsume;
    };
    // One case for each way of saving: a bare number under the item's own key, and a line below
    // the header in the shared list.
    const Case cases[] = {
        {2, "Coin", "5", "3"},
        {kBone1, "ItemList", "id,cnt\n30,5\n", "id,cnt\n30,3\n"},
    };
    for (const Case& c : cases) {
        Recorder adds;
        Recorder consumes;
        Recorder others;
        // Declared inside the loop, so the listeners of one case are gone before the next begins.
        engine::Subscriptions tokens;
        tokens += Events().AddListener(InventoryEventType::ADD, c.id, adds.Listener());
        tokens += Events().AddListener(InventoryEventType::CONSUME, c.id, consumes.Listener());
        // Listens to both event types on another item, to show that the dispatch goes by item id.
        tokens += Events().AddListener(InventoryEventType::ADD, 1, others.Listener());
        tokens += Events().AddListener(InventoryEventType::CONSUME, 1, others.Listener());
        // Runs once per case, and the final check expects a single report, so nothing from the
        // case before may remain in the trace.
        StartHub();

        Inv().AddItem(c.id, 5);
        EXPECT_EQ(Inv().GetItemCount(c.id), 5) << c.key;
        EXPECT_EQ(OnDisk(c.key), c.afterAdd);
        EXPECT_EQ(adds.heard, (std::vector<Heard>{{c.id, 5}}));
        EXPECT_TRUE(consumes.heard.empty());

        EXPECT_TRUE(Inv().ConsumeItem(c.id, 2));
        EXPECT_EQ(Inv().GetItemCount(c.id), 3) << c.key;
        EXPECT_EQ(OnDisk(c.key), c.afterConsume);
        EXPECT_EQ(consumes.heard, (std::vector<Heard>{{c.id, 2}}));
        EXPECT_EQ(adds.heard.size(), 1u);
        EXPECT_TRUE(others.heard.empty());
        // Adds are not reported to the task hub; consumes are.
        EXPECT_EQ(Reports(), (std::vector<std::string>{"task CONSUME " + std::to_string(c.id) + " 2"}));
    }
}

TEST_F(InventoryTest, AddWithoutDispatchSavesButCallsNoListener) {
    Recorder adds;
    auto token = Events().AddListener(InventoryEventType::ADD, kBone2, adds.Listener());
    // The third argument turns off the dispatch only; the count is saved as usual.
    Inv().AddItem(kBone2, 2, false);
    EXPECT_EQ(OnDisk("ItemList"), "id,cnt\n31,2\n");
    EXPECT_TRUE(adds.heard.empty());
}

TEST_F(InventoryTest, AFailingConsumeChangesNothingAndTellsNobody) {
    Inv().AddItem(ITEM_PREDEFINED_ID::PEANUT, 4);
    Inv().AddItem(kBone1, 1);
    Recorder consumes;
    engine::Subscriptions tokens;
    for (int32_t id : {1, kBone1, 999}) {
        tokens += Events().AddListener(InventoryEventType::CONSUME, id, consumes.Listener());
    }
    StartHub();

    // A consume takes the full amount or nothing: with 4 held, asking for 5 leaves 4.
    EXPECT_FALSE(Inv().ConsumeItem(ITEM_PREDEFINED_ID::PEANUT, 5));
    EXPECT_FALSE(Inv().ConsumeItem(kBone1, 2));
    EXPECT_FALSE(Inv().ConsumeItem(999));     // not held, not an item
    EXPECT_FALSE(Inv().ConsumeItem(kBone2));  // an item, not held
    // An empty item pointer is accepted and simply fails.
    EXPECT_FALSE(Inv().ConsumeItem(Inventory::ItemPtr(), 1));

    EXPECT_EQ(Inv().GetItemCount(ITEM_PREDEFINED_ID::PEANUT), 4);
    EXPECT_EQ(OnDisk("Key"), "4");
    EXPECT_EQ(Inv().GetItemCount(kBone1), 1);
    EXPECT_EQ(OnDisk("ItemList"), "id,cnt\n30,1\n");
    EXPECT_TRUE(consumes.heard.empty());
    EXPECT_TRUE(Reports().empty());
}

TEST_F(InventoryTest, AUsedUpItemLeavesButAPredefinedOneStaysAtZero) {
    Inv().AddItem(kBone1, 3);
    Inv().AddItem(ITEM_PREDEFINED_ID::COIN, 7);
    Recorder consumes;
    auto token = Events().AddListener(InventoryEventType::CONSUME, kBone1, consumes.Listener());

    // Held on to after the item is used up, so that the stale object can be tried again at the
    // end.
    auto bone = Inv().GetItem(kBone1);
    EXPECT_TRUE(Inv().ConsumeItem(bone, 3));
    EXPECT_EQ(Inv().GetItem(kBone1), nullptr);
    // The category answers with no value, not an empty list, once its last item has left.
    EXPECT_FALSE(Inv().GetItemByCategory(ITEM_CATEGORY_TYPE::DOGTOY).has_value());
    // The header line stays when no items are left.
    EXPECT_EQ(OnDisk("ItemList"), "id,cnt\n");
    EXPECT_EQ(consumes.heard, (std::vector<Heard>{{kBone1, 3}}));

    EXPECT_TRUE(Inv().ConsumeItem(ITEM_PREDEFINED_ID::COIN, 7));
    auto coin = Inv().GetItem(ITEM_PREDEFINED_ID::COIN);
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->Count(), 0);
    EXPECT_TRUE(Inv().GetItemByCategory(ITEM_CATEGORY_TYPE::GAME_CASH).has_value());
    EXPECT_FALSE(Inv().HasItem(2));

    // A new item of the same id is a new entry; the old object cannot touch it.
    Inv().AddItem(kBone1, 2);
    // The stale object stands at 0, so a removal that went by id alone would take the new entry
    // with it. Consuming 0 succeeds and leaves both the new count of 2 and its saved line in
    // place.
    EXPECT_TRUE(Inv().ConsumeItem(bone, 0));
    EXPECT_EQ(Inv().GetItemCount(kBone1), 2);
    EXPECT_EQ(OnDisk("ItemList"), "id,cnt\n30,2\n");
}

TEST_F(InventoryTest, ItemListLinesFollowTheOrderItemsCameIn) {
    Inv().AddItem(kBone1);
    Inv().AddItem(kBone2, 2);
    Inv().AddItem(40, 3);
    EXPECT_EQ(OnDisk("ItemList"), "id,cnt\n30,1\n31,2\n40,3\n");
    // Using up the second toy removes its entry, so adding it again makes a new one at the end,
    // after 40, not in its old place.
    EXPECT_TRUE(Inv().ConsumeItem(kBone2, 2));
    Inv().AddItem(kBone2);
    EXPECT_EQ(OnDisk("ItemList"), "id,cnt\n30,1\n40,3\n31,1\n");
}

TEST_F(InventoryTest, AddFromTextTakesNamesAndNumbersOnly) {
    // The expected count runs on through the cases: the name and the plain number add 2 each, and
    // the remaining texts have to leave it at 4.
    const struct {
        const char* text;
        int64_t bone1;
    } cases[] = {{"DT_BONE1", 2}, {"30", 4}, {"0", 4}, {"", 4}, {"NULL", 4}, {"BONE", 4}, {"-30", 4}};
    for (const auto& c : cases) {
        // The cast selects the overload that takes text.
        Inv().AddItem(std::string_view(c.text), 2);
        EXPECT_EQ(Inv().GetItemCount(kBone1), c.bone1) << c.text;
    }
    Inv().AddItem(std::string_view("PEANUT"));
    EXPECT_EQ(Inv().GetItemCount(ITEM_PREDEFINED_ID::PEANUT), 1);
}

TEST_F(InventoryTest, AnIdWithoutAnItemRowAddsNothing) {
    Recorder adds;
    // A listener can be registered for an id that has no row; it just hears nothing when the add
    // fails.
    auto token = Events().AddListener(InventoryEventType::ADD, 999, adds.Listener());
    Inv().AddItem(999, 5);
    EXPECT_EQ(Inv().GetItem(999), nullptr);
    EXPECT_TRUE(adds.heard.empty());
    EXPECT_EQ(Stored("ItemList"), "");
    EXPECT_EQ(ErrorCount(), 1u);
}

TEST_F(InventoryTest, SameListenerRegistersOnceAndOneRemovalRemovesIt) {
    Recorder recorder;
    auto first = Events().AddListener(InventoryEventType::ADD, kBone1, recorder.Listener());
    auto second = Events().AddListener(InventoryEventType::ADD, kBone1, recorder.Listener());
    // The second registration adds no entry, so one add is heard once although two tokens exist.
    EXPECT_EQ(Events().ListenerCount(InventoryEventType::ADD, kBone1), 1u);
    Inv().AddItem(kBone1);
    EXPECT_EQ(recorder.heard.size(), 1u);

    // Built again from the same receiver and handler: the same listener.
    Events().RemoveListener(InventoryEventType::ADD, kBone1, recorder.Listener());
    Inv().AddItem(kBone1);
    EXPECT_EQ(recorder.heard.size(), 1u);
    EXPECT_EQ(Events().ListenerCount(InventoryEventType::ADD, kBone1), 0u);
    // The emptied set stays.
    EXPECT_TRUE(Events().GetListenerContainerByEventType(InventoryEventType::ADD)->Contains(kBone1));
}

// Tokens for the same listener share one registration, which ends when the last of them is
// released. The move gives up the first token's own share and takes over the second's, which
// leaves one.
TEST_F(InventoryTest, TokensEndTheirListenerWhenTheLastGoes) {
    Recorder recorder;
    auto first = Events().AddListener(InventoryEventType::ADD, kBone1, recorder.Listener());
    auto second = Events().AddListener(InventoryEventType::ADD, kBone1, recorder.Listener());
    // Overwriting the first token with the second keeps the listener.
    first = std::move(second);
    Inv().AddItem(kBone1);
    EXPECT_EQ(recorder.heard.size(), 1u);
    // This was the last share, so the next add is not heard.
    first.Reset();
    Inv().AddItem(kBone1);
    EXPECT_EQ(recorder.heard.size(), 1u);

    // Any other event type registers nothing.
    auto none = Events().AddListener(static_cast<InventoryEventType>(3), kBone1, recorder.Listener());
    EXPECT_FALSE(none.Active());
    EXPECT_EQ(Events().GetListenerContainerByEventType(static_cast<InventoryEventType>(3)), nullptr);
}

// Listeners are called in the order they were added. One removed during a dispatch is skipped if
// its turn has not come, and one added during it waits for the next dispatch.
TEST_F(InventoryTest, ListenersChangedDuringADispatchFollowTheSnapshotRules) {
    Recorder selfRemoving;
    Recorder removedByOther;
    Recorder remover;
    Recorder late;
    Recorder added;
    engine::Subscriptions tokens;
    engine::Subscription lateToken;
    tokens += Events().AddListener(InventoryEventType::CONSUME, kBone1, selfRemoving.Listener());
    tokens += Events().AddListener(InventoryEventType::CONSUME, kBone1, remover.Listener());
    tokens += Events().AddListener(InventoryEventType::CONSUME, kBone1, removedByOther.Listener());
    lateToken = Events().AddListener(InventoryEventType::CONSUME, kBone1, late.Listener());

    selfRemoving.onCall = [&] {
        Events().RemoveListener(InventoryEventType::CONSUME, kBone1, selfRemoving.Listener());
    };
    // Lives outside the hook, so the registration made in the middle of a dispatch is still there
    // for the second consume.
    engine::Subscription addedToken;
    remover.onCall = [&] {
        Events().RemoveListener(InventoryEventType::CONSUME, kBone1, removedByOther.Listener());
        // The hook runs again in the second dispatch; the check keeps it from registering twice.
        if (!addedToken.Active()) {
            addedToken = Events().AddListener(InventoryEventType::CONSUME, kBone1, added.Listener());
        }
    };

    // Enough for both consumes, so the item is not used up between them.
    Inv().AddItem(kBone1, 5);
    EXPECT_TRUE(Inv().ConsumeItem(kBone1));
    EXPECT_EQ(selfRemoving.heard.size(), 1u);
    EXPECT_EQ(remover.heard.size(), 1u);
    EXPECT_TRUE(removedByOther.heard.empty());  // removed before its turn
    EXPECT_EQ(late.heard.size(), 1u);
    EXPECT_TRUE(added.heard.empty());  // from the next dispatch on

    // The second dispatch starts from the changed list: the self-removed listener stays at one
    // call and the added one gets its first.
    EXPECT_TRUE(Inv().ConsumeItem(kBone1));
    EXPECT_EQ(selfRemoving.heard.size(), 1u);
    EXPECT_EQ(remover.heard.size(), 2u);
    EXPECT_EQ(late.heard.size(), 2u);
    EXPECT_EQ(added.heard.size(), 1u);
}

TEST_F(InventoryTest, ListenersOfGoneReceiversAreNotCalled) {
    auto recorder = std::make_unique<Recorder>();
    auto plainToken = Events().AddListener(InventoryEventType::ADD, kBone1, recorder->Listener());
    engine::GameObject* go = engine::GameObject::Create("Watcher");
    ItemWatcher* watcher = go->AddComponent<ItemWatcher>();
    auto componentToken =
        Events().AddListener(InventoryEventType::ADD, kBone1, ON_ITEM_EVENT_DELEGATE(watcher, &ItemWatcher::OnItem));
    Inv().AddItem(kBone1);
    EXPECT_EQ(watcher->calls, 1);
    EXPECT_EQ(recorder->heard.size(), 1u);

    // Both receivers go while their tokens are still held, so it is the end of the receiver, not
    // of the token, that stops the calls. Neither pointer may be used after this.
    recorder.reset();
    engine::DestroyImmediate(go);
    Inv().AddItem(kBone1);
    // Read after a dispatch has run: entries of gone receivers are no longer counted, and the add
    // itself still went through.
    EXPECT_EQ(Events().ListenerCount(InventoryEventType::ADD, kBone1), 0u);
    EXPECT_EQ(Inv().GetItemCount(kBone1), 2);
}

TEST_F(InventoryTest, AListenerMayDropTheInventoryWhileBeingCalled) {
    Inv().AddItem(kBone1, 2);
    Recorder dropper;
    Recorder after;
    engine::Subscriptions tokens;
    tokens += Events().AddListener(InventoryEventType::CONSUME, kBone1, dropper.Listener());
    tokens += Events().AddListener(InventoryEventType::CONSUME, kBone1, after.Listener());
    // Drops the inventory while its own dispatch is running. The listener after this one is still
    // called and the task is still reported, so the dispatch cannot depend on the inventory
    // staying alive.
    dropper.onCall = [] { Inventory::DataClear(); };
    StartHub();

    EXPECT_TRUE(Inv().ConsumeItem(kBone1));
    EXPECT_EQ(after.heard.size(), 1u);
    EXPECT_EQ(Reports(), (std::vector<std::string>{"task CONSUME " + std::to_string(kBone1) + " 1"}));
    // The rebuilt inventory reads the saved count and has no listeners.
    EXPECT_EQ(Inv().GetItemCount(kBone1), 1);
    EXPECT_EQ(Events().ListenerCount(InventoryEventType::CONSUME, kBone1), 0u);
}

TEST_F(InventoryTest, ItemListAndEventProductSurviveARestart) {
    Inv().AddItem(kBone1, 3'000'000'000LL);  // past the 32-bit range
    Inv().AddItem(kBone2, 2);
    Inv().AddItem(ITEM_PREDEFINED_ID::COIN, 120);
    Inv().AddItem(ITEM_PREDEFINED_ID::PEANUT, 9);
    EXPECT_TRUE(Inv().ConsumeItem(ITEM_PREDEFINED_ID::PEANUT, 4));
    Inv().AddEventProduct(3005);
    Inv().AddEventProduct(3010);
    EXPECT_EQ(OnDisk("ItemList"), "id,cnt\n30,3000000000\n31,2\n");
    // A comma follows each id, the last one included.
    EXPECT_EQ(OnDisk("EventProduct"), "3005,3010,");

    // Stays alive across the restart to show that reading the saved counts back does not reach a
    // listener from before.
    Recorder old;
    auto token = Events().AddListener(InventoryEventType::ADD, kBone1, old.Listener());
    RestartProcess();

    EXPECT_EQ(Inv().GetItemCount(kBone1), 3'000'000'000LL);
    EXPECT_EQ(Inv().GetItemCount(kBone2), 2);
    EXPECT_EQ(Inv().GetItemCount(ITEM_PREDEFINED_ID::COIN), 120);
    EXPECT_EQ(Inv().GetItemCount(ITEM_PREDEFINED_ID::PEANUT), 5);
    EXPECT_TRUE(Inv().HasEventProduct(3005));
    EXPECT_TRUE(Inv().HasEventProduct(3010));
    // 30 begins both 3005 and 3010, so a plain text search would wrongly find it.
    EXPECT_FALSE(Inv().HasEventProduct(30));
    ASSERT_TRUE(Inv().GetItemByCategory(ITEM_CATEGORY_TYPE::DOGTOY).has_value());
    EXPECT_EQ(Inv().GetItemByCategory(ITEM_CATEGORY_TYPE::DOGTOY)->size(), 2u);
    // Reading the list back writes it unchanged.
    EXPECT_EQ(OnDisk("ItemList"), "id,cnt\n30,3000000000\n31,2\n");
    EXPECT_EQ(ErrorCount(), 0u);
    EXPECT_TRUE(old.heard.empty());
}

TEST_F(InventoryTest, AnItemListLineWithoutARowIsKeptUntilATableKnowsItsItem) {
    // A start whose item table came in without the first dog toy's row.
    Store().SetString("ItemList", "id,cnt\n30,4\n31,1\n");
    // The restart reads from the file, so the edited list has to be saved first.
    Store().Save();
    // Restart alone is used here because RestartProcess would load the full table.
    Restart();
    std::string partial = kItemTable;
    // The text has to match a row exactly: if it is not found, erase throws std::out_of_range.
    partial.erase(partial.find("DT_BONE1,,,DOGTOY,\n"), std::string("DT_BONE1,,,DOGTOY,\n").size());
    LoadItems(partial);

    EXPECT_EQ(Inv().GetItem(kBone1), nullptr);
    EXPECT_EQ(Inv().GetItemCount(kBone2), 1);
    EXPECT_EQ(ErrorCount(), 1u);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "ItemList: item id 30"));

    // Later writes keep the line as it was read, without logging it again.
    StartHub();
    Inv().AddItem(kBone2);
    // Lines that have no item are written after the known ones, so 30 moves behind 31.
    EXPECT_EQ(OnDisk("ItemList"), "id,cnt\n31,2\n30,4\n");
    EXPECT_TRUE(Inv().ConsumeItem(kBone2, 2));
    EXPECT_EQ(OnDisk("ItemList"), "id,cnt\n30,4\n");
    EXPECT_EQ(ErrorCount(), 1u);

    // The full table counts it again.
    RestartProcess();
    EXPECT_EQ(Inv().GetItemCount(kBone1), 4);
    EXPECT_EQ(ErrorCount(), 0u);
    Inv().AddItem(kBone2);
    EXPECT_EQ(OnDisk("ItemList"), "id,cnt\n30,4\n31,1\n");
}

TEST_F(InventoryTest, OnlyItemListLinesThatDoNotParseAreDropped) {
    // 999 has no row in any table here; "many" is no count.
    Store().SetString("ItemList", "id,cnt\n30,many\n999,3\n31,2\n");
    Store().Save();
    RestartProcess();
    EXPECT_EQ(Inv().GetItem(999), nullptr);
    EXPECT_EQ(Inv().GetItemCount(kBone1), 0);
    // One error for each line that could not become an item: the unreadable count and the id
    // without a row. Only the first is lost on the next write.
    EXPECT_EQ(ErrorCount(), 2u);

    Inv().AddItem(kBone2);
    EXPECT_EQ(OnDisk("ItemList"), "id,cnt\n31,3\n999,3\n");
    RestartProcess();
    EXPECT_EQ(Inv().GetItemCount(kBone2), 3);
    // A second start leaves the list as it was, so the kept line neither moves nor doubles.
    EXPECT_EQ(OnDisk("ItemList"), "id,cnt\n31,3\n999,3\n");
}

TEST_F(InventoryTest, BrokenItemListLinesAreSkippedOneLineEach) {
    struct Case {
        const char* saved;
        int64_t bone1;
        int64_t bone2;
        size_t errors;
    };
    // Columns are found by their header names, so "cnt,id" with 5,30 gives five of item 30.
    // Repeated ids add up, 1 and 2 making 3. A count too large for 64 bits is treated as broken,
    // not cut to the maximum, and without a header nothing is read.
    const Case cases[] = {
        {"id,cnt\n30,many\n31,2\n", 0, 2, 1},
        {"id,cnt\n30\n31,2\n", 0, 2, 0},        // a lone cell is no record
        {"id,cnt\n30,1,9\n31, 2 \n", 1, 2, 0},  // extra cells ignored, numbers trimmed
        {"id,cnt\n30,99999999999999999999\n31,2\n", 0, 2, 1},
        {"30,1\n31,2\n", 0, 0, 1},  // no header
        {"cnt,id\r\n5,30\r\n", 5, 0, 0},
        {"id,cnt\n30,1\n30,2\n", 3, 0, 0},
    };
    for (const Case& c : cases) {
        Store().SetString("ItemList", c.saved);
        Store().Save();
        RestartProcess();
        EXPECT_EQ(Inv().GetItemCount(kBone1), c.bone1) << c.saved;
        EXPECT_EQ(Inv().GetItemCount(kBone2), c.bone2) << c.saved;
        EXPECT_EQ(ErrorCount(), c.errors) << c.saved;
    }
}

TEST_F(InventoryTest, APredefinedItemInTheItemListIsCountedOnce) {
    // No other line rewrites the list on the way.
    Store().SetString("ItemList", "id,cnt\n2,5\n");
    // Saved here so that the restarted process finds the edited list in its file.
    Store().Save();
    RestartProcess();
    EXPECT_EQ(Inv().GetItemCount(ITEM_PREDEFINED_ID::COIN), 5);
    // The 5 has moved to the item's own key, and its line has to leave the list on disk at once.
    // If it stayed, the next start would add it again and give 10.
    EXPECT_EQ(OnDisk("ItemList"), "id,cnt\n");
    RestartProcess();
    EXPECT_EQ(Inv().GetItemCount(ITEM_PREDEFINED_ID::COIN), 5);
}

TEST_F(InventoryTest, APredefinedItemWithoutARowKeepsItsSavedCount) {
    Store().SetString("Coin", "77");
    Store().Save();
    // Starts without the full table, so the row can be taken out before the inventory is built.
    Restart();
    std::string table = kItemTable;
    table.erase(table.find("COIN,,,GAME_CASH,\n"), std::string("COIN,,,GAME_CASH,\n").size());
    LoadItems(table);

    EXPECT_EQ(Inv().GetItem(ITEM_PREDEFINED_ID::COIN), nullptr);
    EXPECT_EQ(ErrorCount(), 1u);
    // With no item to add to, the add is dropped and the saved 77 is not overwritten. Once the row
    // is back the count is 77, not 80.
    Inv().AddItem(ITEM_PREDEFINED_ID::COIN, 3);
    EXPECT_EQ(OnDisk("Coin"), "77");

    RestartProcess();
    EXPECT_EQ(Inv().GetItemCount(ITEM_PREDEFINED_ID::COIN), 77);
}

TEST_F(InventoryTest, EventProductsAreKeptOnceEach) {
    Inv().AddEventProduct(7);
    Inv().AddEventProduct(7);
    EXPECT_EQ(OnDisk("EventProduct"), "7,");
    EXPECT_TRUE(Inv().HasEventProduct(7));
    // Ids are compared whole: 70 is not found although it begins with 7.
    EXPECT_FALSE(Inv().HasEventProduct(70));
    // The trailing comma leaves an empty last part in the text, which must not read as id 0.
    EXPECT_FALSE(Inv().HasEventProduct(0));
}

TEST_F(InventoryTest, StartingPointItemsAreTheHeldOnesByDisplayOrder) {
    // Predefined items already exist at 0 here, and a count of 0 keeps them off the list.
    EXPECT_TRUE(Inv().GetStartingPointItemList().empty());
    Inv().AddItem(ITEM_PREDEFINED_ID::T_2X_OBTAIN_START);  // order 3
    Inv().AddItem(ITEM_PREDEFINED_ID::T_USE_RIDE);         // order 3, made earlier by Init
    Inv().AddItem(ITEM_PREDEFINED_ID::II_BOOSTER);         // order 2, not predefined
    // T_MEGA_HEAD_START (order 1) is held at 0 and left out.
    std::vector<int32_t> ids;
    for (const auto& item : Inv().GetStartingPointItemList()) ids.push_back(item->ID());
    // Sorted by display order, with ties kept in the order the items were made, not the order they
    // were added to above. A sort that is not stable could swap the last two.
    EXPECT_EQ(ids, (std::vector<int32_t>{15, 6, 9}));
}

TEST_F(InventoryTest, ScoreMultiplierIsStoredWithoutEvents) {
    Recorder recorder;
    auto token =
        Events().AddListener(InventoryEventType::ADD, ITEM_PREDEFINED_ID::S_MULTIPLY_SCORE, recorder.Listener());
    // Sets the count instead of adding to it: the item starts at 1 and ends at 3, not 4.
    Inv().SetScoreMultiplier(3);
    EXPECT_EQ(Inv().GetItemCount(ITEM_PREDEFINED_ID::S_MULTIPLY_SCORE), 3);
    EXPECT_EQ(OnDisk("ScoreMultiplier"), "3");
    EXPECT_TRUE(recorder.heard.empty());
}

TEST_F(InventoryTest, CountsStopAtTheEndsOfTheirRange) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    Inv().AddItem(kBone1, kMax);
    // Adding 1 to the largest value would overflow a signed integer, which is undefined, so the
    // count stays at the maximum. The coin lines repeat this for an item that saves under its own
    // key.
    Inv().AddItem(kBone1, 1);
    Inv().AddItem(ITEM_PREDEFINED_ID::COIN, kMax);
    Inv().AddItem(ITEM_PREDEFINED_ID::COIN, 1);
    EXPECT_EQ(Inv().GetItemCount(kBone1), kMax);
    EXPECT_EQ(Inv().GetItemCount(ITEM_PREDEFINED_ID::COIN), kMax);
    EXPECT_EQ(OnDisk("Coin"), std::to_string(kMax));
}

}  // namespace
