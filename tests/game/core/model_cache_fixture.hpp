/*
 * Gives model and icon tests a self-contained world: a generated manifest in a temporary folder
 * serves as the content root, and an installed catalog answers lookups from the fixture's own
 * vectors. Setup writes the content first and then installs the catalog. The catalog's functions
 * read the vectors when they are called, so a test can fill or change the tables after setup. A
 * model resolves only if its table row and its manifest entry agree on the name.
 */
#pragma once
// A world over a small content folder of its own (icons, character,
// customer, hair, wing, item and effect models) and a resource catalog
// whose tables are plain lists the test edits.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/resource/resources.hpp"
#include "game/core/resource_catalog.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/world_fixture.hpp"

namespace game_test {

class ModelCacheTest : public testing_support::WorldTest {
protected:
    using Catalog = game::ResourceCatalog;

    void SetUp() override {
        WorldTest::SetUp();
        WriteContent({"Sprite/ItemIcon/COIN", "Sprite/ItemIcon/777", "Sprite/EventProductIcon/pkg_01",
                      "Sprite/VehicleSkill/Glide", "Sprite/VehicleSkill/Mini/Glide"});
        InstallCatalog();
    }

    // The manifest: these sprites and every model of kModels.
    void WriteContent(const std::vector<std::string>& sprites) {
        // Entries are joined as JSON text, with the separator put before each one except the first
        // so that no trailing comma is left. Paths go in unescaped, so they must not contain
        // quotes or backslashes.
        std::string entries;
        auto add = [&entries](const std::string& path, const char* entry) {
            if (!entries.empty()) entries += ",\n";
            entries += "\"" + path + "\": " + entry;
        };
        for (const std::string& s : sprites) add(s, R"({ "kind": "sprite", "width": 64, "height": 64 })");
        for (const char* m : kModels) add(m, R"({ "kind": "model" })");
        // The manifest has to be on disk before the content root points to its folder.
        m_content.Write("manifest.json", "{ \"resources\": {\n" + entries + "\n} }");
        engine::Resources::SetContentRoot(m_content.Path());
    }

    void InstallCatalog() {
        Catalog c;
        // Each prefix ends in a slash because names are appended directly: "Sprite/ItemIcon/" and
        // the name of item 777, which is just "777", give the manifest's "Sprite/ItemIcon/777".
        c.characterModelPath = "ArtResources/Prefabs/Character/";
        c.customerModelPath = "ArtResources/Prefabs/Customer/";
        c.materialModelPath = "ArtResources/Prefabs/Hair/";
        c.vehicleModelPath = "ArtResources/Prefabs/Wing/";
        c.itemModelPath = "ArtResources/Prefabs/Item/";
        c.toyModelPath = "ArtResources/Prefabs/Toy/";
        c.itemIconPath = "Sprite/ItemIcon/";
        c.eventProductIconPath = "Sprite/EventProductIcon/";
        c.vehicleSkillIconPath = "Sprite/VehicleSkill/";
        c.vehicleSkillIconMiniPath = "Sprite/VehicleSkill/Mini/";
        // Item 1 is a member ("COIN"); every other id has no name.
        c.itemName = [](int32_t id) { return id == 1 ? std::string("COIN") : std::to_string(id); };
        // Returns a copy of the table as it stands at the call. Capturing this ties the catalog's
        // functions to the fixture's lifetime.
        c.costumes = [this] { return costumes; };
        // Both ids must match, and the first matching row wins if a test adds duplicates. No row
        // gives nullopt, which differs from a row that holds an empty name.
        c.costumeGameModelFile = [this](int32_t character, int32_t costume) -> std::optional<std::string> {
            for (const auto& row : costumes) {
                if (row.characterId == character && row.costumeId == costume) return row.gameModelFile;
            }
            return std::nullopt;
        };
        // Keeps row order and repeats, so two customers sharing a model list its name twice.
        c.customerModels = [this] {
            std::vector<std::string> names;
            for (const auto& [id, model] : customers) names.push_back(model);
            return names;
        };
        c.customerModel = [this](int32_t id) -> std::optional<std::string> {
            for (const auto& [rowId, model] : customers) {
                if (rowId == id) return model;
            }
            return std::nullopt;
        };
        c.materials = [this] { return materials; };
        c.vehicles = [this] { return vehicles; };
        // No toy table: toys stay unloaded, as in the shipped game.
        Catalog::Install(std::move(c));
    }

    // A name used in a table needs its full path here to be found; one left out acts as a missing
    // model. The two effect entries match none of the catalog's prefixes.
    static constexpr const char* kModels[] = {
        "ArtResources/Prefabs/Character/pelmo_00", "ArtResources/Prefabs/Character/pelmo_01",
        "ArtResources/Prefabs/Character/cc_00",    "ArtResources/Prefabs/Customer/cup_a",
        "ArtResources/Prefabs/Customer/cup_b",     "ArtResources/Prefabs/Hair/hair_5",
        "ArtResources/Prefabs/Hair/hair_47",       "ArtResources/Prefabs/Wing/wing_ui",
        "ArtResources/Prefabs/Wing/wing_game",     "ArtResources/Prefabs/Item/COIN",
        "ArtResources/Prefabs/Effect/FX_Coin",     "ArtResources/Prefabs/Effect/FX_levelup",
    };

    // The tables start empty, so a test sees only the rows it adds.
    std::vector<Catalog::CostumeModel> costumes;
    std::vector<std::pair<int32_t, std::string>> customers;  // (customer id, model name)
    std::vector<Catalog::MaterialModel> materials;
    std::vector<Catalog::VehicleModel> vehicles;

    testing_support::TempDir m_content{"pelmo-models"};
};

}  // namespace game_test
