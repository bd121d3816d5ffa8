/*
 * Gives the player items, coins or letters at the press of a button, mostly through the run hub,
 * so the pickups follow its own path.
 */
#include "game/runner/ui/test_play.hpp"

#include "engine/core/log.hpp"
#include "game/profile/inventory.hpp"
#include "game/runner/game_data_manager.hpp"
#include "game/runner/game_ui_manager.hpp"

namespace game {

namespace {

// The one place that reports a missing hub; callers then simply do nothing.
GameUIManager* Hub() {
    GameUIManager* hub = GameUIManager::Instance.Get();
    if (!hub) engine::Log::Warning("TestPlay: no run hub");
    return hub;
}

}  // namespace

// Goes straight to the inventory, so it needs no hub.
void TestPlay::GetRide() { Inventory::Instance().AddItem(ITEM_PREDEFINED_ID::T_USE_RIDE); }

void TestPlay::GetItem() {
    if (GameUIManager* hub = Hub()) hub->ObtainItem(ITEM_PREDEFINED_ID::T_RANDOM_BOX);
}

void TestPlay::GetMysteryBox() { GetItem(); }

void TestPlay::Get2X() {
    if (GameUIManager* hub = Hub()) hub->ObtainItem(ITEM_PREDEFINED_ID::II_2X_OBTAIN);
}

void TestPlay::GetCoin() {
    if (GameUIManager* hub = Hub()) hub->ObtainCoin();
}

void TestPlay::GetLetter() {
    if (GameUIManager* hub = Hub()) hub->ObtainLetter();
}

void TestPlay::GetWeeklyEventItem() {
    // Checked first, so a refusal gives no hub warning.
    if (!GameDataManager::Instance().CanGenerateWeeklyEventItem()) return;
    if (GameUIManager* hub = Hub()) hub->ObtainItem(ITEM_PREDEFINED_ID::WEEKLY_EVENT_ITEM);
}

}  // namespace game
