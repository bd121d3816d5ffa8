#pragma once
// ResourceCatalog: what the model and icon cache and the model preloaders
// need to know of the tables (which costumes, customers, materials,
// vehicles and toys exist, their model names, item names) and the resource
// folders those names live in. The tables sit above this library, so
// start-up fills the catalog with functions that ask the table managers.
//
// The functions are called when the answer is needed (a lobby visit, an
// icon request), never cached here, so the catalog can be installed before
// the tables load and stays right across a soft restart. A function left
// empty answers nothing: an empty list, or none.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct ResourceCatalog {
    // One costume of one character, in table order.
    struct CostumeModel {
        int32_t characterId = 0;
        int32_t costumeId = 0;
        std::string gameModelFile;  // under characterModelPath
    };
    // One row of the hair-material table.
    struct MaterialModel {
        int32_t materialId = 0;
        std::string modelFile;  // under materialModelPath
    };
    // One vehicle (wing) with its option's model names; either may be empty.
    struct VehicleModel {
        int32_t vehicleId = 0;
        std::string uiModelFile;    // under vehicleModelPath
        std::string gameModelFile;  // under vehicleModelPath
    };

    // Model and sprite folders, each ending in '/'.
    std::string characterModelPath;
    std::string customerModelPath;
    std::string materialModelPath;
    std::string vehicleModelPath;
    std::string itemModelPath;
    std::string toyModelPath;
    std::string itemIconPath;
    std::string eventProductIconPath;
    std::string vehicleSkillIconPath;
    std::string vehicleSkillIconMiniPath;

    // The item id's member name, or the id in decimal when it has none.
    std::function<std::string(int32_t itemId)> itemName;
    // Every costume of every character: characters in table order, each
    // character's costumes in order.
    std::function<std::vector<CostumeModel>()> costumes;
    // The game model file of one costume; none when there is no such costume.
    std::function<std::optional<std::string>(int32_t characterId, int32_t costumeId)> costumeGameModelFile;
    // The model name of every customer row in table order (rows may share one).
    std::function<std::vector<std::string>()> customerModels;
    // The model name of one customer kind; none for an id the table lacks.
    std::function<std::optional<std::string>(int32_t customerId)> customerModel;
    // Every hair-material row in table order.
    std::function<std::vector<MaterialModel>()> materials;
    // Every vehicle in table order.
    std::function<std::vector<VehicleModel>()> vehicles;
    // The toy's template name; empty when the toy has no row.
    std::function<std::string(int32_t toyId)> toyTemplateName;

    // The catalog of the current world (a new world starts with an empty one).
    static void Install(ResourceCatalog catalog);
    static const ResourceCatalog& Current();

    // The calls above with their empty answers filled in.
    std::string ItemName(int32_t itemId) const;
    std::vector<CostumeModel> Costumes() const;
    std::optional<std::string> CostumeGameModelFile(int32_t characterId, int32_t costumeId) const;
    std::vector<std::string> CustomerModels() const;
    std::optional<std::string> CustomerModel(int32_t customerId) const;
    std::vector<MaterialModel> Materials() const;
    std::vector<VehicleModel> Vehicles() const;
    std::string ToyTemplateName(int32_t toyId) const;
};

}  // namespace game
