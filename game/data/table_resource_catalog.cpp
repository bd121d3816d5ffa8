/*
 * Connects the table managers to the resource catalog and the item icons to the resource manager.
 * Fixed folder paths are copied into the catalog at once, while names, models and costumes are
 * given as lambdas that ask the managers on each call. The lambdas capture nothing, so they hold
 * no table data and see whatever the managers hold at that moment. List answers leave out null
 * entries, and the lookups of a single costume or customer model return nullopt when the manager
 * has no such entry.
 */
#include "game/data/table_resource_catalog.hpp"

#include <string>
#include <utility>
#include <vector>

#include "engine/text/enum_names.hpp"
#include "game/core/resource_catalog.hpp"
#include "game/core/resource_manager.hpp"
#include "game/data/character_data_manager.hpp"
#include "game/data/constants.hpp"
#include "game/data/costume_data_manager.hpp"
#include "game/data/customer_data_manager.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/data/material_data_manager.hpp"
#include "game/data/vehicle_data_manager.hpp"

namespace game {

void InstallTableResourceCatalog() {
    ResourceCatalog c;
    c.characterModelPath = ModelPath::CHARACTER;
    c.customerModelPath = ModelPath::CUSTOMER;
    c.materialModelPath = ModelPath::MATERIAL;
    c.vehicleModelPath = ModelPath::VEHICLE;
    c.itemModelPath = ModelPath::ITEM;
    c.toyModelPath = ModelPath::TOY;
    c.itemIconPath = SpritePath::ITEM_ICON;
    c.eventProductIconPath = SpritePath::EVENT_PRODUCT_ICON;
    c.vehicleSkillIconPath = SpritePath::VEHICLE_SKILL_ICON;
    c.vehicleSkillIconMiniPath = SpritePath::VEHICLE_SKILL_ICON_MINI;

    c.itemName = [](int32_t id) { return engine::EnumName(static_cast<ITEM_PREDEFINED_ID>(id)); };
    // Walks the characters in the order of their array and adds one entry per costume, so a
    // character with three costumes gives three entries with the same character id.
    c.costumes = [] {
        std::vector<ResourceCatalog::CostumeModel> list;
        for (const CharacterData& character : CharacterDataManager::Instance().CharacterDataArray()) {
            const CostumeDataManager::CostumeList* costumes =
                CostumeDataManager::Instance().GetCostumeDataByCharacterID(character.CharacterID);
            // A character may have no costume list; it then adds nothing and the walk goes on.
            if (!costumes) continue;
            for (const auto& costume : *costumes) {
                if (costume)
                    list.push_back({character.CharacterID, costume->CostumeID(), costume->TemplateGameModelFile()});
            }
        }
        return list;
    };
    c.costumeGameModelFile = [](int32_t characterId, int32_t costumeId) -> std::optional<std::string> {
        auto costume = CostumeDataManager::Instance().GetCostumeData(characterId, costumeId);
        if (!costume) return std::nullopt;
        return costume->TemplateGameModelFile();
    };
    // Adds one model name per customer without removing repeats: two customers sharing a model put
    // its name in the list twice.
    c.customerModels = [] {
        std::vector<std::string> models;
        for (const auto& [id, customer] : CustomerDataManager::Instance().GetCustomerDic()) {
            if (customer) models.push_back(customer->model_);
        }
        return models;
    };
    c.customerModel = [](int32_t customerId) -> std::optional<std::string> {
        auto customer = CustomerDataManager::Instance().GetCustomerDataByID(customerId);
        if (!customer) return std::nullopt;
        return customer->model_;
    };
    c.materials = [] {
        std::vector<ResourceCatalog::MaterialModel> list;
        for (const auto& [id, material] : MaterialDataManager::Instance().GetMaterialDic()) {
            if (material) list.push_back({material->id_, material->model_file_name_});
        }
        return list;
    };
    c.vehicles = [] {
        std::vector<ResourceCatalog::VehicleModel> list;
        for (const auto& vehicle : VehicleDataManager::Instance().GetVehicleDataList()) {
            // Both model files come from the option, so a vehicle without one has nothing to list
            // and must be skipped before the calls below.
            if (!vehicle || !vehicle->GetOption()) continue;
            list.push_back({vehicle->ID(), vehicle->GetOption()->TemplateUIModelFile(),
                            vehicle->GetOption()->TemplateGameModelFile()});
        }
        return list;
    };
    c.toyTemplateName = [](int32_t toyId) {
        return ToyDataManager::Instance().GetToyTemplateName(static_cast<ITEM_PREDEFINED_ID>(toyId));
    };
    // Hands the filled catalog over by move, so every field has to be set above this line and c
    // must not be read after it.
    ResourceCatalog::Install(std::move(c));

    // This link runs the other way: the item manager gets its icons from the resource manager,
    // which is looked up at each request rather than now.
    ItemDataManager::Instance().SetIconSource([](int32_t id) { return ResourceManager::Instance().GetIcon(id); });
}

}  // namespace game
