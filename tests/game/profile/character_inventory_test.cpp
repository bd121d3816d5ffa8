/*
 * Checks which characters and costumes a player owns and how a gain travels: into memory, then as
 * JSON under CharacterList, as a task report and as an obtain event. The inventory is built from
 * the saved text on first use, so a test that plants its own text does so before touching
 * Inventory(), or calls DataClear to force a new load. Owned() shows what is in memory, Stored()
 * the preference text and OnDisk() what has been flushed. The hub has to be started before the
 * gains whose reports are checked.
 */
#include "game/profile/character_inventory.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "game/profile/user_task_manager.hpp"
#include "tests/game/core/prefs_fixture.hpp"
#include "tests/game/profile/task_trace.hpp"

namespace {

using game::CharacterInventory;
using game::USERTASK_EVENT_TYPE;
using Obtained = std::tuple<int32_t, int32_t, bool>;

// Compared as exact text, so the key order and the lack of spaces matter as much as the values.
constexpr const char* kDefault = R"({"CharacterList":[{"ID":1,"CostumeList":[0]}]})";

class CharacterInventoryTest : public game_test::PrefsTest {
protected:
    CharacterInventory& Inventory() { return CharacterInventory::Instance(); }
    std::vector<std::string> Reports() const { return m_tasks.Reports(); }
    void StartHub() { m_tasks.StartHub(); }
    game_test::TaskTrace m_tasks;
    // The fallback text tells a missing key apart from one that holds an empty string.
    std::string Stored() { return Prefs().GetString("CharacterList", "<absent>"); }

    // Records every obtain event while the test runs (the hub made first).
    void Listen() {
        StartHub();
        m_token = CharacterInventory::Event_OnObtainCostume->Subscribe(
            [this](int32_t character, int32_t costume, bool reAdd) {
                m_obtained.emplace_back(character, costume, reAdd);
            });
    }
    // The whole collection, character by character, in the order gained.
    std::vector<std::pair<int32_t, std::vector<int32_t>>> Owned() {
        std::vector<std::pair<int32_t, std::vector<int32_t>>> out;
        // The list is dereferenced without a check, which holds because each id comes from the
        // inventory's own list of owned characters.
        for (int32_t id : Inventory().GetCharacterIDList()) out.emplace_back(id, *Inventory().GetCostumeIDList(id));
        return out;
    }

    std::vector<Obtained> m_obtained;
    // Declared after m_obtained and so destroyed first, while the vector the callback writes to
    // still exists.
    engine::Subscription m_token;
};

TEST_F(CharacterInventoryTest, FreshStoreOwnsPelmoWithItsBaseCostume) {
    EXPECT_TRUE(Inventory().HasCostume(CharacterInventory::PELMO_ID, 0));
    EXPECT_TRUE(Inventory().HasCharacter(1));
    EXPECT_FALSE(Inventory().HasCharacter(CharacterInventory::CHOCO_ID));
    EXPECT_FALSE(Inventory().HasCostume(1, 1));
    EXPECT_TRUE(Inventory().IsInitComplete());
    // The first use of the inventory wrote this text, in the store and on disk, although nothing
    // was gained.
    EXPECT_EQ(Stored(), kDefault);
    EXPECT_EQ(OnDisk("CharacterList"), kDefault);
    // A character that is not owned gives no list at all, which differs from an empty one.
    EXPECT_FALSE(Inventory().GetCostumeIDList(0).has_value());
    EXPECT_TRUE(Reports().empty());
}

TEST_F(CharacterInventoryTest, NewCostumeOfAnOwnedCharacterSavesReportsAndFires) {
    Listen();
    // The third argument asks for saving, reporting and firing; the fourth is handed on to
    // listeners as the last value of the event. Character 1 is already owned, so the report is
    // OBTAIN_COSTUME and not OBTAIN_CHARACTER.
    Inventory().AddCostume(1, 2, true, false);
    EXPECT_EQ(Stored(), R"({"CharacterList":[{"ID":1,"CostumeList":[0,2]}]})");
    EXPECT_EQ(OnDisk("CharacterList"), Stored());
    EXPECT_EQ(Reports(), (std::vector<std::string>{"task OBTAIN_COSTUME 0 1"}));
    EXPECT_EQ(m_obtained, (std::vector<Obtained>{{1, 2, false}}));
}

// A costume for a character not yet owned sends OBTAIN_CHARACTER in place of OBTAIN_COSTUME. Its
// count covers costumes: two of character 1, one of character 3 and the new one make 4, while
// there are just three characters.
TEST_F(CharacterInventoryTest, NewCharacterReportsTheCostumeCountAfterTheAdd) {
    Inventory().AddCostume(1, 1, true, false);
    Inventory().AddCostume(3, 0, true, false);
    // The first two gains come before the hub is started, so they are not among the expected
    // reports.
    StartHub();
    Listen();
    Inventory().AddCostume(4, 0, true, true);  // three costumes owned before
    EXPECT_EQ(Reports(), (std::vector<std::string>{"task OBTAIN_CHARACTER 0 4"}));
    EXPECT_EQ(m_obtained, (std::vector<Obtained>{{4, 0, true}}));
    EXPECT_EQ(Stored(), R"({"CharacterList":[{"ID":1,"CostumeList":[0,1]},{"ID":3,"CostumeList":[0]},)"
                        R"({"ID":4,"CostumeList":[0]}]})");
}

// An add is not skipped when the costume is already owned: it saves, reports and fires again,
// while the list itself stays free of duplicates.
TEST_F(CharacterInventoryTest, OwnedCostumeAddedAgainSavesReportsAndFiresAgain) {
    Listen();
    Inventory().AddCostume(1, 2, true, false);
    // Something else overwrote the text: the second add writes it anew.
    Prefs().SetString("CharacterList", "stale");
    Inventory().AddCostume(1, 2, true, false);
    EXPECT_EQ(Stored(), R"({"CharacterList":[{"ID":1,"CostumeList":[0,2]}]})");
    EXPECT_EQ(Reports(), (std::vector<std::string>{"task OBTAIN_COSTUME 0 1", "task OBTAIN_COSTUME 0 1"}));
    EXPECT_EQ(m_obtained, (std::vector<Obtained>{{1, 2, false}, {1, 2, false}}));
    EXPECT_EQ(Inventory().GetCostumeIDList(1), (std::vector<int32_t>{0, 2}));
}

TEST_F(CharacterInventoryTest, AddWithoutAddNewOnlyChangesMemory) {
    Listen();
    // With the third argument false the character and costume appear in memory alone. Character 5
    // also shows that a character can be owned without costume 0.
    Inventory().AddCostume(5, 1, false, false);
    EXPECT_TRUE(Inventory().HasCostume(5, 1));
    EXPECT_EQ(Stored(), kDefault);
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(m_obtained.empty());
}

// Characters keep the order of their first gain. The second costume of 6 joins the existing entry,
// and character 0 comes last because it was gained last, so the ids are not sorted.
TEST_F(CharacterInventoryTest, OwnershipSurvivesARestartInTheOrderGained) {
    Inventory().AddCostume(6, 0, true, false);
    Inventory().AddCostume(1, 3, true, false);
    Inventory().AddCostume(6, 2, true, false);
    Inventory().AddCostume(0, 0, true, false);
    Restart();
    m_tasks.Clear();  // what the first process reported
    EXPECT_EQ(Owned(), (std::vector<std::pair<int32_t, std::vector<int32_t>>>{{1, {0, 3}}, {6, {0, 2}}, {0, {0}}}));
    EXPECT_EQ(
        Stored(),
        R"({"CharacterList":[{"ID":1,"CostumeList":[0,3]},{"ID":6,"CostumeList":[0,2]},{"ID":0,"CostumeList":[0]}]})");
    EXPECT_TRUE(Reports().empty());  // loading reports nothing
}

TEST_F(CharacterInventoryTest, SavedListWithoutPelmoStillOwnsHimUntilTheNextAdd) {
    Prefs().SetString("CharacterList",
                      R"({"CharacterList":[{"ID":3,"CostumeList":[0,0,1]},{"ID":3,"CostumeList":[2]}]})");
    // Character 1 is put in front with costume 0. The two entries for character 3 are merged and
    // the repeated 0 is dropped, so 0,0,1 and 2 become 0,1,2.
    EXPECT_EQ(Owned(), (std::vector<std::pair<int32_t, std::vector<int32_t>>>{{1, {0}}, {3, {0, 1, 2}}}));
    // Loading rewrites nothing; the next gain saves the whole collection.
    EXPECT_EQ(Stored(), R"({"CharacterList":[{"ID":3,"CostumeList":[0,0,1]},{"ID":3,"CostumeList":[2]}]})");
    Inventory().AddCostume(2, 0, true, false);
    EXPECT_EQ(Stored(), R"({"CharacterList":[{"ID":1,"CostumeList":[0]},{"ID":3,"CostumeList":[0,1,2]},)"
                        R"({"ID":2,"CostumeList":[0]}]})");
}

// The text is taken whole or not at all. One wrong type, missing key or number outside the range
// makes the load log an error, start from the default and overwrite the text.
TEST_F(CharacterInventoryTest, TextThatIsNotTheSavedListStartsFromPelmoAndIsRewritten) {
    const char* cases[] = {
        "{",
        "",
        "[]",
        "{}",
        "null",
        R"({"CharacterList":null})",
        R"({"CharacterList":{"ID":3}})",
        R"({"CharacterList":[{"ID":3}]})",
        R"({"CharacterList":[{"CostumeList":[1]}]})",
        R"({"CharacterList":[7]})",
        R"({"CharacterList":[{"ID":"3","CostumeList":[0]}]})",
        R"({"CharacterList":[{"ID":3,"CostumeList":[0.5]}]})",
        R"({"CharacterList":[{"ID":3,"CostumeList":[4294967296]}]})",
        // Half good, half bad: nothing of it is taken.
        R"({"CharacterList":[{"ID":3,"CostumeList":[0]},{"ID":4,"CostumeList":"0"}]})",
    };
    for (const char* text : cases) {
        Prefs().SetString("CharacterList", text);
        // Drops the inventory built in the round before, so that the next use reads the text just
        // planted.
        CharacterInventory::DataClear();
        // Clears the captured log, so that the error found below belongs to this case and not to
        // an earlier one.
        world().Capture()->Clear();
        // This call has to come first, because it triggers the load that rewrites the text and
        // logs the error.
        EXPECT_EQ(Owned(), (std::vector<std::pair<int32_t, std::vector<int32_t>>>{{1, {0}}})) << text;
        EXPECT_EQ(Stored(), kDefault) << text;
        EXPECT_EQ(OnDisk("CharacterList"), kDefault) << text;
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, "preference \"CharacterList\" cannot be read")) << text;
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(CharacterInventoryTest, ColliderTableCoversCharactersZeroToSevenOnly) {
    struct Case {
        int32_t id;
        engine::Vector3 center;
        engine::Vector3 size;
    };
    const Case cases[] = {
        {0, {0, 0.7f, 0}, {1.5f, 1.8f, 1}}, {1, {0, 1, 0}, {1, 1.7f, 1}},       {2, {0, 1, 0}, {1.8f, 1.4f, 1}},
        {3, {0, 0.5f, 0.2f}, {1, 1, 1.6f}}, {4, {0, 1, 0}, {1, 2, 1}},          {5, {0, 0.6f, 0}, {1.2f, 1.2f, 1}},
        {6, {0, 1, 0}, {1.4f, 1.6f, 1}},    {7, {0, 0.6f, 0}, {1.4f, 1.5f, 1}},
    };
    for (const Case& c : cases) {
        std::optional<game::CharacterCollider> collider = Inventory().GetCollider(c.id);
        EXPECT_TRUE(collider.has_value()) << c.id;
        // EXPECT_TRUE does not stop the test, so this keeps the lines below from reading an empty
        // optional.
        if (!collider) continue;
        // Exact float comparison works here because both sides come from the same constants and no
        // arithmetic is done on them.
        EXPECT_EQ(collider->center.x, c.center.x) << c.id;
        EXPECT_EQ(collider->center.y, c.center.y) << c.id;
        EXPECT_EQ(collider->center.z, c.center.z) << c.id;
        EXPECT_EQ(collider->size.x, c.size.x) << c.id;
        EXPECT_EQ(collider->size.y, c.size.y) << c.id;
        EXPECT_EQ(collider->size.z, c.size.z) << c.id;
    }
    // Ids on either side of the table give no collider, so a caller has to handle the empty case.
    EXPECT_FALSE(Inventory().GetCollider(8).has_value());
    EXPECT_FALSE(Inventory().GetCollider(-1).has_value());
}

TEST_F(CharacterInventoryTest, LoseCostumeChangesMemoryOnlyAndNeedsAnOwnedCharacter) {
    Inventory().AddCostume(1, 2, true, false);
    std::vector<std::pair<int32_t, int32_t>> lost;
    engine::Subscription token = CharacterInventory::Event_OnLoseCostume->Subscribe(
        [&lost](int32_t character, int32_t costume) { lost.emplace_back(character, costume); });
    Inventory().LoseCostume(1, 2);
    EXPECT_FALSE(Inventory().HasCostume(1, 2));
    // The saved text still lists costume 2, so a reload before the next saving add would bring it
    // back.
    EXPECT_EQ(Stored(), R"({"CharacterList":[{"ID":1,"CostumeList":[0,2]}]})");
    // Losing from a character that is not owned logs an error and fires nothing, so the list below
    // holds just the first loss.
    Inventory().LoseCostume(4, 0);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "character 4 is not owned"));
    EXPECT_EQ(lost, (std::vector<std::pair<int32_t, int32_t>>{{1, 2}}));
}

TEST_F(CharacterInventoryTest, DataClearDropsListenersAndRebuildsFromTheSavedText) {
    Listen();
    int lostCalls = 0;
    engine::Subscription lostToken =
        CharacterInventory::Event_OnLoseCostume->Subscribe([&lostCalls](int32_t, int32_t) { ++lostCalls; });
    Inventory().AddCostume(2, 0, true, false);
    // The text was saved by the line before, with costume 0 alone for character 2, so costume 1 is
    // missing after the reload.
    Inventory().AddCostume(2, 1, false, false);  // memory only: gone with the drop
    CharacterInventory::DataClear();
    // Checked before Owned(), whose first access creates the inventory again.
    EXPECT_FALSE(CharacterInventory::Exists());
    EXPECT_EQ(Owned(), (std::vector<std::pair<int32_t, std::vector<int32_t>>>{{1, {0}}, {2, {0}}}));
    // This gain and the loss after it happen in the new inventory. The old subscriptions are gone
    // although their tokens are still held, so m_obtained keeps its single entry and lostCalls
    // stays 0.
    Inventory().AddCostume(2, 3, true, false);
    Inventory().LoseCostume(2, 3);
    EXPECT_EQ(m_obtained, (std::vector<Obtained>{{2, 0, false}}));
    EXPECT_EQ(lostCalls, 0);
}

TEST_F(CharacterInventoryTest, GainsWhileTheWriteGateIsClosedReachDiskOnTheFlush) {
    // Builds the inventory while writes are still allowed, so the default text is on disk as the
    // state to compare with. ASSERT is used because the rest means nothing without it.
    ASSERT_TRUE(Inventory().HasCharacter(1));
    ASSERT_EQ(OnDisk("CharacterList"), kDefault);
    Prefs().Inhibit_UpdatePlayerPrefs();
    // The gain saves as usual, but with the gate closed it stops short of the disk.
    Inventory().AddCostume(7, 0, true, false);
    EXPECT_EQ(OnDisk("CharacterList"), kDefault);
    // Opening the gate with true also writes out what was held back, with no further gain needed.
    Prefs().Allow_UpdatePlayerPrefs(true);
    EXPECT_EQ(OnDisk("CharacterList"), R"({"CharacterList":[{"ID":1,"CostumeList":[0]},{"ID":7,"CostumeList":[0]}]})");
}

}  // namespace
