/*
 * Checks the collection of owned vehicles and their option slots, which is held in memory and
 * saved as JSON in the player's store. The collection is built from the saved text on first use
 * after a start or a DataClear(), so a case writes the store, lets the next Inventory() call
 * build, then compares the flags, the saved text and the log. Changes go the other way, from the
 * collection to the store and the disk. The order matters: text written after the build is not
 * read, which some cases use to detect a new save.
 */
#include "game/profile/vehicle_inventory.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/json/variant_dictionary.hpp"
#include "game/core/player_prefs.hpp"
#include "game/data/vehicle_data_manager.hpp"
#include "tests/game/core/prefs_fixture.hpp"

namespace {

using game::VehicleInventory;
using game::VehicleState;

// Serves both as the store key and as the name of the root list inside the JSON text.
constexpr const char* kKey = "VehicleList";
// In each entry optPList holds the owned slots and optAList the slots switched on, one number per
// slot.
constexpr const char* kDefault = R"({"VehicleList":[{"ID":0,"optPList":[1,0,0],"optAList":[1,0,0]}]})";
constexpr const char* kVehicleHeader =
    "VehicleID,Index,TemplateUIModelFile,TemplateGameModelFile,PaymentType,Price,Skills\n";

class VehicleInventoryTest : public game_test::PrefsTest {
protected:
    // Fetched anew on each call, because a DataClear() drops the collection and the next call
    // builds another. A reference kept across a drop would be stale.
    VehicleInventory& Inventory() { return VehicleInventory::Instance(); }
    // Reads the store in memory, where OnDisk() reads what was written out. The fallback text
    // tells a missing key from an empty value.
    std::string Saved() { return Store().GetString(kKey, "<absent>"); }

    // The collection a new process would build from the store as it is now.
    void Rebuild() { VehicleInventory::DataClear(); }

    // Owned ids with their (owned, on) flags per slot, e.g. "0:11,00,00".
    std::string Describe() {
        // Calling this may itself build the collection, with the log lines and the rewriting of
        // the store that go with it. Vehicles come out in list order, not sorted by id.
        std::string out;
        for (const auto& state : Inventory().GetVehicleStateList()) {
            if (!out.empty()) out += " ";
            out += std::to_string(state->VehicleID()) + ":";
            for (int i = 0; i < VehicleState::MAX_OPTION_COUNT; ++i) {
                out += (i ? "," : "") + std::string(state->HasOption(i) ? "1" : "0") +
                       (state->IsOptionActivated(i) ? "1" : "0");
            }
        }
        return out;
    }
};

TEST_F(VehicleInventoryTest, AFreshStoreOwnsVehicleZeroWithOptionZeroAndSavesTheDefault) {
    // This first query builds the collection, so the default is already saved by the time the text
    // is compared.
    EXPECT_TRUE(Inventory().HasVehicle(0));
    EXPECT_FALSE(Inventory().HasVehicle(1));
    EXPECT_EQ(Inventory().GetVehicleState(1), nullptr);
    EXPECT_EQ(Inventory().GetVehicleIDList(), std::vector<int32_t>{0});
    EXPECT_EQ(Describe(), "0:11,00,00");
    EXPECT_EQ(Saved(), kDefault);
    EXPECT_EQ(OnDisk(kKey), kDefault);
    // A missing key is the normal first start and logs no error, whereas an empty saved text
    // counts as broken.
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(VehicleInventoryTest, OwnershipAndOptionsAreWrittenAtOnceAndRebuildAfterARestart) {
    // The second argument asks for saving and announcing; the third is handed on to the listeners
    // as the re-add flag. A new vehicle starts with slot 0 owned and on.
    Inventory().AddVehicle(5, true, false);
    // Buying a slot also switches it on, so slot 2 shows up as 1 in both lists. Slot 1 of vehicle
    // 0 is bought and then switched off: it stays in optPList but leaves optAList, giving
    // 0:11,10,00.
    Inventory().AddVehicleOption(5, 2);
    Inventory().AddVehicleOption(0, 1);
    Inventory().SetVehicleOptionActive(0, 1, false);
    const std::string expected = R"({"VehicleList":[{"ID":0,"optPList":[1,1,0],"optAList":[1,0,0]},)"
                                 R"({"ID":5,"optPList":[1,0,1],"optAList":[1,0,1]}]})";
    EXPECT_EQ(Saved(), expected);
    EXPECT_EQ(OnDisk(kKey), expected);  // no flush needed

    Restart();
    EXPECT_EQ(Inventory().GetVehicleIDList(), (std::vector<int32_t>{0, 5}));
    EXPECT_EQ(Describe(), "0:11,10,00 5:11,00,11");
    std::shared_ptr<VehicleState> zero = Inventory().GetVehicleState(0);
    EXPECT_TRUE(zero->HasOption(1));
    EXPECT_FALSE(zero->IsOptionActivated(1));
    // Loading readable text doesn't alter what is stored.
    EXPECT_EQ(Saved(), expected);
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(VehicleInventoryTest, OptionChangesIgnoreBadIndexesAndVehiclesNotOwnedButSaveAgain) {
    struct Case {
        const char* what;
        void (*change)(VehicleInventory&);
        const char* after;
    };
    // A slot has to be owned before it can be on, so switching on slot 2 of vehicle 0 changes
    // nothing. Slot numbers outside 0 to 2 and vehicles that are not owned are ignored, without
    // adding the vehicle.
    const std::vector<Case> cases = {
        {"option 1 bought", [](VehicleInventory& v) { v.AddVehicleOption(0, 1); }, "0:11,11,00"},
        {"option 0 off", [](VehicleInventory& v) { v.SetVehicleOptionActive(0, 0, false); }, "0:10,00,00"},
        {"option 2 on, not owned", [](VehicleInventory& v) { v.SetVehicleOptionActive(0, 2, true); }, "0:11,00,00"},
        {"index 3", [](VehicleInventory& v) { v.AddVehicleOption(0, 3); }, "0:11,00,00"},
        {"index -1", [](VehicleInventory& v) { v.SetVehicleOptionActive(0, -1, false); }, "0:11,00,00"},
        {"vehicle 9 not owned", [](VehicleInventory& v) { v.AddVehicleOption(9, 1); }, "0:11,00,00"},
        {"vehicle 9 switched", [](VehicleInventory& v) { v.SetVehicleOptionActive(9, 0, false); }, "0:11,00,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The store must be emptied before the rebuild, else the new collection would read the
        // previous case's options.
        Store().DeleteAll();
        Rebuild();
        // Describe() also builds the collection here, before "stale" is written below. Built
        // afterwards, it would take "stale" for a broken list.
        EXPECT_EQ(Describe(), "0:11,00,00");
        // Skips just this case when the starting point is wrong, so the others still run.
        if (Describe() != "0:11,00,00") continue;
        Store().SetString(kKey, "stale");
        c.change(Inventory());
        EXPECT_EQ(Describe(), c.after);
        // The marker is gone even where the change was ignored: each of these calls writes the
        // collection back.
        EXPECT_EQ(Saved(), Inventory().ToJsonText());
        EXPECT_FALSE(Inventory().HasVehicle(9));
    }
}

TEST_F(VehicleInventoryTest, EveryNewHandOutSavesAndAnnouncesOnlyAQuietAddDoesNeither) {
    std::vector<std::pair<int32_t, bool>> obtained;
    // The listener fills a local vector by reference. The vector is declared before the token, so
    // it is destroyed after the subscription has ended.
    engine::Subscription token = VehicleInventory::Event_OnObtainWing->Subscribe(
        [&obtained](int32_t id, bool reAdd) { obtained.emplace_back(id, reAdd); });

    // Builds the collection first; otherwise the marker written next would be read as the saved
    // list.
    ASSERT_TRUE(Inventory().HasVehicle(0));
    Store().SetString(kKey, "stale");
    std::shared_ptr<VehicleState> quiet = Inventory().AddVehicle(6, false, false);
    EXPECT_EQ(Describe(), "0:11,00,00 6:11,00,00");
    EXPECT_TRUE(obtained.empty());
    EXPECT_EQ(Saved(), "stale");

    std::shared_ptr<VehicleState> first = Inventory().AddVehicle(5, true, false);
    std::shared_ptr<VehicleState> second = Inventory().AddVehicle(5, true, true);
    // Handing out an owned vehicle returns the state it already has, and the list gets no second
    // entry.
    EXPECT_EQ(first, second);
    EXPECT_EQ(Inventory().GetVehicleIDList(), (std::vector<int32_t>{0, 6, 5}));
    EXPECT_EQ(obtained, (std::vector<std::pair<int32_t, bool>>{{5, false}, {5, true}}));
    // A save writes the whole collection, so vehicle 6, added quietly before, is now stored too.
    EXPECT_EQ(Saved(), Inventory().ToJsonText());

    // An owned vehicle handed out again keeps its options.
    Inventory().AddVehicleOption(5, 1);
    Inventory().AddVehicle(5, true, false);
    EXPECT_TRUE(Inventory().GetVehicleState(5)->IsOptionActivated(1));

    token.Reset();
    Inventory().AddVehicle(7, true, false);
    // Three announcements were heard, all for vehicle 5: two above and the one after its option
    // was bought. Vehicle 7 came after the token was reset.
    EXPECT_EQ(obtained.size(), 3u);
}

// AddVehicle() has to save before it announces and touch nothing of the collection afterwards,
// because the listener destroys it in the middle of the call. The returned shared_ptr keeps the
// state alive.
TEST_F(VehicleInventoryTest, AListenerMayDropTheCollectionWhileItIsAnnouncing) {
    engine::Subscription token =
        VehicleInventory::Event_OnObtainWing->Subscribe([](int32_t, bool) { VehicleInventory::DataClear(); });
    std::shared_ptr<VehicleState> state = Inventory().AddVehicle(5, true, false);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->VehicleID(), 5);
    token.Reset();
    EXPECT_EQ(Describe(), "0:11,00,00 5:11,00,00");  // rebuilt from what was saved first
}

TEST_F(VehicleInventoryTest, AStateHeldElsewhereOutlivesTheCollection) {
    std::shared_ptr<VehicleState> held = Inventory().AddVehicle(5, true, false);
    VehicleInventory::DataClear();
    // Changes this object alone: the next collection builds its own state for vehicle 5 from the
    // saved text, in which slot 2 is not owned.
    held->AddOption(2);  // the old state, no longer the collection's
    EXPECT_TRUE(held->IsOptionActivated(2));
    EXPECT_NE(Inventory().GetVehicleState(5), held);
    EXPECT_FALSE(Inventory().GetVehicleState(5)->HasOption(2));
}

TEST_F(VehicleInventoryTest, SavedListsSetEachGivenSlotAndOnlyValueOneCounts) {
    const std::string saved = R"({"VehicleList":[)"
                              R"({"ID":0,"optPList":[0,0,0],"optAList":[0,0,0]},)"  // vehicle 0 stays owned, no option
                              R"({"ID":2,"optPList":[0,1],"optAList":[1]},)"  // slot 1 owned but off; slot 2 untouched
                              R"({"ID":3,"optPList":[2,1,1,1],"optAList":[1,1,0,1]},)"
                              R"({"ID":4},)"  // no lists: as when first added
                              R"({"ID":3,"optPList":[1,1,1],"optAList":[1,1,1],"extra":true}]})";
    Store().SetString(kKey, saved);
    // Vehicle 2 starts from 1,0,0 in both lists. Its optPList [0,1] takes slot 0 away and adds
    // slot 1, and its optAList [1] sets slot 0 on, but a slot that is not owned reads as off:
    // 00,10,00. Vehicle 3 appears twice: the first entry loses slot 0, since 2 is not 1, and its
    // fourth numbers are ignored; the second entry then sets all three slots on the same vehicle.
    EXPECT_EQ(Describe(), "0:00,00,00 2:00,10,00 3:11,11,11 4:11,00,00");
    EXPECT_EQ(Saved(), saved);  // readable: left as it is
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(VehicleInventoryTest, ABrokenVehicleListStartsFromTheDefaultAndIsRewritten) {
    // Covers text that doesn't parse, valid JSON of the wrong shape, a missing root list, text
    // after the end and deep nesting. One good vehicle inside is not rescued: the entry with ID 5
    // before "trailing" is lost with the rest.
    const std::vector<std::string> broken = {
        "{",
        "",
        "null",
        "42",
        "[]",
        "VehicleList",
        R"({"VehicleList":{}})",
        R"({"Vehicles":[{"ID":5}]})",
        R"({"VehicleList":[{"ID":5,"optPList":[1,0,0],"optAList":[1,0,0]}]} trailing)",
        std::string(100, '[') + std::string(100, ']'),
    };
    for (const std::string& text : broken) {
        SCOPED_TRACE(text);
        Store().SetString(kKey, text);
        Rebuild();
        // Taken after the rebuild request but before Describe(), which does the actual loading and
        // logging. Lines of earlier cases are still in the log, so the count ties the error to
        // this text.
        const size_t before = ErrorCount();
        EXPECT_EQ(Describe(), "0:11,00,00");
        EXPECT_EQ(Saved(), kDefault);
        EXPECT_GE(ErrorCount(), before + 1);
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, "VehicleList: starting from the default collection"));
    }
}

TEST_F(VehicleInventoryTest, ABrokenVehicleListOnDiskIsReplacedByTheDefaultAfterARestart) {
    Store().SetString(kKey, "{");
    ASSERT_TRUE(Store().Save());
    Restart();
    EXPECT_EQ(Describe(), "0:11,00,00");
    // The default replaces the broken text on disk too, so the copy quoted in the log is what
    // remains of the old value.
    EXPECT_EQ(OnDisk(kKey), kDefault);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "the unreadable text was \"{\""));
}

TEST_F(VehicleInventoryTest, BrokenVehiclesAreLeftOutAndTheRestIsKept) {
    // A broken entry costs only itself. Entries 1 to 5 have a text ID, no ID, a bare number, a
    // boolean in a slot list, and an ID beyond the int32_t limit of 2147483647.
    Store().SetString(kKey, R"({"VehicleList":[{"ID":4,"optPList":[1,1,0],"optAList":[1,0,0]},)"
                            R"({"ID":"x"},{"optPList":[1]},7,{"ID":5,"optPList":[true]},)"
                            R"({"ID":9999999999},{"ID":6,"optPList":[1,0,1],"optAList":[1,0,1]}]})");
    // Vehicle 0 is missing from the saved list, yet comes first with slot 0 on: it is owned in any
    // case.
    EXPECT_EQ(Describe(), "0:11,00,00 4:11,10,00 6:11,00,11");
    // Unlike a readable list, a repaired one is written back, so the next start doesn't meet the
    // same errors.
    EXPECT_EQ(Saved(), Inventory().ToJsonText());
    for (const char* where :
         {"VehicleList[1]", "VehicleList[2]", "VehicleList[3]", "VehicleList[4]", "VehicleList[5]"}) {
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, where)) << where;
    }
    EXPECT_FALSE(LogContains(engine::LogLevel::Error, "VehicleList[0]"));
    EXPECT_FALSE(LogContains(engine::LogLevel::Error, "VehicleList[6]"));
}

TEST_F(VehicleInventoryTest, AStateFindsItsVehicleDataWhenTheTableHasItAndNoSkillIsSwitchedOn) {
    std::shared_ptr<VehicleState> five = Inventory().AddVehicle(5, true, false);
    // A failed lookup is not remembered: the same state finds its data once the table is filled
    // below. Until then the model file names are empty strings.
    EXPECT_EQ(five->Data(), nullptr);
    EXPECT_TRUE(five->ActiveSkillList().empty());
    EXPECT_EQ(five->TemplateGameModelFile(), "");

    game::VehicleDataManager::Instance().SetData(std::string(kVehicleHeader) +
                                                 "5,0,wing_ui,wing_game,COIN,100,SuperJump\n");
    ASSERT_NE(five->Data(), nullptr);
    EXPECT_EQ(five->Data()->ID(), 5);
    // Stays empty although the row names a skill and slot 0 is on.
    EXPECT_TRUE(five->ActiveSkillList().empty());
    EXPECT_EQ(five->TemplateUIModelFile(), "wing_ui");
    EXPECT_EQ(five->TemplateGameModelFile(), "wing_game");

    // Kept once found, also when the table is emptied.
    game::VehicleDataManager::Instance().DataClear();
    EXPECT_NE(five->Data(), nullptr);
    // Vehicle 0 never had a row in the table, so there is nothing for it to keep.
    EXPECT_EQ(Inventory().GetVehicleState(0)->Data(), nullptr);
}

// The soft restart keeps this collection, so a cloud load must replace what
// it holds: else its next change writes the pre-load vehicles back.
TEST_F(VehicleInventoryTest, ACloudLoadReplacesTheHeldCollectionSoItsNextChangeKeepsTheLoadedVehicles) {
    Inventory().AddVehicle(3, true, false);
    engine::VariantDictionary loaded;
    // The loaded text leaves out vehicle 3, which the live collection holds at this point, and
    // brings in vehicle 7.
    loaded.Set(kKey, R"({"VehicleList":[{"ID":0,"optPList":[1,0,0],"optAList":[1,0,0]},)"
                     R"({"ID":7,"optPList":[1,1,0],"optAList":[1,0,0]}]})");
    game::PlayerPrefsManager::Instance().ApplyCloudData(loaded);
    EXPECT_EQ(Describe(), "0:11,00,00 7:11,10,00");

    // The save after this change shows which collection is live: vehicle 7 gains slot 2 in both
    // lists, its slot 1 stays owned but off, and vehicle 3 does not come back.
    Inventory().AddVehicleOption(7, 2);
    EXPECT_EQ(Saved(), R"({"VehicleList":[{"ID":0,"optPList":[1,0,0],"optAList":[1,0,0]},)"
                       R"({"ID":7,"optPList":[1,1,1],"optAList":[1,0,1]}]})");
    EXPECT_EQ(ErrorCount(), 0u);
}

}  // namespace
