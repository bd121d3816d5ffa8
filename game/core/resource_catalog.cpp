/*
 * Keeps one catalog per world and forwards each question to the function start-up put in it.
 * Current hands out the live object, and its const methods check that the matching function is set
 * before calling it, so a caller needs no check of its own. No answer is stored between calls.
 */
#include "game/core/resource_catalog.hpp"

#include <utility>

#include "engine/core/world_local.hpp"

namespace game {

namespace {

constinit engine::WorldLocal<ResourceCatalog> s_catalog{};

}  // namespace

// Assigns into the existing object, so a reference taken earlier from Current in the same world
// shows the new contents.
void ResourceCatalog::Install(ResourceCatalog catalog) { *s_catalog = std::move(catalog); }

const ResourceCatalog& ResourceCatalog::Current() { return *s_catalog; }

// Without a function the name is the decimal id, so item 42 gives "42".
std::string ResourceCatalog::ItemName(int32_t itemId) const {
    return itemName ? itemName(itemId) : std::to_string(itemId);
}

std::vector<ResourceCatalog::CostumeModel> ResourceCatalog::Costumes() const {
    return costumes ? costumes() : std::vector<CostumeModel>{};
}

std::optional<std::string> ResourceCatalog::CostumeGameModelFile(int32_t characterId, int32_t costumeId) const {
    return costumeGameModelFile ? costumeGameModelFile(characterId, costumeId) : std::nullopt;
}

std::vector<std::string> ResourceCatalog::CustomerModels() const {
    return customerModels ? customerModels() : std::vector<std::string>{};
}

std::optional<std::string> ResourceCatalog::CustomerModel(int32_t customerId) const {
    return customerModel ? customerModel(customerId) : std::nullopt;
}

std::vector<ResourceCatalog::MaterialModel> ResourceCatalog::Materials() const {
    return materials ? materials() : std::vector<MaterialModel>{};
}

std::vector<ResourceCatalog::VehicleModel> ResourceCatalog::Vehicles() const {
    return vehicles ? vehicles() : std::vector<VehicleModel>{};
}

std::string ResourceCatalog::ToyTemplateName(int32_t toyId) const {
    return toyTemplateName ? toyTemplateName(toyId) : std::string();
}

}  // namespace game
