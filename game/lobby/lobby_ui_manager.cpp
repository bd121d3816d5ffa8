/*
 * Drives the lobby screen from opening to the switch to the run, and pays out its rewards. Start
 * opens the canvas, takes the bottom of the back-key stack and raises OnStartLobby last. Most
 * reward buttons follow one path: an online check, in some cases a question, then a video whose
 * answer returns through OnVideoFinished to OnFinishedRewardVideo, which picks the payout. Payouts
 * read a "item:count" config value, credit the inventory and then call a popup hook from s_hooks.
 * The config readers share configValues as scratch space, so its fields hold only until the next
 * key is read.
 */
#include "game/lobby/lobby_ui_manager.hpp"

#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/text/format.hpp"
#include "engine/text/number.hpp"
#include "engine/text/strings.hpp"
#include "game/core/loading_indicator_host.hpp"
#include "game/core/shared_data.hpp"
#include "game/core/sound_manager.hpp"
#include "game/data/etc_config_manager.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/data/localization/localization_manager.hpp"
#include "game/data/material_data_manager.hpp"
#include "game/profile/inventory.hpp"
#include "game/profile/material_inventory.hpp"
#include "game/profile/my_info.hpp"
#include "game/profile/user_task_manager.hpp"
#include "game/runner/game_ui_manager.hpp"
#include "game/services/ad_reward_video.hpp"
#include "game/services/analytics_event.hpp"
#include "game/services/web_links.hpp"
#include "game/ui/popup/popup_manager.hpp"
#include "game/ui/popup/ui_manager.hpp"

namespace game {

namespace {

std::string UIText(std::string_view key) { return LocalizationManager::Instance().GetText("UI", key); }

// Without a SharedData the lobby counts as online, so buttons go on to their action instead of
// showing the network notice.
bool IsOnline() { return !SharedData::Instance || SharedData::Instance->isOnline(); }

// Calls `name` on every component of the object that has it. Unlike a
// message this also reaches an object that is switched off, as the extra
// bonus buttons and a closed offer popup are. False when none has it.
bool CallOnComponents(engine::GameObject& target, std::string_view name, const engine::MessageArg& arg = {}) {
    // The loop does not stop at the first match: several components on one object may each handle
    // `name`. The result lets the caller log an object that has no handler.
    bool called = false;
    for (engine::Component* component : target.GetComponents<engine::Component>()) {
        if (!engine::HasHandler(*component, name)) continue;
        engine::CallHandler(*component, name, arg);
        called = true;
    }
    return called;
}

// The reward is credited before its popup opens; without the popup that is all.
template <class Open>
bool RewardPopupInstalled(const Open& open) {
    // A template because the hooks have different signatures; the test only asks whether the
    // std::function holds a target.
    if (open) return true;
    engine::Log::Warning("LobbyUIManager: no reward popup installed, reward credited without it");
    return false;
}

// The object `levels` steps above a component's object; none when the tree is shallower.
engine::GameObject* Above(const engine::Component* component, int levels) {
    // Zero levels gives the component's own object. With 2, the loop goes to the parent, then the
    // grandparent; if the parent is the root, the second step yields null and so does the
    // function.
    if (!component) return nullptr;
    engine::Transform* at = &component->transform();
    for (int i = 0; i < levels && at; ++i) at = at->Parent();
    return at ? &at->gameObject() : nullptr;
}

}  // namespace

// ---- hooks ----

void LobbyUIManager::SetRewardPopupHooks(RewardPopupHooks hooks) { s_hooks->rewardPopups = std::move(hooks); }

// Replaces the earlier opener. An empty function uninstalls it, and OpenSelectLanguagePopup then
// logs and returns.
void LobbyUIManager::SetSelectLanguagePopupOpener(std::function<void()> open) {
    s_hooks->openSelectLanguagePopup = std::move(open);
}

void LobbyUIManager::OpenSelectLanguagePopup() {
    if (!s_hooks->openSelectLanguagePopup) {
        engine::Log::Warning("LobbyUIManager: no language popup installed, the language button does nothing");
        return;
    }
    // Copied: opening the popup may install another opener.
    const std::function<void()> open = s_hooks->openSelectLanguagePopup;
    // Runs the local copy because assigning to a std::function while it executes would destroy the
    // callable in mid-call.
    open();
}

// ---- lifecycle ----

void LobbyUIManager::Awake() {
    // Set here rather than in Start, so that handlers of OnStartLobby, raised from Start, can
    // already reach the lobby through Instance.
    Instance = engine::Ref<LobbyUIManager>(this);
    // Only the deco-time bonus button is offered on screen.
    SetObjectActive(btnADMaterial, false);
    SetObjectActive(btnADCoin, false);
}

void LobbyUIManager::Start() {
    OpenLobbyUI();
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlayBGMLOBBY();
}

void LobbyUIManager::OnDestroy() {
    // The next lobby's shop subscribes again; this one's must not hear it.
    OnStartLobby->Clear();
    // The level-reward popup settles unpaid levels here once it exists; until
    // then experience cannot come, so there is nothing to settle.
}

void LobbyUIManager::OpenLobbyUI() {
    if (BackButtonHandler* handler = BackButtonHandler::Instance.Get()) {
        // Emptying the stack first is what makes the lobby its bottom entry. CloseLobbyUI holds
        // the matching Pop.
        handler->ClearReceiver();
        handler->Push(this, false);
    } else {
        engine::Log::Warning("LobbyUIManager: no back-key stack installed, opened without it");
    }
    SetObjectActive(i_cvsBarber, true);
    LoadingIndicatorHost::ShowLoadingIndicator(false, false);
    UserTaskManager::Instance().OnEnterLobby();
    SetAdUI();
    // Decided when the lobby opens; a later language change does not touch this button until
    // OpenLobbyUI runs again.
    if (i_btnNaverCafe) i_btnNaverCafe->gameObject().SetActive(LocalizationManager::Instance().Language() == "Korean");
    // The video-channel offer is retired.
    if (engine::GameObject* youtube = Above(i_imgYtb_Currency.Get(), 2)) youtube->SetActive(false);
    // The level-reward popup takes the current level here once it exists.
    SetObjectActive(i_tutorial, true);
    engine::Log::Trace("lobby start");
    // Raised last, so its handlers find the canvas on, the task hub told and the ad buttons
    // filled.
    OnStartLobby->Raise();
}

void LobbyUIManager::OnClick_StartGame() {
    UIManager::Instance.Reset();
    GameUIManager::Instance.Reset();
    // Must come before Instance is reset below. The other way round the close would be skipped,
    // and the lobby would stay on the back-key stack with its canvas on.
    if (LobbyUIManager* lobby = Instance.Get()) lobby->CloseLobbyUI();
    Instance.Reset();
    OnStartLobby->Clear();
    // LoadSceneAsync returns before the run scene is ready, so the overlay goes up first to cover
    // the wait.
    LoadingIndicatorHost::ShowLoadingIndicator(true, false);
    engine::SceneManager::LoadSceneAsync(kRunScene);
}

void LobbyUIManager::CloseLobbyUI() {
    if (BackButtonHandler* handler = BackButtonHandler::Instance.Get()) {
        handler->Pop(this);
    } else {
        engine::Log::Warning("LobbyUIManager: no back-key stack installed, closed without it");
    }
    CloseLobbyUIForce();
}

// Hides the canvas but leaves the back-key stack alone; a caller that also wants the lobby off the
// stack needs CloseLobbyUI.
void LobbyUIManager::CloseLobbyUIForce() { SetObjectActive(i_cvsBarber, false); }

// Touches static state only, which is why it needs no lobby object. OnStartLobby and the installed
// popup hooks are left as they are.
void LobbyUIManager::DataClear() {
    Event_OnLobbyMainHide->Clear();
    Event_OnLobbyMainShow->Clear();
    Instance.Reset();
}

void LobbyUIManager::OnLobbyMainShow() { Event_OnLobbyMainShow->Raise(); }

void LobbyUIManager::OnLobbyMainHide() { Event_OnLobbyMainHide->Raise(); }

// Changes whether the buttons under i_objTop react, not whether they are shown.
void LobbyUIManager::SetActiveTopButtons(bool bInteractable) {
    if (!i_objTop) return;
    for (engine::Button* button : i_objTop->GetComponentsInChildren<engine::Button>(true)) {
        button->SetInteractable(bInteractable);
    }
}

// ---- config ----

bool LobbyUIManager::SplitConfig(std::string_view key) {
    // Leaves its result in configValues: "A:500" becomes {"A", "500"}. On true, indexes 0 and 1
    // are valid; further fields are ignored. A missing key empties the list, so no fields of an
    // earlier key remain to be read by mistake.
    const std::optional<std::string> value = EtcConfigManager::Instance().Find(key);
    configValues = value ? engine::Split(*value, ':') : std::vector<std::string>{};
    if (configValues.size() >= 2) return true;
    engine::Log::Error("LobbyUIManager: config " + std::string(key) +
                       (value ? " = \"" + *value + "\" is not <item>:<count>" : " is missing"));
    return false;
}

// For "A:500", "A" goes through the item id conversion and "500" becomes the 64-bit count. An id
// of zero or below is refused like one that does not convert, while the count only has to parse.
std::optional<std::pair<int32_t, int64_t>> LobbyUIManager::ReadItemReward(std::string_view key) {
    if (!SplitConfig(key)) return std::nullopt;
    const std::optional<int32_t> item = TryConvertItemId(configValues[0]);
    const std::optional<int64_t> count = engine::ParseInt64(configValues[1]);
    if (!item || *item <= 0 || !count) {
        engine::Log::Error("LobbyUIManager: config " + std::string(key) + " = \"" + configValues[0] + ":" +
                           configValues[1] + "\" names no item or count");
        return std::nullopt;
    }
    return std::make_pair(*item, *count);
}

// For rewards whose item the code picks itself: the first field is not looked at, so "A:3" gives 3
// whatever "A" is. The count has to fit 32 bits, unlike in ReadItemReward.
std::optional<int32_t> LobbyUIManager::ReadRewardCount(std::string_view key) {
    if (!SplitConfig(key)) return std::nullopt;
    const std::optional<int32_t> count = engine::ParseInt32(configValues[1]);
    if (!count) {
        engine::Log::Error("LobbyUIManager: config " + std::string(key) + " count \"" + configValues[1] +
                           "\" is not a number");
    }
    return count;
}

// The result speaks only for the config value. An unknown item or one without a sprite clears the
// icon and still returns true. The count text comes from configValues, which ReadItemReward has
// just filled for this key, so "A:050" shows as "x050".
bool LobbyUIManager::SetRewardUI(std::string_view key, const engine::Ref<engine::Image>& icon,
                                 const engine::Ref<engine::Text>& count) {
    const auto reward = ReadItemReward(key);
    if (!reward) return false;
    if (icon) {
        const ItemDataPtr item = ItemDataManager::Instance().GetById(reward->first);
        const auto sprite = item ? item->IconSprite() : nullptr;
        icon->sprite = sprite ? sprite->name : std::string();
    }
    // The count as the config writes it.
    if (count) count->text = engine::Format("x{0}", configValues[1]);
    return true;
}

void LobbyUIManager::SetAdUI() {
    // Called even when both widgets are missing: SetRewardUI skips them but still checks the
    // value, and that check decides whether the button stays. The video-channel value below is
    // read only when there is something to fill.
    if (!SetRewardUI(configKey_AD, i_imgAd_Currency, i_txtAdCount)) {
        // Without a reward to give, the free-reward button is not offered.
        if (engine::GameObject* button = Above(i_txtAdCount.Get(), 1)) button->SetActive(false);
    }
    // The video-channel button goes off anyway; its value only fills it.
    if (i_imgYtb_Currency || i_txtYtbCount) SetRewardUI(configKey_Youtube, i_imgYtb_Currency, i_txtYtbCount);
}

// ---- back key ----

ConfirmPopup* LobbyUIManager::Confirm(const char* what) {
    // `what` serves the log line only. Null means the question could not be asked, and the callers
    // then leave the action undone.
    ConfirmPopup* popup = ConfirmPopup::Instance.Get();
    if (!popup) engine::Log::Warning(std::string("LobbyUIManager: no confirm dialog, ") + what + " not asked");
    return popup;
}

// Pressing back only asks; SharedData::Quit runs from the close callback, and only for OK.
void LobbyUIManager::OnClick_BackButton() {
    if (ConfirmPopup* popup = Confirm("exit")) {
        popup->Open("", ConfirmText::Phrase(kExitPhrase),
                    ConfirmPopup::ON_CLOSE_CONFIRMPOPUP(this, &LobbyUIManager::OnClose_ConfirmExitPopup),
                    ConfirmPopup::BUTTON_TYPE::Exit);
    }
}

void LobbyUIManager::OnClose_ConfirmExitPopup(ConfirmPopup::RESULT result) {
    if (result == ConfirmPopup::RESULT::OK) SharedData::Quit();
}

// ---- rewarded videos ----

void LobbyUIManager::ShowNetworkNotice() {
    if (ConfirmPopup* popup = Confirm("network notice")) {
        popup->Open("", ConfirmText::Phrase(kNetworkPhrase), nullptr, ConfirmPopup::BUTTON_TYPE::OK);
    }
}

// Offline, the callback is not invoked at all and the notice is the whole answer. Without a video
// service it is invoked at once with false. Otherwise the service takes it over.
void LobbyUIManager::WatchRewardAD(engine::Callback<bool> resultCallback) {
    if (!IsOnline()) {
        ShowNetworkNotice();
        return;
    }
    // Stays up until the callback reaches FinishRewardAd. The offline return has to come before
    // this line, since nothing on that way out would hide the overlay.
    LoadingIndicatorHost::ShowLoadingIndicator(true, true);
    if (AdRewardVideo* video = AdRewardVideo::Instance.Get()) {
        video->ShowIfPossible(std::move(resultCallback));
        return;
    }
    // No video service in this scene: a failure is still an answer.
    engine::Log::Warning("LobbyUIManager: no rewarded video service, the video fails");
    // Still holds its target here, because the move above happens only in the branch that returns.
    // Invoking it is what takes the overlay down again.
    resultCallback.Invoke(false);
}

// Runs for failed videos too: the overlay has to go either way, and the failure is reported to
// analytics as well.
bool LobbyUIManager::FinishRewardAd(bool success) {
    LoadingIndicatorHost::ShowLoadingIndicator(false, false);
    AnalyticsEvent::WatchRewardAd("lobby", success);
    return success;
}

// The amount is read from the config at payout, not taken from the label SetAdUI filled. If it
// does not parse, nothing is credited and no popup opens.
void LobbyUIManager::GrantItemReward(std::string_view key, const char* phraseKey) {
    const auto reward = ReadItemReward(key);
    if (!reward) return;
    Inventory::Instance().AddItem(reward->first, reward->second);
    const auto& open = s_hooks->rewardPopups.open;
    if (RewardPopupInstalled(open)) open(reward->first, reward->second, phraseKey);
}

// The config gives only the number; the material is drawn at random for the player's current
// level. Id and sprite come from the same draw, so the popup shows what was credited.
void LobbyUIManager::GrantLevelMaterial() {
    const std::optional<int32_t> count = ReadRewardCount(configKey_AD_Material);
    if (!count) return;
    const auto material =
        MaterialDataManager::Instance().GetRandomMaterialDataByLevel(MyInfo::Instance().CurrentLevel());
    if (!material) {
        engine::Log::Error("LobbyUIManager: no material for the player's level, the material reward is not given");
        return;
    }
    const int32_t n = *count;
    MaterialInventory::Instance().AddMaterial(material->item_id_, n);
    const auto& open = s_hooks->rewardPopups.openMaterial;
    if (RewardPopupInstalled(open)) open(material->sprite_img_name_, n);
}

engine::Callback<bool> LobbyUIManager::OnVideoFinished(VideoReward reward) {
    // The video may end after this lobby is gone. The lambda holds a Ref instead of `this`, so a
    // late answer finds null and is dropped. `reward` is copied in and tells the shared handler
    // what to pay.
    const engine::Ref<LobbyUIManager> self(this);
    return engine::Callback<bool>(engine::Receiver(self), [self, reward](bool success) {
        if (LobbyUIManager* lobby = self.Get()) lobby->OnFinishedRewardVideo(reward, success);
    });
}

void LobbyUIManager::OnFinishedRewardVideo(VideoReward reward, bool success) {
    // An offered video skips FinishRewardAd because the UIManager's service hides the overlay
    // itself. For the others the call must run on failure too, so its side effects sit inside the
    // condition: a failed Lobby video hides the overlay, is reported and ends here.
    if (reward == VideoReward::Offered ? !success : !FinishRewardAd(success)) return;
    // A new VideoReward needs a case here, or its video pays nothing; a new timed bonus also needs
    // a row in kBonuses.
    switch (reward) {
        case VideoReward::Lobby:
        case VideoReward::Offered: GrantItemReward(configKey_AD, "ADS_REWARD_TEXT"); return;
        case VideoReward::LobbyCoin: GrantItemReward(configKey_AD_Coin, "ADS_REWARD_COIN_TEXT"); return;
        case VideoReward::LobbyMaterial: GrantLevelMaterial(); return;
        case VideoReward::DecoTimeBonus:
        case VideoReward::MaterialBonus:
        case VideoReward::CoinBonus: StartBonus(reward); return;
    }
}

void LobbyUIManager::OnRewardAdsButtonClicked() { WatchRewardAD(OnVideoFinished(VideoReward::Lobby)); }

// 1 pays the coin reward and 2 the level material; any other number, 0 included, falls back to the
// general lobby reward.
void LobbyUIManager::OnRewardAdsLobbyButtonClicked(int adNumber) {
    switch (adNumber) {
        case 1: WatchRewardAD(OnVideoFinished(VideoReward::LobbyCoin)); break;
        case 2: WatchRewardAD(OnVideoFinished(VideoReward::LobbyMaterial)); break;
        default: WatchRewardAD(OnVideoFinished(VideoReward::Lobby)); break;
    }
}

void LobbyUIManager::OnClick_AdRewardVideo() {
    UIManager* ui = UIManager::Instance.Get();
    if (!ui) {
        engine::Log::Warning("LobbyUIManager: no UIManager, the video is not shown");
        return;
    }
    // Bypasses WatchRewardAD and raises no overlay here, which is why the Offered reward has its
    // own branch in OnFinishedRewardVideo.
    ui->ShowAdRewardVideo(OnVideoFinished(VideoReward::Offered), true);
}

// ---- timed bonus questions ----

struct LobbyUIManager::BonusRow {
    VideoReward bonus;
    const char* what;  // in the line logged when there is no confirm dialog
    // Used twice by AskBonus: handed to `text` to look up the pattern, and to the dialog together
    // with the finished text.
    const char* phraseKey;
    // The question's text, from its phrase and the config.
    std::string (*text)(const char* phraseKey);
    void (MyInfo::*startTimer)();
    // A pointer to member, not a Ref: the table is static and shared by successive lobbies, so
    // StartBonus resolves it against the current object.
    engine::Ref<engine::GameObject> LobbyUIManager::*button;
    bool paysCoins;  // the coin bonus also pays its coins at once
};

// The text functions run when AskBonus needs them, so config and language are read at that moment
// and not during static initialization.
const LobbyUIManager::BonusRow LobbyUIManager::kBonuses[] = {
    {VideoReward::DecoTimeBonus, "deco-time bonus", "NOTIFY_REWARD_AD_DECOTIME",
     [](const char* key) {
         EtcConfigManager& config = EtcConfigManager::Instance();
         return engine::Format(UIText(key), config.GetInteger("ADBonus_ActiveMinutes_DecoTime"),
                               config.GetInteger("ADReward_DecoSeconds"));
     },
     &MyInfo::UpdateADBonusDecoTime, &LobbyUIManager::btnADDecoTime, false},
    {VideoReward::MaterialBonus, "material bonus", "NOTIFY_REWARD_AD_MATERIAL",
     [](const char* key) {
         EtcConfigManager& config = EtcConfigManager::Instance();
         // The ratio is a whole number; 64 bits so that ×100 cannot overflow.
         const int64_t percent = static_cast<int64_t>(config.GetInteger("ADReward_MultiplyMaterials")) * 100;
         // {0} is the active minutes, {1} the percentage: a ratio of 2 shows as 200. In 32 bits a
         // ratio of 30,000,000 would already exceed the limit of 2,147,483,647.
         return engine::Format(UIText(key), config.GetInteger("ADBonus_ActiveMinutes_Material"), percent);
     },
     &MyInfo::UpdateADBonusMaterialTime, &LobbyUIManager::btnADMaterial, false},
    {VideoReward::CoinBonus, "coin bonus", "NOTIFY_REWARD_AD_LOBBY_COIN",
     [](const char* key) {
         // StartBonus pays from this same key, so the amount asked about and the amount paid have
         // one source.
         return engine::Format(UIText(key), EtcConfigManager::Instance().GetInteger("ADReward_Coin"));
     },
     &MyInfo::UpdateADBonusCoinTime, &LobbyUIManager::btnADCoin, true},
};

// Meant for the three timed bonuses only. A value without a row would be treated as the deco-time
// bonus, timer and button included, so add the row together with the enumerator.
const LobbyUIManager::BonusRow& LobbyUIManager::BonusOf(VideoReward bonus) {
    for (const BonusRow& row : kBonuses) {
        if (row.bonus == bonus) return row;
    }
    return kBonuses[0];  // not reached: every bonus has its row
}

void LobbyUIManager::OnClickADBonusDecoTime() { AskBonus(VideoReward::DecoTimeBonus); }

void LobbyUIManager::OnClickADBonusMaterials() { AskBonus(VideoReward::MaterialBonus); }

void LobbyUIManager::OnClickADBonusCoin() { AskBonus(VideoReward::CoinBonus); }

void LobbyUIManager::AskBonus(VideoReward bonus) {
    const BonusRow& row = BonusOf(bonus);
    ConfirmPopup* popup = Confirm(row.what);
    if (!popup) return;
    // Held weakly as in OnVideoFinished: the dialog may close after the lobby is gone, and its
    // answer is then ignored.
    const engine::Ref<LobbyUIManager> self(this);
    ConfirmPopup::ON_CLOSE_CONFIRMPOPUP onClose(engine::Receiver(self), [self, bonus](ConfirmPopup::RESULT result) {
        if (LobbyUIManager* lobby = self.Get()) lobby->OnClose_ADBonus(bonus, result);
    });
    popup->Open("", ConfirmText::Phrase(row.phraseKey, row.text(row.phraseKey)), std::move(onClose),
                ConfirmPopup::BUTTON_TYPE::CANCEL_OK);
}

void LobbyUIManager::OnClose_ADBonus(VideoReward bonus, ConfirmPopup::RESULT result) {
    // The online check sits in WatchRewardAD, so an offline player sees the question first and the
    // network notice after OK.
    if (result == ConfirmPopup::RESULT::OK) WatchRewardAD(OnVideoFinished(bonus));
}

void LobbyUIManager::StartBonus(VideoReward bonus) {
    const BonusRow& row = BonusOf(bonus);
    (MyInfo::Instance().*row.startTimer)();
    // A missing button or handler is only logged; the timer is already running and the coins below
    // are still paid.
    ActivateBonusButton(this->*row.button);
    if (!row.paysCoins) return;
    const int32_t coins = EtcConfigManager::Instance().GetInteger("ADReward_Coin");
    Inventory::Instance().AddItem(ITEM_PREDEFINED_ID::COIN, coins);
    const auto& open = s_hooks->rewardPopups.open;
    if (RewardPopupInstalled(open)) open(ToInt(ITEM_PREDEFINED_ID::COIN), coins, "ADS_REWARD_COIN_TEXT");
}

void LobbyUIManager::ActivateBonusButton(const engine::Ref<engine::GameObject>& button) {
    if (!button) {
        engine::Log::Warning("LobbyUIManager: no bonus button to start");
        return;
    }
    // The material and coin buttons are off from the start.
    if (!CallOnComponents(*button, "Activate")) {
        engine::Log::Warning("LobbyUIManager: the bonus button \"" + button->Name() + "\" has no Activate");
    }
}

// ---- hidden coin, video channel, links ----

void LobbyUIManager::OnClickHiddenCoinBtn() {
    LoadingIndicatorHost::ShowLoadingIndicator(false, false);
    // Credited without a popup, unlike the rewards that go through GrantItemReward.
    if (const auto reward = ReadItemReward(configKey_HiddenCoin)) {
        Inventory::Instance().AddItem(reward->first, reward->second);
    }
}

void LobbyUIManager::OnClickYoutubeBtn() {
    if (!IsOnline()) {
        ShowNetworkNotice();
        return;
    }
    // Once this holds, the button just opens the channel, with no question and no reward.
    if (MyInfo::Instance().isOpenYoutube()) {
        OpenYoutube();
        return;
    }
    const std::optional<int32_t> count = ReadRewardCount(configKey_Youtube);
    if (!count) return;
    // Kept in a member because the amount is needed two callbacks later, after the question and
    // the reward popup have closed, and neither callback carries it.
    m_youtubeReward = *count;
    ConfirmPopup* popup = Confirm("video channel");
    if (!popup) return;
    const char* key = "YOUTUBE_CONFIRM";
    popup->Open("", ConfirmText::Phrase(key, engine::Format(UIText(key), m_youtubeReward)),
                ConfirmPopup::ON_CLOSE_CONFIRMPOPUP(this, &LobbyUIManager::OnClose_YoutubeConfirm),
                ConfirmPopup::BUTTON_TYPE::CANCEL_OK);
}

void LobbyUIManager::OnClose_YoutubeConfirm(ConfirmPopup::RESULT result) {
    if (result != ConfirmPopup::RESULT::OK) return;
    OpenYoutube();
    OpenYTB_Reward_Popup(m_youtubeReward);
}

void LobbyUIManager::OpenYoutube() {
    WebLinks::Open(WebLink::VideoChannel);
    MyInfo::Instance().OpenYoutube();
}

void LobbyUIManager::OpenYTB_Reward_Popup(int32_t diaCount) {
    const auto& open = s_hooks->rewardPopups.openYoutube;
    if (!RewardPopupInstalled(open)) {
        // The reward is paid when its popup closes; without one, pay now.
        OnClose_YoutubeRewardPopup();
        return;
    }
    // `diaCount` is only what the popup shows; the closing callback credits m_youtubeReward. The
    // two agree because the caller passes that member.
    open(ToInt(ITEM_PREDEFINED_ID::PEANUT), diaCount,
         engine::Callback<>(this, &LobbyUIManager::OnClose_YoutubeRewardPopup));
}

// Pays on each call and does not reset the amount, so it has to run once per accepted offer:
// either from the popup's close or directly when no popup is installed. The button it hides is the
// parent of the count text.
void LobbyUIManager::OnClose_YoutubeRewardPopup() {
    if (engine::GameObject* button = Above(i_txtYtbCount.Get(), 1)) button->SetActive(false);
    Inventory::Instance().AddItem(ITEM_PREDEFINED_ID::PEANUT, m_youtubeReward);
}

void LobbyUIManager::OnClickCrossPromotionBtn() {
    if (!IsOnline()) {
        ShowNetworkNotice();
        return;
    }
    if (ConfirmPopup* popup = Confirm("cross promotion")) {
        popup->Open("", ConfirmText::Phrase("CROSS_PROMOTION_CONFIRM"),
                    ConfirmPopup::ON_CLOSE_CONFIRMPOPUP(this, &LobbyUIManager::OnClose_CrossPromotion),
                    ConfirmPopup::BUTTON_TYPE::CANCEL_OK);
    }
}

void LobbyUIManager::OnClose_CrossPromotion(ConfirmPopup::RESULT result) {
    if (result == ConfirmPopup::RESULT::OK) WebLinks::Open(WebLink::CrossPromotion);
}

void LobbyUIManager::OnClick_MoreGameOpen() {
    // Online the button has no page to open.
    if (!IsOnline()) ShowNetworkNotice();
}

void LobbyUIManager::SetPopupUI() { OpenSpecialPackagePopup(); }

void LobbyUIManager::OpenSpecialPackagePopup() {
    // Either the manager or its package popup may be absent; both cases end in the same warning.
    const PopupManager* popups = PopupManager::Instance.Get();
    engine::GameObject* package = popups ? popups->i_objPackagePopup.Get() : nullptr;
    if (!package) {
        engine::Log::Warning("LobbyUIManager: no package popup in this scene, nothing opened");
        return;
    }
    // The lobby's offer is picked by the player's level.
    const int level = MyInfo::Instance().CurrentLevel();
    // The popup is normally closed at this point, so its components are called directly; the level
    // travels as the handler's argument.
    if (CallOnComponents(*package, "Open", level)) return;
    engine::Log::Warning("LobbyUIManager: the package popup \"" + package->Name() + "\" has no Open, nothing opened");
}

void LobbyUIManager::SetObjectActive(const engine::Ref<engine::GameObject>& object, bool active) {
    // The scene references are optional, so a missing object is skipped without a log line.
    if (object) object->SetActive(active);
}

}  // namespace game
