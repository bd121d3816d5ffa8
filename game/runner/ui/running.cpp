/*
 * Drives the run's HUD from events and from direct calls by the run hub. Open prepares a fresh HUD
 * but leaves its panel hidden; the start-running event then fills the start-item buttons, and the
 * start-playing event shows the panel. Score changes redraw all the counters from the current
 * RunningData, while coin and material changes only play an animation. OnJuxDead freezes the item
 * slots and blocks pausing until ContinueRunning or the next run start clears the flag.
 */
#include "game/runner/ui/running.hpp"

#include <memory>
#include <string>

#include "engine/core/log.hpp"
#include "game/profile/inventory.hpp"
#include "game/profile/my_info.hpp"
#include "game/runner/game_data_manager.hpp"
#include "game/runner/game_ui_manager.hpp"
#include "game/runner/standin/run_world_standins.hpp"

namespace game {

namespace {

// May be null when there is no run, so callers test it before reading.
std::shared_ptr<RunningData> Run() { return GameDataManager::Instance().GetRunningData(); }

void SetText(const engine::Ref<engine::Text>& label, int64_t value) {
    if (engine::Text* text = label.Get()) text->text = std::to_string(value);
}

bool InTutorial() { return TutorialController::instance_.IsAlive(); }

}  // namespace

void Running::Awake() {
    // These subscriptions point at this object, so OnDestroy has to clear them before it goes
    // away.
    m_subscriptions += GameUIManager::OnStartRunning->Subscribe(this, &Running::OnStartRunning);
    m_subscriptions += GameUIManager::OnStartPlaying->Subscribe(this, &Running::OnStartPlaying);
    m_subscriptions += GameUIManager::OnResumeRunning->Subscribe(this, &Running::OnResumeRunning);
    m_subscriptions += GameDataManager::OnChangeScore->Subscribe(this, &Running::UpdateUI_Score);
    m_subscriptions += GameDataManager::OnObtainRunningItem_NeedTimeoutGauge->Subscribe(
        this, &Running::OnObtainRunningItem_NeedTimeoutGauge);
    m_subscriptions += GameDataManager::OnCancelRunningItem->Subscribe(this, &Running::OnCancelRunningItem);
    m_subscriptions += GameDataManager::OnChangeCoin->Subscribe(this, &Running::ObtainCoinEffect);
    m_subscriptions += GameDataManager::OnChangeMaterial->Subscribe(this, &Running::ObtainMaterialEffect);
}

void Running::Open() {
    // Close pops this same receiver, so each Open needs a matching Close or the back key stays
    // routed here.
    if (BackButtonHandler* handler = BackButtonHandler::Instance.Get()) handler->Push(this, false);
    if (engine::GameObject* panel = i_objRunningUI.Get()) panel->SetActive(false);
    // The slots and start buttons of an earlier run are dropped here, before the start event adds
    // new ones.
    if (InGameItemList* items = i_objInGameItemList.Get()) items->Reset();
    if (StartingPointItemList* buttons = i_objStartingPointItemList.Get()) buttons->Reset();
    ShowPortrait(MyInfo::Instance().CurrentCharacterID());
    if (engine::Image* mark = i_imgNewRecord.Get()) mark->gameObject().SetActive(false);
    UpdateUI_Score();
}

void Running::Close() {
    if (BackButtonHandler* handler = BackButtonHandler::Instance.Get()) handler->Pop(this);
    if (engine::GameObject* panel = i_objRunningUI.Get()) panel->SetActive(false);
}

bool Running::IsShown() const {
    const engine::GameObject* panel = i_objRunningUI.Get();
    return panel && panel->ActiveSelf();
}

void Running::ShowPortrait(int32_t characterId) {
    engine::Transform* holder = i_characterImgHolder.Get();
    if (!holder) return;
    for (size_t i = 0; i < holder->ChildCount(); ++i) {
        // The id doubles as the child index: with four portraits and id 2, only the third child
        // stays active. An id outside the range hides them all.
        holder->GetChild(i)->gameObject().SetActive(static_cast<int64_t>(i) == characterId);
    }
}

void Running::OnStartRunning() {
    m_bJuxDead = false;
    // SetData only adds buttons, so the list must already have been emptied by Open or
    // StopRunning.
    if (StartingPointItemList* buttons = i_objStartingPointItemList.Get()) buttons->SetData();
}

void Running::OnStartPlaying() {
    if (engine::GameObject* panel = i_objRunningUI.Get()) panel->SetActive(true);
    // The runner tutorial hears of the start itself once it exists.
}

void Running::UpdateUI_Score() {
    const std::shared_ptr<RunningData> run = Run();
    const int64_t score = run ? run->Score() : 0;
    SetText(i_txtScore, score);
    if (engine::Image* mark = i_imgNewRecord.Get()) {
        // Strictly greater: with a top score of 500, a score of 500 keeps the mark hidden and 501
        // shows it.
        mark->gameObject().SetActive(MyInfo::Instance().MyTopScore() < score);
    }
    // The coin and material events do not come through here, so these labels catch up at the next
    // score change.
    SetText(i_txtCoin, run ? run->Coin() : 0);
    SetText(i_txtMaterial, run ? run->Materials() : 0);
    SetText(i_txtEventBox, run ? run->EventBox() : 0);
}

void Running::PlayEffect(const engine::Ref<engine::Animator>& animator) {
    if (engine::Animator* a = animator.Get(); a && a->Controller()) a->Play(kCircleEffect);
}

void Running::OnObtainRunningItem_NeedTimeoutGauge(int32_t nID, float fDuration) {
    // Such an item has no cooldown, and -1 stands where a vehicle passes its remaining count.
    if (InGameItemList* items = i_objInGameItemList.Get()) items->AddItem(nID, fDuration, 0.0f, -1);
}

void Running::OnCancelRunningItem(int32_t nID) {
    if (InGameItemList* items = i_objInGameItemList.Get()) items->CancelItem(nID);
}

void Running::OnUseVehicle(Item& item, int64_t count) {
    (void)count;
    const std::shared_ptr<RunningData> run = Run();
    if (!run) return;
    if (InGameItemList* items = i_objInGameItemList.Get()) {
        // Duration and cooldown come from the run, the count from the item that was just used.
        items->AddItem(ITEM_PREDEFINED_ID::T_USE_RIDE, run->RideTime(), run->RideCooltime(), item.Count());
    }
}

void Running::UseDisableVehicle() {
    const std::shared_ptr<RunningData> run = Run();
    if (!run) return;
    // The player may hold no ride at all; the disabled slot then shows a count of 0.
    const Inventory::ItemPtr ride = Inventory::Instance().GetItem(ITEM_PREDEFINED_ID::T_USE_RIDE);
    if (InGameItemList* items = i_objInGameItemList.Get()) {
        items->AddDisableItem(ToInt(ITEM_PREDEFINED_ID::T_USE_RIDE), run->RideTime(), run->RideCooltime(),
                              ride ? ride->Count() : 0);
    }
}

void Running::StopRunning() {
    if (InGameItemList* items = i_objInGameItemList.Get()) items->OnPause_Running();
    // The start buttons are destroyed, not paused, so ContinueRunning brings back the item slots
    // but not these.
    if (StartingPointItemList* buttons = i_objStartingPointItemList.Get()) buttons->Reset();
}

void Running::OnJuxDead() {
    m_bJuxDead = true;
    StopRunning();
}

void Running::ContinueRunning() {
    m_bJuxDead = false;
    if (InGameItemList* items = i_objInGameItemList.Get()) items->OnResume_Running();
}

void Running::OnClick_Pause() {
    // Checked here rather than in the back-key handler, so the pause button and the back key are
    // both refused after a death.
    if (m_bJuxDead) return;
    if (GameUIManager* hub = GameUIManager::Instance.Get()) {
        hub->Pause();
    } else {
        engine::Log::Warning("Running: no run hub to pause");
    }
}

void Running::OnClick_BackButton() {
    // Only the back key is ignored in the tutorial; the pause button itself still goes to
    // OnClick_Pause.
    if (InTutorial()) return;
    OnClick_Pause();
}

}  // namespace game
