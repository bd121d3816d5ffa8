#pragma once
// What the boot scenes take from the rest of the game and the platform, per
// world. Screens built by other parts (the consent popup, the lobby) are
// reached only through these hooks, so every one of them may be empty: an
// empty hook is logged and the boot takes its safe branch.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/world_local.hpp"
#include "game/ui/popup/confirm_popup.hpp"
#include "platform/permissions/permissions.hpp"

namespace game {

class LoadData;

struct BootSetup {
    using ConsentAnswer = std::function<void(ConfirmPopup::RESULT)>;

    // The runtime permissions; none is a desktop (everything granted).
    std::shared_ptr<platform::Permissions> permissions;
    // Opens the consent popup in its first-start form; the answer is OK
    // exactly when consent was stored as given. Empty: counted as refused.
    std::function<void(ConsentAnswer answer)> openConsent;
    // Fills the scene's table loader (its loaders and restart query) before
    // the load starts.
    std::function<void(LoadData& loader)> configureLoadData;
    // After each language start-up, with the language that became current.
    std::function<void(const std::string& language)> afterLanguageStartUp;
    // After the first-run check of the loading steps.
    std::function<void()> afterFirstRunCheck;
    // After Inventory.Init, once the tables are in.
    std::function<void()> afterInventoryInit;
    // The lobby controller's clear (its show and hide events and instance).
    std::function<void()> lobbyDataClear;
    // Replaces the call of the run scene's hub (GameUIManager.StartTheFirstGame)
    // at the end of a direct start in "InGame"; empty: the hub is called.
    std::function<void()> startTheFirstGame;
    // Called with each soft-restart clear's name just before it runs.
    std::function<void(std::string_view step)> onRestartStep;

    static BootSetup& Current() { return *s_setup; }

private:
    static constinit inline engine::WorldLocal<BootSetup> s_setup{};
};

}  // namespace game
