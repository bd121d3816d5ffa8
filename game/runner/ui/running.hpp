#pragma once
// Running: the HUD of a run. Score, coins, materials and event boxes, the
// new-record mark, the pause button ("Button_Pause"), the timed item slots
// and the start-item buttons. It follows the run only through events (the
// hub's run events, the ledger's change events) and the hub's calls; it is
// the back-key receiver during play, where the back key pauses.

#include <cstdint>

#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/event/event.hpp"
#include "engine/message/message.hpp"
#include "engine/ui/graphic.hpp"
#include "game/runner/ui/in_game_item_list.hpp"
#include "game/runner/ui/run_panels.hpp"
#include "game/runner/ui/starting_point_item_list.hpp"
#include "game/ui/popup/back_button_handler.hpp"

namespace game {

class Running : public engine::Behaviour, public IRunningUI, public BackButtonHandler::IBackButtonReceiver {
    ENGINE_HANDLERS(Running, engine::Behaviour, table) {
        table.Add("OnClick_Pause", &Running::OnClick_Pause);
        table.Add("OnClick_BackButton", &Running::OnClick_BackButton);
    }

public:
    static constexpr const char* kCircleEffect = "CircleEffect";

    // Scene data.
    engine::Ref<engine::GameObject> i_objRunningUI;
    engine::Ref<engine::Transform> i_characterImgHolder;
    engine::Ref<engine::Image> i_imgNewRecord;
    engine::Ref<engine::Text> i_txtScore;
    engine::Ref<engine::Text> i_txtCoin;
    engine::Ref<engine::Text> i_txtMaterial;
    engine::Ref<engine::Text> i_txtEventBox;
    engine::Ref<engine::Animator> aniObtainCoin;
    engine::Ref<engine::Animator> aniObtainMaterial;
    engine::Ref<engine::Animator> aniObtainEventbox;
    engine::Ref<InGameItemList> i_objInGameItemList;
    engine::Ref<StartingPointItemList> i_objStartingPointItemList;

    // ---- the hub's side ----
    void Open() override;
    void Close() override;
    bool IsShown() const override;
    void OnJuxDead() override;
    void ContinueRunning() override;
    void OnUseVehicle(Item& item, int64_t count) override;
    void UseDisableVehicle() override;
    void StopRunning();

    // ---- run events ----
    void OnStartRunning();
    void OnStartPlaying();
    void OnResumeRunning() {}

    void UpdateUI_Score();
    void ObtainCoinEffect() { PlayEffect(aniObtainCoin); }
    void ObtainMaterialEffect() { PlayEffect(aniObtainMaterial); }
    void ObtainEventboxEffect() { PlayEffect(aniObtainEventbox); }
    void OnObtainRunningItem_NeedTimeoutGauge(int32_t nID, float fDuration);
    void OnCancelRunningItem(int32_t nID);

    void OnClick_Pause();
    void OnClick_BackButton() override;

    bool IsJuxDead() const { return m_bJuxDead; }

protected:
    void Awake() override;
    void OnDestroy() override { m_subscriptions.Clear(); }

private:
    static void PlayEffect(const engine::Ref<engine::Animator>& animator);
    void ShowPortrait(int32_t characterId);

    bool m_bJuxDead = false;
    engine::Subscriptions m_subscriptions;
};

}  // namespace game
