#pragma once
// ResourceManager: the one place that hands out icons and 3D models.
//
// Icons are loaded by path on first request and cached by id; a missing
// icon is not cached, so it is asked for again next time. Models are made
// ahead of time by the model preloaders (ResourcePreLoader during loading,
// BarberResourceLoader in the lobby) and kept as one instance per id,
// parked inactive. A caller either borrows that instance (acquire, later
// release, which parks it again) or asks for a copy of its own.
//
// The maps hold handles: an instance that went with its scene reads as
// none. The hidden parent of the parked models is a child of the loader
// object kept across scenes, so the vehicles made during loading outlive
// scene loads; the soft restart destroys it with that object.
//
// A plain lazy singleton; DataClear (the soft restart) drops it with every
// cached icon and map. Table data comes through ResourceCatalog.
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>

#include "engine/core/game_object.hpp"
#include "engine/core/lazy_singleton.hpp"
#include "engine/core/lifetime.hpp"
#include "engine/core/ref.hpp"
#include "engine/event/event.hpp"
#include "engine/resource/resources.hpp"
#include "engine/text/enum_names.hpp"
#include "engine/text/ordered_map.hpp"

namespace game {

class ProductData;

class ResourceManager : public engine::LazySingleton<ResourceManager> {
public:
    using SpritePtr = std::shared_ptr<const engine::Sprite>;
    using ModelMap = engine::OrderedMap<std::string, engine::Ref<engine::GameObject>>;
    // (requester, model or none); subscribers compare the requester with themselves.
    using ModelEvent = engine::Event<const engine::Object*, engine::GameObject*>;

    // The child of the kept loader object that parks preloaded models.
    static constexpr std::string_view HIDDEN_OBJECT_CONTAINER = "HiddenObjectContainer";

    // What the icon of a store product needs to know of it.
    struct ProductIcon {
        int32_t productId = 0;
        bool isSetProduct = false;  // a set product has an icon of its own
        std::string iconFileName;   // the set product's icon, under the event product folder
        int32_t itemId = 0;         // any other product shows its item's icon
    };

    engine::Event<> OnUIStartUsingCharacterModels;
    engine::Event<> OnUIEndUsingCharacterModels;
    ModelEvent OnCharacterModelAcquired;
    ModelEvent OnCharacterModelReleased;
    ModelEvent OnVehicleModelAcquired;
    ModelEvent OnVehicleModelReleased;
    ModelEvent OnToyModelAcquired;
    ModelEvent OnToyModelReleased;

    // Icons: the sprite, or none when the resource does not exist.
    SpritePtr GetIcon(int32_t itemId);
    // Anything held by item id. A store product has an ID() too, but its id
    // is no item id: its icon goes through ProductIcon only.
    template <class ItemT>
    requires(!std::is_base_of_v<ProductData, ItemT>) && requires(const ItemT& item) {
        { item.ID() } -> std::convertible_to<int32_t>;
    }
    SpritePtr GetIcon(const ItemT& item) { return GetIcon(static_cast<int32_t>(item.ID())); }
    SpritePtr GetIcon(const ProductIcon& product);
    // By the skill's member name; cached by its value.
    template <engine::NamedEnum SkillT>
    SpritePtr GetVehicleSkillIcon(SkillT skill) {
        return GetSkillIcon(false, static_cast<int32_t>(skill), engine::EnumName(skill));
    }
    template <engine::NamedEnum SkillT>
    SpritePtr GetVehicleSkillIconMini(SkillT skill) {
        return GetSkillIcon(true, static_cast<int32_t>(skill), engine::EnumName(skill));
    }

    // Borrowed models. An acquire hands out the one parked instance without
    // activating it; every borrower of a key gets the same object.
    engine::GameObject* AcquireUICharacterModel(const engine::Object* requester, int32_t characterId,
                                                int32_t costumeId);
    engine::GameObject* AcquireGameCharacterModel(const engine::Object* requester, int32_t characterId,
                                                  int32_t costumeId);
    void ReleaseCharacterModel(const engine::Object* requester, engine::GameObject* model);
    engine::GameObject* AcquireDecoModel(std::string_view materialId);
    void ReleaseDecoModel(engine::GameObject* model);
    engine::GameObject* AcquireUIVehicleModel(const engine::Object* requester, int32_t vehicleId, int32_t optionIndex);
    engine::GameObject* AcquireGameVehicleModel(const engine::Object* requester, int32_t vehicleId,
                                                int32_t optionIndex);
    void ReleaseVehicleModel(const engine::Object* requester, engine::GameObject* model);
    engine::GameObject* AcquireGameToyModel(const engine::Object* requester, int32_t toyId);
    void ReleaseToyModel(const engine::Object* requester, engine::GameObject* model);

    // The animator controller of every character model (its states are the
    // hero's and the result screen's animations).
    static constexpr const char* kCharacterAnimatorPath = "ArtResources/Animator/Character";

    // Copies the caller owns (and destroys). A character copy without an
    // animator of its own gets one playing the character controller, when
    // the content has it.
    engine::GameObject* CopyGameCharacterModel(int32_t characterId, int32_t costumeId);
    engine::GameObject* CopyGameGuestModel(const engine::Object* requester, int32_t customerId);
    engine::GameObject* CopyDecoModel(std::string_view materialId);
    engine::GameObject* LoadItemModel(int32_t itemId);
    void ReleaseItemModel(engine::GameObject* model);

    // Keeps the callback and the hidden parent, listens once for the scene
    // preloader's completion and starts its routine with the hidden parent.
    // Without a preloader in the scene nothing can be built: that is logged
    // and the callback runs at once, so loading goes on.
    void StartPreloading(engine::Callback<> onFinish, engine::GameObject* hiddenParent);
    // Takes over the vehicle and toy maps (none counts as empty), ignores the
    // other four, and calls the finish callback.
    void OnResourcePreloaderComplete(const ModelMap* uiCharacters, const ModelMap* gameCharacters,
                                     const ModelMap* gameCustomers, const ModelMap* gameMaterials,
                                     const ModelMap* uiVehicles, const ModelMap* gameVehicles,
                                     const ModelMap* gameToys);
    // The lobby loader's instances replace the character, customer and material maps.
    void SetBarberResourceList(ModelMap gameCharacters, ModelMap gameCustomers, ModelMap gameMaterials);

    // Forgets the instance; the next Instance() builds an empty one. A
    // pending preload no longer reaches the old instance.
    static void DataClear();

    void DispatchUIStartUsingCharacterModelsEvent() { OnUIStartUsingCharacterModels.Raise(); }
    void DispatchUIEndUsingCharacterModelsEvent() { OnUIEndUsingCharacterModels.Raise(); }

    // The inactive parking object under `gameLoader` (the loader object kept
    // across scenes), made when it is not there yet.
    static engine::GameObject* MakeHiddenObjectContainer(engine::GameObject& gameLoader);
    engine::GameObject* HiddenObjectContainer() const { return m_hiddenObjectContainer.Get(); }

    // The costume key of the cache maps: both ids in decimal joined by "_".
    static std::string CostumeIDString(int32_t characterId, int32_t costumeId);

private:
    friend class engine::LazySingleton<ResourceManager>;
    ResourceManager() = default;

    SpritePtr GetSkillIcon(bool mini, int32_t key, std::string_view name);
    SpritePtr LoadIcon(std::string_view folder, std::string_view name, std::string_view what);
    engine::Transform* ParkingParent(bool preferBarberLoader) const;
    void Park(engine::GameObject& model, bool preferBarberLoader);

    engine::OrderedMap<int32_t, SpritePtr> m_loadedItemIconList;
    engine::OrderedMap<int32_t, SpritePtr> m_loadedSetProductIconList;
    engine::OrderedMap<int32_t, SpritePtr> m_loadedVehicleSkillIconList;
    engine::OrderedMap<int32_t, SpritePtr> m_loadedVehicleSkillMiniIconList;
    ModelMap m_uiCharacterModelList;  // nothing fills it
    ModelMap m_gameCharacterModelList;
    ModelMap m_gameCustomerModelList;
    ModelMap m_gameMaterialModelList;
    ModelMap m_uiVehicleModelList;
    ModelMap m_gameVehicleModelList;
    ModelMap m_gameToyModelList;
    engine::Callback<> m_fnOnFinishPreload;
    engine::Ref<engine::GameObject> m_hiddenObjectContainer;
    engine::Subscription m_preloadCompleteSubscription;
    // Missing icons are asked for again each time, but logged once.
    std::unordered_set<std::string> m_reportedMissingIcons;
    engine::Lifetime m_lifetime;
};

}  // namespace game
