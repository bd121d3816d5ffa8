/*
 * Builds the lobby's inactive models from the current catalog and hands them to ResourceManager.
 * Awake publishes the instance and then runs LoadResources, where the three loaders each walk one
 * catalog list and let MakeModel turn a folder and a file name into a child object. MakeModel
 * gives null on failure and the loaders then store nothing, so a key missing from a map means its
 * model could not be built. Keys already in a map are skipped, so calling LoadResources again adds
 * only what is still missing.
 */
#include "game/core/barber_resource_loader.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/resource/resources.hpp"
#include "engine/scene/instantiate.hpp"
#include "game/core/resource_catalog.hpp"
#include "game/core/resource_name.hpp"

namespace game {

namespace {

void LogMissingTemplate(std::string_view name) {
    const std::string n(name);
    engine::Log::Error(n + "을 찾을수없습니다. Resources에 " + n + "을 넣거나 GoogleDocs를 수정해주세요.");
}

}  // namespace

void BarberResourceLoader::Awake() {
    Instance = this;
    LoadResources();
}

void BarberResourceLoader::LoadResources() {
    LoadCharacter();
    LoadNPC();
    LoadMaterials();
    // Has to come last: the maps are passed on together once all three loaders have filled them.
    ResourceManager::Instance().SetBarberResourceList(m_templateCharacterModelList, m_templateCustomerModelList,
                                                      m_templateMaterialModelList);
}

engine::GameObject* BarberResourceLoader::MakeModel(std::string_view folder, std::string_view name,
                                                    std::string_view what) {
    std::optional<std::string> path = MakeResourcePath(folder, name, what);
    if (!path) return nullptr;
    engine::GameObject* source = engine::Resources::LoadTemplate(*path);
    if (!source) {
        LogMissingTemplate(name);
        return nullptr;
    }
    // Made under this object's transform, so the copy goes away with the loader; switching it off
    // afterwards touches the copy and leaves the template as it was.
    engine::GameObject* model = engine::Instantiate(*source, &transform());
    if (model) model->SetActive(false);
    return model;
}

void BarberResourceLoader::LoadCharacter() {
    const ResourceCatalog& catalog = ResourceCatalog::Current();
    for (const ResourceCatalog::CostumeModel& costume : catalog.Costumes()) {
        const std::string key = ResourceManager::CostumeIDString(costume.characterId, costume.costumeId);
        // A costume listed twice keeps its first model.
        if (m_templateCharacterModelList.Contains(key)) {
            engine::Log::Warning("BarberResourceLoader: costume " + key + " is listed twice; the first model stays");
            continue;
        }
        if (engine::GameObject* model =
                MakeModel(catalog.characterModelPath, costume.gameModelFile, "costume " + key + " model")) {
            m_templateCharacterModelList.Set(key, model);
        }
    }
}

void BarberResourceLoader::LoadNPC() {
    const ResourceCatalog& catalog = ResourceCatalog::Current();
    for (const std::string& name : catalog.CustomerModels()) {
        // A repeat is skipped without a warning, since the name is both key and file and would
        // only build the same model again.
        if (m_templateCustomerModelList.Contains(name)) continue;
        if (engine::GameObject* model = MakeModel(catalog.customerModelPath, name, "customer model")) {
            m_templateCustomerModelList.Set(name, model);
        }
    }
}

void BarberResourceLoader::LoadMaterials() {
    const ResourceCatalog& catalog = ResourceCatalog::Current();
    for (const ResourceCatalog::MaterialModel& material : catalog.Materials()) {
        // Material 7 is stored under "7"; of two rows with one id, the first that yields a model
        // is kept.
        const std::string key = std::to_string(material.materialId);
        if (m_templateMaterialModelList.Contains(key)) continue;
        if (engine::GameObject* model =
                MakeModel(catalog.materialModelPath, material.modelFile, "material " + key + " model")) {
            m_templateMaterialModelList.Set(key, model);
        }
    }
}

}  // namespace game
