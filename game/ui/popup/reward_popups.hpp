#pragma once
// The reward popups: notices that show a reward or a newly owned item. None
// of them grants anything; whoever opens one has credited the reward
// already (or does so in its close callback). Each sits on the back-key
// stack while open.
//
// - ADRewardPopup: after a rewarded video, a video-channel visit or a
//   summer-ticket refill; may close itself after 5 seconds.
// - AwardReward: an award tier with its reward; always closes itself.
// - Highscore: a new high score with the hero running at half speed.
// - RankingRewardAni: a ranking reward with the hero holding a trophy.
// - CurtainCall: the showcase of a newly obtained costume or wing.
//
// Borrowed models go back to the model cache when their popup closes.

#include <cstdint>
#include <string>

#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/event/event.hpp"
#include "engine/message/message.hpp"
#include "engine/routine/routine.hpp"
#include "engine/ui/graphic.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/ui/popup/back_button_handler.hpp"

namespace game {

// Open/close bookkeeping shared by the four notices: the close callback, the
// opened flag, and hiding itself when created closed.
class RewardPopupBase : public engine::Behaviour, public BackButtonHandler::IBackButtonReceiver {
    ENGINE_HANDLERS(RewardPopupBase, engine::Behaviour, table) {
        table.Add("OnClick_Tap", &RewardPopupBase::OnClick_Tap);
        table.Add("OnClick_BackButton", &RewardPopupBase::OnClick_BackButton);
    }

public:
    using ONCLOSE = engine::Callback<>;

    // Seconds before a self-closing notice closes (scaled time).
    static constexpr float kSelfCloseSeconds = 5.0f;

    virtual void Close();
    virtual void OnClick_Tap() { Close(); }
    void OnClick_BackButton() override { OnClick_Tap(); }

    bool IsOpened() const { return m_bOpened; }
    bool HasCloseCallback() const { return m_fnOnClose.IsSet(); }

protected:
    void Awake() override;
    // Stores the callback, sets the flag, shows and pushes.
    void BeginOpen(ONCLOSE fnOnClose);
    // Between the hide and the callback.
    virtual void OnClosed() {}
    void StartSelfClose();
    engine::Routine Play_Wait();

    static void SetLabel(const engine::Ref<engine::Text>& label, const std::string& text);
    static void SetItemIcon(const engine::Ref<engine::Image>& image, int32_t itemId);
    static std::string UIText(std::string_view key);

    bool m_bOpened = false;

private:
    engine::CallbackField<> m_fnOnClose;
};

class ADRewardPopup : public RewardPopupBase {
public:
    static constexpr const char* kMaterialPhrase = "ADS_REWARD_MATERIAL_TEXT";
    static constexpr const char* kYoutubePhrase = "YOUTUBE_REWARD";
    static constexpr const char* kSummerPhrase = "SUMMER_EVENT_TICKET_REWARD";
    static constexpr const char* kMaterialSpriteFolder = "Sprite/HairStyling/Deco/";

    // Scene data.
    engine::Ref<engine::Text> i_txtAwardName;
    engine::Ref<engine::Image> i_imgRewardIcon;
    engine::Ref<engine::Text> i_txtRewardCount;
    engine::Ref<engine::Text> i_txtOK;
    std::string i_sprTicket;  // the summer-ticket sprite's resource name

    void Open(ITEM_PREDEFINED_ID nRewardItemID, int64_t nRewardCount, const std::string& descriptionID,
              ONCLOSE fnOnClose, bool bTimer);
    void OpenMaterial(const std::string& mSpriteImgName, int64_t nRewardCount, ONCLOSE fnOnClose, bool bTimer);
    void Open_YTB(ITEM_PREDEFINED_ID nRewardItemID, int64_t nRewardCount, ONCLOSE fnOnClose, bool bTimer);
    void Open_Summer(int64_t nRewardCount, ONCLOSE fnOnClose, bool bTimer);

    void Init(ITEM_PREDEFINED_ID item, const std::string& description, int64_t count, bool bTimer);
    void InitMaterial(const std::string& spriteName, const std::string& description, int64_t count, bool bTimer);
    void Init_NoDescript(ITEM_PREDEFINED_ID nRewardItemID, int64_t nRewardCount);

private:
    void Fill(const std::string& description, int64_t count, bool bTimer);
};

class AwardReward : public RewardPopupBase {
public:
    static constexpr const char* kTitlePhrase = "AWARDS_TITLE";
    static constexpr const char* kOkPhrase = "EXIT_OK";

    engine::Ref<engine::Text> i_txtAwardTitle;
    engine::Ref<engine::Text> i_txtAwardName;
    engine::Ref<engine::Text> i_txtAwardType;
    engine::Ref<engine::Image> i_imgRewardIcon;
    engine::Ref<engine::Text> i_txtRewardCount;
    engine::Ref<engine::Text> i_txtOK;

    // Types 0, 1, 2 are bronze, silver, gold; any other keeps the type label.
    void Open(const std::string& strAwardName, int32_t nAwardType, int32_t nRewardItemID, int32_t nRewardCount,
              ONCLOSE fnOnClose);
    void Init(const std::string& strAwardName, int32_t nAwardType, int32_t nRewardItemID, int32_t nRewardCount);
};

// The hero model borrowed for the time a popup is open. One opening raises
// the start-using event once and the end-using event once, however often it
// is opened again or closed. A popup destroyed while open ends the use and
// gives back a model that lives on elsewhere (one under the popup itself is
// already being destroyed with it and is only forgotten).
class JuxPopupBase : public RewardPopupBase {
public:
    engine::Ref<engine::Transform> i_tfmJux;

    engine::GameObject* CharacterModel() const { return m_characterModel.Get(); }

protected:
    // Raises the start-using event (once per opening) and borrows the
    // current hero's UI model under i_tfmJux; one held from an earlier
    // opening goes back first. None when the cache has none.
    engine::GameObject* BorrowHero();
    // Gives the model back and ends the use; nothing when not in use.
    void ReturnHero();
    virtual void DetachJux() { ReturnHero(); }
    void OnClosed() override { DetachJux(); }
    void OnDestroy() override;

    engine::Ref<engine::GameObject> m_characterModel;

private:
    bool m_bUsingModels = false;
};

class Highscore : public JuxPopupBase {
public:
    static constexpr float kTapLockSeconds = 1.0f;
    static constexpr float kRunSpeed = 0.5f;

    engine::Ref<engine::Text> i_txtScore;
    engine::Ref<engine::GameObject> i_objTapToContinue;

    void Open(int64_t lScore, ONCLOSE fnOnClose);
    void Init(int64_t lScore);
    void OnClick_Tap() override;
    void SetAnimatorSpeed(float speed);

    bool IsIgnoringTap() const { return m_bIgnoreTap; }

protected:
    void DetachJux() override;

private:
    void AttachJux();
    engine::Routine Play_Wait();

    bool m_bIgnoreTap = false;
    engine::Ref<engine::Animator> m_animator;
};

class RankingRewardAni : public JuxPopupBase {
public:
    static constexpr const char* kDummyName = "Dummy_trophy";
    static constexpr const char* kTrophyName = "trophy";
    static constexpr float kTrophyScale = 0.7f;

    engine::Ref<engine::GameObject> ObjTrophy;  // the trophy template
    engine::Ref<engine::Text> i_txtRank;
    engine::Ref<engine::Image> i_imgRewardIcon;
    engine::Ref<engine::Text> i_txtRewardCount;

    void Open(int32_t nRank, int32_t nRewardItemID, int32_t nRewardItemCount, ONCLOSE fnOnClose);
    void Init(int32_t nRank, int32_t nRewardItemID, int32_t nRewardItemCount);

private:
    void AttachJux();
};

class CurtainCall : public engine::Behaviour, public BackButtonHandler::IBackButtonReceiver {
    ENGINE_HANDLERS(CurtainCall, engine::Behaviour, table) {
        table.Add("OnClick_BackButton", &CurtainCall::OnClick_BackButton);
        table.Add("EnableTouch", &CurtainCall::EnableTouch);
        table.Add("DisableTouch", &CurtainCall::DisableTouch);
    }

public:
    static constexpr const char* kUnlockPhrase = "CURTAINCALL_UNLOCK_COSTUME";
    static constexpr float kTapLockSeconds = 1.0f;

    engine::Ref<engine::Text> i_txtUnlock;
    engine::Ref<engine::GameObject> i_objCostume;
    engine::Ref<engine::GameObject> i_objWing;
    engine::Ref<engine::Text> i_txtName;

    // Listens to costume and wing gains until this popup is destroyed. A
    // second call replaces the first subscription.
    void RegisterEvent();
    bool IsRegistered() const { return m_subscriptions.Size() > 0; }

    void OnObtainCostume(int32_t nCharacterID, int32_t nCostumeID, bool bReAdd);
    void OnObtainWing(int32_t nWingID, bool bReAdd);
    void OpenCostume();
    void OpenWing();

    // Does nothing while taps are locked.
    void Close();
    void OnClick_BackButton() override { Close(); }
    void EnableTouch() { m_bActivateTouch = true; }
    void DisableTouch() { m_bActivateTouch = false; }

    bool IsTouchActive() const { return m_bActivateTouch; }
    engine::GameObject* CharacterModel() const { return m_objCharacterModel.Get(); }
    engine::GameObject* WingModel() const { return m_objWingModel.Get(); }

protected:
    void Awake() override;
    void Update() override;
    // Models still shown go back to the cache (see JuxPopupBase).
    void OnDestroy() override { ReleaseModels(); }

private:
    // Shows and pushes; an open showcase first gives back what it shows.
    void BeginShow();
    void ReleaseModels();
    engine::Routine TapLock();

    bool m_bActivateTouch = false;
    int32_t m_nCharacterID = 0;
    int32_t m_nCostumeID = 0;
    int32_t m_nWingID = 0;
    engine::Ref<engine::GameObject> m_objCharacterModel;
    engine::Ref<engine::GameObject> m_objWingModel;
    engine::RoutineHandle m_tapLock;
    engine::Subscriptions m_subscriptions;
};

}  // namespace game
