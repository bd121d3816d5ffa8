/*
 * Performs a soft restart: it empties the game's managers in a fixed order, removes the kept
 * loader and loads "Loading" again. One list of named steps serves both Run, which executes it,
 * and ClearOrder, which reports its names, so the two cannot drift apart.
 */
#include "game/boot/restart.hpp"

#include <functional>
#include <utility>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/scene_manager.hpp"
#include "game/barber/book/illustrated_book_inventory.hpp"
#include "game/boot/boot_setup.hpp"
#include "game/boot/scene_names.hpp"
#include "game/core/resource_manager.hpp"
#include "game/data/character_data_manager.hpp"
#include "game/data/costume_data_manager.hpp"
#include "game/data/interior_data_manager.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/data/material_data_manager.hpp"
#include "game/data/my_info_data_manager.hpp"
#include "game/profile/achievement_manager.hpp"
#include "game/profile/character_inventory.hpp"
#include "game/profile/material_inventory.hpp"
#include "game/profile/my_info.hpp"
#include "game/profile/user_task_manager.hpp"
#include "game/ui/popup/back_button_handler.hpp"
#include "game/ui/popup/confirm_popup.hpp"
#include "game/ui/popup/popup_manager.hpp"

namespace game {
namespace {

// A table manager is emptied only when it exists; making one just to empty
// it would be wasted work.
template <class Manager>
void ClearRows() {
    // Exists has to be asked first, because Instance would make the manager.
    if (Manager::Exists()) Manager::Instance().DataClear();
}

// The name is a view and owns no text, so it must refer to something that outlives the list, as
// the string literals below do.
struct ClearStep {
    std::string_view name;
    std::function<void()> run;
};

// Built once and kept for the life of the process, so the steps hold no manager pointers. Each one
// looks up its target when it runs, which keeps the list valid after managers have been destroyed
// and made again. A scene object that is absent is skipped.
const std::vector<ClearStep>& Steps() {
    static const std::vector<ClearStep> steps = {
        {"PopupManager",
         [] {
             if (PopupManager* p = PopupManager::Instance.Get()) p->DataClear();
         }},
        {"ConfirmPopup",
         [] {
             if (ConfirmPopup* p = ConfirmPopup::Instance.Get()) p->DataClear();
         }},
        {"UserTaskManager", [] { UserTaskManager::DataClear(); }},
        {"LobbyUIManager",
         [] {
             if (const auto& clear = BootSetup::Current().lobbyDataClear) clear();
         }},
        {"BackButtonHandler",
         [] {
             if (BackButtonHandler* h = BackButtonHandler::Instance.Get()) h->DataClear();
         }},
        {"ResourceManager", [] { ResourceManager::DataClear(); }},
        {"CharacterInventory", [] { CharacterInventory::DataClear(); }},
        {"MaterialInventory", [] { MaterialInventory::DataClear(); }},
        {"IllustratedBookInventory", [] { IllustratedBookInventory::DataClear(); }},
        {"ItemDataManager", [] { ClearRows<ItemDataManager>(); }},
        // The run's pattern table keeps its data; touching it changes nothing.
        {"PatternLoader", [] {}},
        {"CharacterDataManager+CostumeDataManager",
         [] {
             // Two tables share this step, so an observer hears one name for both.
             ClearRows<CharacterDataManager>();
             ClearRows<CostumeDataManager>();
         }},
        {"InteriorDataManager", [] { ClearRows<InteriorDataManager>(); }},
        {"MaterialDataManager", [] { ClearRows<MaterialDataManager>(); }},
        {"MyInfoDataManager", [] { ClearRows<MyInfoDataManager>(); }},
        {"MyInfo", [] { MyInfo::DataClear(); }},
        {"AchievementManager", [] { AchievementManager::DataClear(); }},
    };
    return steps;
}

}  // namespace

// The names are copied from Steps on the first call. The views stay valid because they point at
// literals, and a step added to the list shows up here without further work.
const std::vector<std::string_view>& Restart::ClearOrder() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        for (const ClearStep& step : Steps()) out.push_back(step.name);
        return out;
    }();
    return names;
}

void Restart::Run() {
    for (const ClearStep& step : Steps()) {
        // The hook is read anew for each step, so a clear that changes it affects the following
        // steps. It hears the name even when the step then finds nothing to clear.
        if (const auto& observe = BootSetup::Current().onRestartStep) observe(step.name);
        step.run();
    }
    // The loader object is kept across scene changes, so loading a scene would not remove it. It
    // has to be gone before "Loading" comes up: its OnDestroy resets the launch flags and the
    // instance, and a new loader that still found the old instance would destroy itself in Awake.
    if (engine::GameObject* loader = engine::SceneManager::FindGameObject("GameLoader")) {
        engine::DestroyImmediate(loader);
    }
    // Comes last, so the new scene starts with the managers already emptied.
    engine::SceneManager::LoadScene(scene_names::kLoading);
}

}  // namespace game
