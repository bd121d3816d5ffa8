/*
 * Hands out icons and models to the rest of the game. Icons are loaded on first request and cached
 * by id, while models are lent from lists keyed by text and parked under a hidden parent when
 * given back. Vehicle and toy lists arrive when the preload started by StartPreloading completes;
 * character, customer and hair-material lists arrive through SetBarberResourceList. Until its list
 * is set, an acquire finds no model and returns null. The copy and item calls make new objects
 * instead, which this class does not track.
 */
#include "game/core/resource_manager.hpp"

#include <utility>

#include "engine/anim/animator.hpp"
#include "engine/anim/animator_controller.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/math/vector.hpp"
#include "engine/routine/routine.hpp"
#include "engine/scene/instantiate.hpp"
#include "game/core/barber_resource_loader.hpp"
#include "game/core/resource_catalog.hpp"
#include "game/core/resource_name.hpp"
#include "game/core/resource_pre_loader.hpp"

namespace game {

namespace {

// Points handed to LookAt, not angles: a model at the world origin turned to kFront looks along
// +Z, and one turned to kBack along -Z.
const engine::Vector3 kFront{0.0f, 0.0f, 1.0f};
const engine::Vector3 kBack{0.0f, 0.0f, -1.0f};

void ResetLocal(engine::Transform& t) {
    t.SetLocalScale(engine::Vector3::One());
    t.SetLocalPosition(engine::Vector3::Zero());
}

void ResetIdentity(engine::GameObject& model) {
    engine::Transform& t = model.transform();
    ResetLocal(t);
    t.SetLocalRotation(engine::Quaternion::Identity());
}

// The position is reset before the turn because LookAt aims from where the model stands; the other
// way round, the rotation would be computed from the previous borrower's position.
void ResetFacing(engine::GameObject& model, const engine::Vector3& worldPoint) {
    engine::Transform& t = model.transform();
    ResetLocal(t);
    t.LookAt(worldPoint);
}

// Gives null both for an absent key and for an entry whose object is gone. CopyDecoModel searches
// its map directly because it reports the two cases differently.
engine::GameObject* Lookup(const ResourceManager::ModelMap& map, std::string_view key) {
    const engine::Ref<engine::GameObject>* found = map.Find(key);
    return found ? found->Get() : nullptr;
}

}  // namespace

// The separator keeps pairs apart: character 1 with costume 23 gives "1_23", character 12 with
// costume 3 gives "12_3". The maps passed to SetBarberResourceList must use this same form for
// characters, or the lookups miss.
std::string ResourceManager::CostumeIDString(int32_t characterId, int32_t costumeId) {
    return std::to_string(characterId) + "_" + std::to_string(costumeId);
}

// --- icons -----------------------------------------------------------------

ResourceManager::SpritePtr ResourceManager::LoadIcon(std::string_view folder, std::string_view name,
                                                     std::string_view what) {
    std::optional<std::string> path = MakeResourcePath(folder, name, what);
    if (!path) return nullptr;
    SpritePtr sprite = engine::Resources::LoadSprite(*path);
    // The insert succeeds only the first time a path is missing, so an icon requested repeatedly
    // is looked for each time but warned about once.
    if (!sprite && m_reportedMissingIcons.insert(*path).second) {
        engine::Log::Warning("ResourceManager: no icon \"" + *path + "\"; asked for again next time");
    }
    return sprite;
}

ResourceManager::SpritePtr ResourceManager::GetIcon(int32_t itemId) {
    // Only loaded sprites are ever stored, so a hit is never null and a failed load is tried again
    // on the next request.
    if (const SpritePtr* cached = m_loadedItemIconList.Find(itemId)) return *cached;
    const ResourceCatalog& catalog = ResourceCatalog::Current();
    SpritePtr sprite = LoadIcon(catalog.itemIconPath, catalog.ItemName(itemId), "item icon " + std::to_string(itemId));
    if (sprite) m_loadedItemIconList.Set(itemId, sprite);
    return sprite;
}

// A product that is not a set shows its item's icon and shares the item cache. Set products have
// their own cache because the two id ranges may overlap: item 7 and set product 7 must not return
// each other's sprite.
ResourceManager::SpritePtr ResourceManager::GetIcon(const ProductIcon& product) {
    if (!product.isSetProduct) return GetIcon(product.itemId);
    if (const SpritePtr* cached = m_loadedSetProductIconList.Find(product.productId)) return *cached;
    SpritePtr sprite = LoadIcon(ResourceCatalog::Current().eventProductIconPath, product.iconFileName,
                                "product " + std::to_string(product.productId) + " icon");
    if (sprite) m_loadedSetProductIconList.Set(product.productId, sprite);
    return sprite;
}

ResourceManager::SpritePtr ResourceManager::GetSkillIcon(bool mini, int32_t key, std::string_view name) {
    // The same key has a full and a mini sprite, hence two caches. The name is not part of the
    // key: once a sprite is cached, later calls with that key return it whatever name they pass.
    auto& cache = mini ? m_loadedVehicleSkillMiniIconList : m_loadedVehicleSkillIconList;
    if (const SpritePtr* cached = cache.Find(key)) return *cached;
    const ResourceCatalog& catalog = ResourceCatalog::Current();
    SpritePtr sprite =
        LoadIcon(mini ? catalog.vehicleSkillIconMiniPath : catalog.vehicleSkillIconPath, name, "vehicle skill icon");
    if (sprite) cache.Set(key, sprite);
    return sprite;
}

// --- borrowed models -------------------------------------------------------

engine::Transform* ResourceManager::ParkingParent(bool preferBarberLoader) const {
    // The barber loader is used only while one exists; otherwise parking falls back to the hidden
    // container given to StartPreloading. The result is null when neither is there.
    if (preferBarberLoader) {
        if (BarberResourceLoader* loader = BarberResourceLoader::Instance.Get()) return &loader->transform();
    }
    engine::GameObject* hidden = m_hiddenObjectContainer.Get();
    return hidden ? &hidden->transform() : nullptr;
}

void ResourceManager::Park(engine::GameObject& model, bool preferBarberLoader) {
    // Turned first, then put at the parking spot, as a release always did.
    model.transform().LookAt(kFront);
    ResetLocal(model.transform());
    engine::Transform* parent = ParkingParent(preferBarberLoader);
    if (!parent) {
        engine::Log::Warning("ResourceManager: no hidden parent to park \"" + model.Name() +
                             "\" under; it stays in the current scene");
    }
    // Runs even with a null parent: the model still leaves its borrower's hierarchy and is
    // switched off, so a missing parking place does not leave it visible.
    model.transform().SetParent(parent, false);
    model.SetActive(false);
}

// Lends the listed object itself, not a copy, so two acquires of one costume return the same
// model. It is not switched on here although parking switched it off; the borrower does that. The
// event is raised even when nothing was found, so listeners must accept a null model.
engine::GameObject* ResourceManager::AcquireUICharacterModel(const engine::Object* requester, int32_t characterId,
                                                             int32_t costumeId) {
    engine::GameObject* model = Lookup(m_uiCharacterModelList, CostumeIDString(characterId, costumeId));
    if (model) ResetFacing(*model, kFront);
    OnCharacterModelAcquired.Raise(requester, model);
    return model;
}

engine::GameObject* ResourceManager::AcquireGameCharacterModel(const engine::Object* requester, int32_t characterId,
                                                               int32_t costumeId) {
    engine::GameObject* model = Lookup(m_gameCharacterModelList, CostumeIDString(characterId, costumeId));
    // In-game characters get a plain identity rotation relative to their parent, while the UI ones
    // are turned towards a world point.
    if (model) ResetIdentity(*model);
    OnCharacterModelAcquired.Raise(requester, model);
    return model;
}

void ResourceManager::ReleaseCharacterModel(const engine::Object* requester, engine::GameObject* model) {
    if (!model) {
        engine::Log::Warning("ResourceManager: ReleaseCharacterModel without a model");
        return;
    }
    // Parked before the event, so listeners see the model already inactive and under its hidden
    // parent. A null model returns earlier and raises nothing.
    Park(*model, true);
    OnCharacterModelReleased.Raise(requester, model);
}

// Unlike the other acquires, this one neither resets the pose nor raises an event. The model comes
// with the transform it had in the list or was given by its last parking.
engine::GameObject* ResourceManager::AcquireDecoModel(std::string_view materialId) {
    engine::GameObject* model = Lookup(m_gameMaterialModelList, materialId);
    if (!model) engine::Log::Error("ResourceManager: no hair-material model for id " + std::string(materialId));
    return model;
}

void ResourceManager::ReleaseDecoModel(engine::GameObject* model) {
    if (!model) {
        engine::Log::Warning("ResourceManager: ReleaseDecoModel without a model");
        return;
    }
    Park(*model, true);
}

// The option index does not affect the choice: the key is the vehicle id alone, so vehicle 5 is
// looked up as "5" for any option. The UI model faces kBack and the game model kFront.
engine::GameObject* ResourceManager::AcquireUIVehicleModel(const engine::Object* requester, int32_t vehicleId,
                                                           int32_t /*optionIndex*/) {
    engine::GameObject* model = Lookup(m_uiVehicleModelList, std::to_string(vehicleId));
    if (model) ResetFacing(*model, kBack);
    OnVehicleModelAcquired.Raise(requester, model);
    return model;
}

engine::GameObject* ResourceManager::AcquireGameVehicleModel(const engine::Object* requester, int32_t vehicleId,
                                                             int32_t /*optionIndex*/) {
    engine::GameObject* model = Lookup(m_gameVehicleModelList, std::to_string(vehicleId));
    if (model) ResetFacing(*model, kFront);
    OnVehicleModelAcquired.Raise(requester, model);
    return model;
}

void ResourceManager::ReleaseVehicleModel(const engine::Object* requester, engine::GameObject* model) {
    if (!model) {
        engine::Log::Warning("ResourceManager: ReleaseVehicleModel without a model");
        return;
    }
    // Vehicles and toys skip the barber loader and go straight to the container the preloader was
    // given; characters and hair materials prefer the loader.
    Park(*model, false);
    OnVehicleModelReleased.Raise(requester, model);
}

engine::GameObject* ResourceManager::AcquireGameToyModel(const engine::Object* requester, int32_t toyId) {
    // The key is the template name rather than the toy id, so toys that share a template also
    // share one model object.
    engine::GameObject* model = Lookup(m_gameToyModelList, ResourceCatalog::Current().ToyTemplateName(toyId));
    if (model) ResetFacing(*model, kFront);
    OnToyModelAcquired.Raise(requester, model);
    return model;
}

void ResourceManager::ReleaseToyModel(const engine::Object* requester, engine::GameObject* model) {
    if (!model) {
        engine::Log::Warning("ResourceManager: ReleaseToyModel without a model");
        return;
    }
    Park(*model, false);
    OnToyModelReleased.Raise(requester, model);
}

// --- copies ----------------------------------------------------------------

engine::GameObject* ResourceManager::CopyGameCharacterModel(int32_t characterId, int32_t costumeId) {
    // Loads the template by path instead of using the lent lists, so it works before
    // SetBarberResourceList and leaves the lent model untouched. Disposing of the copy is up to
    // the caller.
    const ResourceCatalog& catalog = ResourceCatalog::Current();
    const std::string key = CostumeIDString(characterId, costumeId);
    std::optional<std::string> file = catalog.CostumeGameModelFile(characterId, costumeId);
    if (!file) {
        engine::Log::Error("CopyGameCharacterModel: no costume " + key);
        return nullptr;
    }
    std::optional<std::string> path = MakeResourcePath(catalog.characterModelPath, *file, "costume " + key + " model");
    if (!path) return nullptr;
    engine::GameObject* source = engine::Resources::LoadTemplate(*path);
    if (!source) {
        engine::Log::Error("CopyGameCharacterModel: no model \"" + *path + "\"");
        return nullptr;
    }
    engine::GameObject* copy = engine::Instantiate(*source);
    if (!copy) return nullptr;
    ResetIdentity(*copy);
    // The stand-in models carry a shape only; the animations are the same for every character.
    // Without the controller (logged by the load) the model plays nothing, as before.
    if (!copy->GetComponentInChildren<engine::Animator>(true)) {
        if (auto controller = engine::LoadAnimatorController(kCharacterAnimatorPath)) {
            copy->AddComponent<engine::Animator>()->SetController(std::move(controller));
        }
    }
    return copy;
}

// Copies from the customer list, so it fails until SetBarberResourceList has filled it. An unknown
// customer, a missing model and a failed copy all end in the same error and a null result.
engine::GameObject* ResourceManager::CopyGameGuestModel(const engine::Object* /*requester*/, int32_t customerId) {
    std::optional<std::string> modelName = ResourceCatalog::Current().CustomerModel(customerId);
    engine::GameObject* source = modelName ? Lookup(m_gameCustomerModelList, *modelName) : nullptr;
    engine::GameObject* copy = source ? engine::Instantiate(*source) : nullptr;
    if (!copy) {
        engine::Log::Error("CopyGuestModel Failed");
        return nullptr;
    }
    ResetFacing(*copy, kFront);
    return copy;
}

engine::GameObject* ResourceManager::CopyDecoModel(std::string_view materialId) {
    const engine::Ref<engine::GameObject>* entry = m_gameMaterialModelList.Find(materialId);
    if (!entry) {
        engine::Log::Error("material_model Failed id : " + std::string(materialId));
        return nullptr;
    }
    // The id is known from here on; a null source means the listed object is gone, which gets the
    // second message together with a failed copy.
    engine::GameObject* source = entry->Get();
    engine::GameObject* copy = source ? engine::Instantiate(*source) : nullptr;
    if (!copy) {
        engine::Log::Error("material_model Failed");
        return nullptr;
    }
    ResetFacing(*copy, kFront);
    return copy;
}

// Makes a fresh copy on each call, to be given back through ReleaseItemModel. A missing model is
// only a warning and gives null.
engine::GameObject* ResourceManager::LoadItemModel(int32_t itemId) {
    const ResourceCatalog& catalog = ResourceCatalog::Current();
    std::optional<std::string> path =
        MakeResourcePath(catalog.itemModelPath, catalog.ItemName(itemId), "item " + std::to_string(itemId) + " model");
    if (!path) return nullptr;
    engine::GameObject* source = engine::Resources::LoadTemplate(*path);
    if (!source) {
        engine::Log::Warning("LoadItemModel: no model \"" + *path + "\"");
        return nullptr;
    }
    return engine::Instantiate(*source);
}

void ResourceManager::ReleaseItemModel(engine::GameObject* model) {
    // Destroyed rather than parked, since no list holds item models and a parked one would never
    // be lent again. The unload below runs even for a null model.
    if (model) engine::Destroy(model);
    engine::Resources::UnloadUnusedAssets();
}

// --- preloading ------------------------------------------------------------

void ResourceManager::StartPreloading(engine::Callback<> onFinish, engine::GameObject* hiddenParent) {
    // Stored before anything starts, because the branch without a preloader completes at once:
    // onFinish can then run before this call returns.
    m_fnOnFinishPreload = std::move(onFinish);
    m_hiddenObjectContainer = hiddenParent;
    if (!hiddenParent) engine::Log::Warning("ResourceManager: preloading without a hidden parent");

    ResourcePreLoader* preloader = ResourcePreLoader::Instance.Get();
    if (!preloader) {
        engine::Log::Error("ResourceManager: no model preloader in the scene; no vehicle models are made");
        m_preloadCompleteSubscription.Reset();
        // Null maps empty the vehicle and toy lists but still call onFinish, so whoever waits for
        // the preload goes on without those models.
        OnResourcePreloaderComplete(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        return;
    }
    // Subscribed before the routine starts, so a completion raised during its first step is not
    // missed.
    m_preloadCompleteSubscription = preloader->OnCompleteLoadEvent.Subscribe(
        engine::Receiver(m_lifetime),
        [this](const ModelMap* a, const ModelMap* b, const ModelMap* c, const ModelMap* d, const ModelMap* e,
               const ModelMap* f, const ModelMap* g) { OnResourcePreloaderComplete(a, b, c, d, e, f, g); });
    // The loading steps wait for its completion; a throw would leave them waiting.
    engine::StartEssentialRoutine(*preloader,
                                  preloader->LoadAndCreate(hiddenParent ? &hiddenParent->transform() : nullptr));
}

// The first four maps are ignored because those lists are set by SetBarberResourceList. The others
// are copied, so the preloader's own maps need not outlive this call, and a null map leaves an
// empty list.
void ResourceManager::OnResourcePreloaderComplete(const ModelMap* /*uiCharacters*/, const ModelMap* /*gameCharacters*/,
                                                  const ModelMap* /*gameCustomers*/, const ModelMap* /*gameMaterials*/,
                                                  const ModelMap* uiVehicles, const ModelMap* gameVehicles,
                                                  const ModelMap* gameToys) {
    // One completion per preload: later ones (another preload's) are not ours.
    m_preloadCompleteSubscription.Reset();
    m_uiVehicleModelList = uiVehicles ? *uiVehicles : ModelMap();
    m_gameVehicleModelList = gameVehicles ? *gameVehicles : ModelMap();
    m_gameToyModelList = gameToys ? *gameToys : ModelMap();
    // Taken out of the member before the call, so a callback that starts another preload can store
    // its own onFinish without having it cleared afterwards.
    engine::Callback<> finish = std::move(m_fnOnFinishPreload);
    m_fnOnFinishPreload.Reset();
    finish.Invoke();
}

// Replaces all three lists as a whole, with no merging: a key missing from the new map is no
// longer found. Models in the old lists are not destroyed here.
void ResourceManager::SetBarberResourceList(ModelMap gameCharacters, ModelMap gameCustomers, ModelMap gameMaterials) {
    m_gameCharacterModelList = std::move(gameCharacters);
    m_gameCustomerModelList = std::move(gameCustomers);
    m_gameMaterialModelList = std::move(gameMaterials);
}

void ResourceManager::DataClear() {
    // The instance is asked for only if there is one, so clearing does not create a manager just
    // to drop it. The subscription ends first, so a preload still running cannot complete into the
    // dropped manager.
    if (Exists()) Instance().m_preloadCompleteSubscription.Reset();
    Drop();
}

engine::GameObject* ResourceManager::MakeHiddenObjectContainer(engine::GameObject& gameLoader) {
    if (engine::Transform* found = gameLoader.transform().Find(HIDDEN_OBJECT_CONTAINER)) {
        // A container already marked for destruction is not reused, as models parked under it
        // would go with it; a new one of the same name is made instead.
        if (!found->gameObject().IsPendingDestroy()) return &found->gameObject();
    }
    return engine::GameObject::Create(std::string(HIDDEN_OBJECT_CONTAINER), &gameLoader.transform(), false);
}

}  // namespace game
