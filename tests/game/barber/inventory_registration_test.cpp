/*
 * Checks that the profile side reaches the barber collections through the registered
 * barber_inventories functions, without naming the collection classes. The tests change a
 * collection or its saved text directly, call the interface or MyInfo::DataClear(), and then look
 * at the collection itself. Exists() tells whether one is alive without building it, so it has to
 * be asked before Instance(), which builds one.
 */
#include "game/barber/inventory_registration.hpp"

#include <gtest/gtest.h>

#include "game/barber/book/illustrated_book_inventory.hpp"
#include "game/barber/interior/interior_inventory.hpp"
#include "game/profile/barber_inventories.hpp"
#include "game/profile/my_info.hpp"
#include "tests/game/barber/barber_prefs_fixture.hpp"

namespace {

using game::IllustratedBookInventory;
using game::InteriorInventory;

class InventoryRegistrationTest : public game_test::BarberPrefsTest {
protected:
    void SetUp() override {
        BarberPrefsTest::SetUp();
        game::RegisterBarberInventories();
    }
    void TearDown() override {
        game::SetBarberInventories({});
        BarberPrefsTest::TearDown();
    }
};

TEST_F(InventoryRegistrationTest, TheProfileCountsOwnedDesignsThroughTheInterface) {
    EXPECT_EQ(game::barber_inventories::GetHasInteriorCount(), 3);  // built on first use
    InteriorInventory::Instance().AddSkin(0, 1, true, false);
    EXPECT_EQ(game::barber_inventories::GetHasInteriorCount(), 4);
}

TEST_F(InventoryRegistrationTest, MyInfoDataClearMakesTheInteriorsReloadFromTheSavedText) {
    InteriorInventory::Instance().AddSkin(7, 1, true, false);
    // Overwrites the text under a living collection that owns design 1 of product 7, so the two
    // sources disagree and only a real reload can give the answers below.
    Store().SetString("InteriorList", R"({"InteriorList":[{"ProductID":3,"SkinList":[6]}]})");

    game::MyInfo::DataClear();
    // Shows that the clear drops the collection and does not rebuild it; the next Instance() call
    // does that.
    EXPECT_FALSE(InteriorInventory::Exists());
    EXPECT_TRUE(InteriorInventory::Instance().HasSkin(3, 6));
    EXPECT_FALSE(InteriorInventory::Instance().HasSkin(7, 1));
}

TEST_F(InventoryRegistrationTest, TheClearsBuildACollectionNeverUsedBeforeDroppingIt) {
    game::barber_inventories::ClearInteriorInventory();
    game::barber_inventories::ClearIllustratedBookInventory();
    EXPECT_FALSE(InteriorInventory::Exists());
    EXPECT_FALSE(IllustratedBookInventory::Exists());
    // Both were built once on the way: their defaults are in the store.
    EXPECT_NE(Saved("InteriorList"), "<absent>");
    EXPECT_EQ(Saved("CollectedCustomer"), R"({"CollectedIllustratedBook":[]})");
}

TEST_F(InventoryRegistrationTest, TheBookClearMakesItReloadFromTheSavedText) {
    IllustratedBookInventory::Instance().Add(3);
    Store().SetString("CollectedCustomer", R"({"CollectedIllustratedBook":[{"id_":4,"is_completed_":true}]})");
    game::barber_inventories::ClearIllustratedBookInventory();
    EXPECT_TRUE(IllustratedBookInventory::Instance().is_colleceted(4));
    EXPECT_FALSE(IllustratedBookInventory::Instance().is_colleceted(3));
}

TEST_F(InventoryRegistrationTest, WithNothingRegisteredTheCountIsZeroAndTheClearsDoNothing) {
    game::SetBarberInventories({});
    // Built by hand so that a count of 0 cannot come from an empty collection, and so the clear
    // below has something it could wrongly drop.
    InteriorInventory::Instance();
    EXPECT_EQ(game::barber_inventories::GetHasInteriorCount(), 0);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "no interior inventory is registered"));
    game::MyInfo::DataClear();
    game::barber_inventories::ClearIllustratedBookInventory();
    // MyInfo::DataClear() goes through the registered functions, so with none registered the
    // collection stays alive.
    EXPECT_TRUE(InteriorInventory::Exists());
}

}  // namespace
