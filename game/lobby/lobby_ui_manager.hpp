#pragma once
// LobbyUIManager: the controller of the lobby scene "Main", the 2D layer over
// the barber shop. On its first frame it opens the lobby: it becomes the
// bottom of the back-key stack, hides the loading overlay, tells the task hub
// that no run is in progress, fills the ad buttons and raises OnStartLobby,
// on which the shop starts. It owns the switch to the run, the exit question
// of the back key and the lobby's rewarded videos.
//
// Screens that come later are held as optional references: every one may be
// missing, and each use of one checks it. The reward popups and the language
// popup are other screens as well; the lobby reaches them through hooks that
// whoever builds them installs (see SetRewardPopupHooks and
// SetSelectLanguagePopupOpener). Without a hook the reward is still
// credited and the missing popup is logged.
//
// A config value in the form "name:count" that is missing or does not parse
// hides the button that needs it (one error line) and the lobby opens as
// usual; a reward whose value does not parse grants nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world_local.hpp"
#include "engine/event/event.hpp"
#include "engine/message/message.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/selectable.hpp"
#include "game/ui/popup/back_button_handler.hpp"
#include "game/ui/popup/confirm_popup.hpp"
#include "game/ui/tab/tab_manager.hpp"

namespace game {

class LobbyUIManager : public engine::Behaviour, public BackButtonHandler::ILobbyReceiver {
    ENGINE_HANDLERS(LobbyUIManager, engine::Behaviour, table) {
        table.Add("OnRewardAdsButtonClicked", &LobbyUIManager::OnRewardAdsButtonClicked);
        table.Add("OnClick_AdRewardVideo", &LobbyUIManager::OnClick_AdRewardVideo);
        table.Add("OnClickADBonusDecoTime", &LobbyUIManager::OnClickADBonusDecoTime);
        table.Add("OnClickADBonusMaterials", &LobbyUIManager::OnClickADBonusMaterials);
        table.Add("OnClickADBonusCoin", &LobbyUIManager::OnClickADBonusCoin);
        table.Add("OnClickYoutubeBtn", &LobbyUIManager::OnClickYoutubeBtn);
        table.Add("OnClickCrossPromotionBtn", &LobbyUIManager::OnClickCrossPromotionBtn);
        table.Add("OnClick_MoreGameOpen", &LobbyUIManager::OnClick_MoreGameOpen);
        table.Add("OnClick_QuellonCallshop", &LobbyUIManager::OnClick_QuellonCallshop);
        table.Add("SetPopupUI", &LobbyUIManager::SetPopupUI);
        table.Add("OnClick_StartGame", &LobbyUIManager::OnClick_StartGame);
    }

public:
    static constexpr const char* configKey_AD = "AdReward_Lobby";
    static constexpr const char* configKey_AD_Coin = "AdReward_Lobby_Coin";
    static constexpr const char* configKey_AD_Material = "AdReward_Lobby_Material";
    static constexpr const char* configKey_HiddenCoin = "Reward_Hidden_Coin";
    static constexpr const char* configKey_Youtube = "AdReward_Youtube";

    static constexpr const char* kExitPhrase = "EXIT_ASK";
    static constexpr const char* kNetworkPhrase = "NOTIFY_NETWORK_CONNECT";
    static constexpr const char* kRunScene = "InGame";

    // The controller of the current lobby scene; null outside the lobby.
    static inline engine::Ref<LobbyUIManager> Instance;

    // Raised when the lobby has opened; dropped when the lobby is destroyed
    // and when it leaves for the run, so each shop hears it once.
    static constinit inline engine::StaticEvent<> OnStartLobby{};
    // The lobby's main screen became the top screen, or stopped being it.
    // Raised only through the back-key stack; cleared only by DataClear.
    static constinit inline engine::StaticEvent<> Event_OnLobbyMainShow{};
    static constinit inline engine::StaticEvent<> Event_OnLobbyMainHide{};

    // What the reward popups offer the lobby. The lobby credits a reward
    // before it calls one of these; a missing one is logged.
    struct RewardPopupHooks {
        // ADRewardPopup.Open with no callback and the timer on.
        std::function<void(int32_t itemId, int64_t count, const std::string& phraseKey)> open;
        // ADRewardPopup.OpenMaterial with no callback and the timer on.
        std::function<void(const std::string& spriteName, int32_t count)> openMaterial;
        // The video-channel popup (timer off); onClose runs when it closes.
        std::function<void(int32_t itemId, int32_t count, engine::Callback<> onClose)> openYoutube;
    };
    static void SetRewardPopupHooks(RewardPopupHooks hooks);
    // SelectLanguagePopup.Open, for the lobby's language button.
    static void SetSelectLanguagePopupOpener(std::function<void()> open);
    static void OpenSelectLanguagePopup();

    // Scene data; all optional.
    engine::Ref<engine::GameObject> i_cvsBarber;
    engine::Ref<engine::GameObject> i_tutorial;
    engine::Ref<engine::GameObject> i_objSetting;
    engine::Ref<TabManager> i_objRanking;
    engine::Ref<TabManager> i_objStore;
    engine::Ref<engine::GameObject> i_objHairStyle_UI;
    engine::Ref<engine::GameObject> i_objSoboro_UI;
    engine::Ref<engine::GameObject> i_objChild_UI;
    engine::Ref<engine::GameObject> i_objInteriorSelect;
    engine::Ref<engine::GameObject> i_worldmap;
    engine::Ref<engine::GameObject> i_objTop;
    engine::Ref<engine::GameObject> i_UILobby;
    engine::Ref<engine::GameObject> i_objSelect;
    engine::Ref<engine::GameObject> i_objSelectButton;
    engine::Ref<engine::GameObject> i_levelRewardConfirm;
    engine::Ref<engine::Image> i_imgAd_Currency;
    engine::Ref<engine::Text> i_txtAdCount;
    engine::Ref<engine::Image> i_imgYtb_Currency;
    engine::Ref<engine::Text> i_txtYtbCount;
    engine::Ref<engine::Button> i_btnNaverCafe;
    // The timed bonus buttons; their "Activate" handler is called by name.
    engine::Ref<engine::GameObject> btnADDecoTime;
    engine::Ref<engine::GameObject> btnADMaterial;
    engine::Ref<engine::GameObject> btnADCoin;
    // The last config value split at ':' (overwritten by each reader).
    std::vector<std::string> configValues;

    void OpenLobbyUI();
    void OnClick_StartGame();
    void CloseLobbyUI();
    void CloseLobbyUIForce();
    // Drops the show and hide handlers and the instance; safe without a lobby.
    static void DataClear();

    void OnLobbyMainShow() override;
    void OnLobbyMainHide() override;
    void SetActiveTopButtons(bool bInteractable);

    void OnClickHiddenCoinBtn();
    void OnRewardAdsLobbyButtonClicked(int adNumber);
    void OnRewardAdsButtonClicked();
    void WatchRewardAD(engine::Callback<bool> resultCallback);
    void OnClick_AdRewardVideo();
    void OnClickADBonusDecoTime();
    void OnClickADBonusMaterials();
    void OnClickADBonusCoin();
    void OnClickYoutubeBtn();
    void OnClickCrossPromotionBtn();
    void OnClick_MoreGameOpen();
    void OnClick_QuellonCallshop() {}
    // Opens the scene's package popup (PopupManager's) on the offer for the
    // player's level: its "Open" handler gets the level.
    void SetPopupUI();

    void OnClick_BackButton() override;

    // A config value "name:count" as an item id and a count; none (and one
    // error line) when the key is missing or either field does not parse.
    std::optional<std::pair<int32_t, int64_t>> ReadItemReward(std::string_view key);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void SetAdUI();
    // Fills an icon and "x{count}" from a reward key; false when it does not parse.
    bool SetRewardUI(std::string_view key, const engine::Ref<engine::Image>& icon,
                     const engine::Ref<engine::Text>& count);
    // The count field of a "text:count" value as a 32-bit number; none
    // (logged) when missing or not a number.
    std::optional<int32_t> ReadRewardCount(std::string_view key);
    bool SplitConfig(std::string_view key);

    // What a rewarded video pays: the lobby's free rewards, the three timed
    // bonuses (each asked about first) and the video offered through the
    // UIManager, whose service hides the overlay and reports the result.
    enum class VideoReward { Lobby, LobbyCoin, LobbyMaterial, DecoTimeBonus, MaterialBonus, CoinBonus, Offered };

    void OnClose_ConfirmExitPopup(ConfirmPopup::RESULT result);
    // The one answer to every rewarded video, bound weakly to this lobby.
    engine::Callback<bool> OnVideoFinished(VideoReward reward);
    void OnFinishedRewardVideo(VideoReward reward, bool success);
    // The question of a timed bonus; OK watches its video.
    void AskBonus(VideoReward bonus);
    void OnClose_ADBonus(VideoReward bonus, ConfirmPopup::RESULT result);
    void StartBonus(VideoReward bonus);
    // What differs between the timed bonuses; one row each.
    struct BonusRow;
    static const BonusRow kBonuses[];
    static const BonusRow& BonusOf(VideoReward bonus);
    void OnClose_YoutubeConfirm(ConfirmPopup::RESULT result);
    void OnClose_CrossPromotion(ConfirmPopup::RESULT result);
    void OnClose_YoutubeRewardPopup();

    // Hides the overlay and reports the result; false ends the handler.
    bool FinishRewardAd(bool success);
    // Credits a "name:count" reward and shows it with `phraseKey`.
    void GrantItemReward(std::string_view key, const char* phraseKey);
    // Credits a random material of the player's level, as many as the config says.
    void GrantLevelMaterial();
    void OpenSpecialPackagePopup();
    void OpenYoutube();
    void OpenYTB_Reward_Popup(int32_t diaCount);
    void ShowNetworkNotice();
    static ConfirmPopup* Confirm(const char* what);
    static void ActivateBonusButton(const engine::Ref<engine::GameObject>& button);
    static void SetObjectActive(const engine::Ref<engine::GameObject>& object, bool active);

    int32_t m_youtubeReward = 0;

    struct Hooks {
        RewardPopupHooks rewardPopups;
        std::function<void()> openSelectLanguagePopup;
    };
    static constinit inline engine::WorldLocal<Hooks> s_hooks{};
};

// The placeholder language button of the lobby: its one action opens the
// language popup.
class LobbyLanguageButton : public engine::Behaviour {
    ENGINE_HANDLERS(LobbyLanguageButton, engine::Behaviour, table) {
        table.Add("OnClick_Language", &LobbyLanguageButton::OnClick_Language);
    }

public:
    void OnClick_Language() { LobbyUIManager::OpenSelectLanguagePopup(); }
};

}  // namespace game
