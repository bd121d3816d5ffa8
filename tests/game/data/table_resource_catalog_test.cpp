// The catalog filled from the shipped tables: every model and icon the
// tables name can be found among the resources.
#include "game/data/table_resource_catalog.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/resource/resources.hpp"
#include "game/core/resource_catalog.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/data/load_data.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

// Loads the shipped tables, installs the catalog built on them and asks the resources whether each
// listed model exists. The order matters to the test: the load has to finish first, then the
// catalog is installed, and Current() is read after that. The expected counts are fixed numbers,
// so adding or removing a costume, customer model or material means changing them here.
class TableResourceCatalogTest : public testing_support::WorldTest {
protected:
    void LoadShippedTables() {
        engine::Resources::SetContentRoot(PELMO_CONTENT_DIR);
        auto* loader = engine::GameObject::Create("LoadData")->AddComponent<game::LoadData>();
        bool finished = false;
        loader->StartLoadData(game::LoadData::ON_FINISH_LOADDATA::Free([&finished] { finished = true; }));
        // Stops as soon as the callback has run and gives up after ten frames, so a load that does
        // not complete fails the test instead of hanging it.
        for (int i = 0; i < 10 && !finished; ++i) Step();
        ASSERT_TRUE(finished);
    }
};

TEST_F(TableResourceCatalogTest, EveryModelAndIconTheTablesNameIsAResource) {
    LoadShippedTables();
    game::InstallTableResourceCatalog();
    const game::ResourceCatalog& catalog = game::ResourceCatalog::Current();

    const auto costumes = catalog.Costumes();
    EXPECT_EQ(costumes.size(), 18u);
    for (const auto& costume : costumes) {
        // The table holds just the file name; the catalog's folder is put in front to form the
        // resource path.
        EXPECT_TRUE(engine::Resources::Exists(catalog.characterModelPath + costume.gameModelFile))
            << costume.gameModelFile;
    }
    const auto customers = catalog.CustomerModels();
    EXPECT_EQ(customers.size(), 11u);
    for (const std::string& model : customers) {
        EXPECT_TRUE(engine::Resources::Exists(catalog.customerModelPath + model)) << model;
    }
    const auto materials = catalog.Materials();
    EXPECT_EQ(materials.size(), 31u);
    for (const auto& material : materials) {
        EXPECT_TRUE(engine::Resources::Exists(catalog.materialModelPath + material.modelFile)) << material.modelFile;
    }
    EXPECT_TRUE(catalog.Vehicles().empty()) << "the vehicle table has no load entry";
    // The pair (1, 0) must lead to the third entry of the list, which ties the lookup to the list
    // order.
    EXPECT_EQ(catalog.CostumeGameModelFile(1, 0), costumes[2].gameModelFile);
    // An unknown customer id gives an empty optional, not an empty name.
    EXPECT_EQ(catalog.CustomerModel(424242), std::nullopt);

    // Item icons come through the cache once the catalog is in.
    auto coin = game::ItemDataManager::Instance().GetById(game::ITEM_PREDEFINED_ID::COIN);
    ASSERT_NE(coin, nullptr);
    EXPECT_NE(coin->IconSprite(), nullptr);
}

}  // namespace
