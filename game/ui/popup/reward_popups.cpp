/*
 * Opens, fills and closes the reward notices and the showcase for newly gained items. A notice's
 * Open first calls BeginOpen, which resets timers, stores the callback, activates the object and
 * joins the back-key stack; it then fills the labels and, for the hero popups, borrows a model
 * from ResourceManager. Close undoes this and runs the callback last. CurtainCall keeps its own
 * open and close path, driven by inventory events and a timed tap lock. Borrowed models belong to
 * the shared cache, so they are handed back with their requester and with temporary changes such
 * as animation speed undone.
 */
#include "game/ui/popup/reward_popups.hpp"

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/resource/resources.hpp"
#include "engine/scene/instantiate.hpp"
#include "engine/text/format.hpp"
#include "game/core/resource_manager.hpp"
#include "game/core/resource_name.hpp"
#include "game/core/util.hpp"
#include "game/data/costume_data_manager.hpp"
#include "game/data/costume_name_manager.hpp"
#include "game/data/localization/localization_manager.hpp"
#include "game/data/vehicle_data_manager.hpp"
#include "game/profile/character_inventory.hpp"
#include "game/profile/my_info.hpp"
#include "game/profile/vehicle_inventory.hpp"

namespace game {

namespace {

// A count of 5 reads "x 5".
std::string CountText(int64_t count) { return engine::Format("x {0}", count); }

// A model that is being destroyed (it sat under a popup that goes with its
// scene) is only forgotten: parking it would keep a dead object in the cache.
bool CanGoBack(engine::GameObject* model, const char* what) {
    if (!model) return false;
    if (model->IsPendingDestroy()) {
        engine::Log::Warning("reward popup: the borrowed " + std::string(what) + " model \"" + model->Name() +
                             "\" is destroyed with the popup");
        return false;
    }
    return true;
}

// The reference is emptied whether or not the model went back, so a second call does nothing. The
// requester has to be the object that acquired the model.
void ReturnCharacterModel(const engine::Object* requester, engine::Ref<engine::GameObject>& model) {
    engine::GameObject* m = model.Get();
    if (CanGoBack(m, "character")) ResourceManager::Instance().ReleaseCharacterModel(requester, m);
    model.Reset();
}

void ReturnVehicleModel(const engine::Object* requester, engine::Ref<engine::GameObject>& model) {
    engine::GameObject* m = model.Get();
    if (CanGoBack(m, "vehicle")) ResourceManager::Instance().ReleaseVehicleModel(requester, m);
    model.Reset();
}

}  // namespace

// --- shared bookkeeping ------------------------------------------------------

std::string RewardPopupBase::UIText(std::string_view key) { return LocalizationManager::Instance().GetUIText(key); }

// A label that the scene leaves out is skipped, so a popup may be built without some of its texts.
void RewardPopupBase::SetLabel(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) t->text = text;
}

void RewardPopupBase::SetItemIcon(const engine::Ref<engine::Image>& image, int32_t itemId) {
    // Stays empty when the item is unknown or has no sprite, and is still written to the image, so
    // the icon of an earlier reward does not remain on show.
    std::string icon;
    if (ItemDataPtr item = ItemDataManager::Instance().GetById(itemId)) {
        if (auto sprite = item->IconSprite()) icon = sprite->name;
    } else {
        engine::Log::Warning("reward popup: no item " + std::to_string(itemId) + "; the reward shows no icon");
    }
    if (engine::Image* i = image.Get()) i->sprite = icon;
}

void RewardPopupBase::Awake() {
    // The first activation may come from BeginOpen, which sets the flag beforehand; without this
    // test the popup would switch itself off while opening.
    if (!m_bOpened) gameObject().SetActive(false);
}

void RewardPopupBase::BeginOpen(ONCLOSE fnOnClose) {
    // Opened again while open: the earlier timer must not close the new
    // notice early, and one stack entry is enough.
    engine::StopAllRoutines(*this);
    // Replaces the callback of an opening that is still showing; that earlier callback is dropped
    // without being called.
    m_fnOnClose = std::move(fnOnClose);
    m_bOpened = true;
    // Activation has to come before the caller fills the popup, since the timed routines are
    // started only on an object that is active in the hierarchy.
    gameObject().SetActive(true);
    if (BackButtonHandler* handler = BackButtonHandler::Instance.Get()) {
        if (!handler->Contains(this)) handler->Push(this, false);
    } else {
        engine::Log::Warning(Name() + ": no back-key handler; the popup opens without the back key");
    }
}

void RewardPopupBase::Close() {
    m_bOpened = false;
    BackButtonHandler* handler = BackButtonHandler::Instance.Get();
    // Only our own entry: a second close must not take another screen off.
    if (handler && handler->Contains(this)) handler->Pop(this);
    gameObject().SetActive(false);  // ends the self-close and the tap lock
    // The subclass hook runs before the callback, so its clean-up is done before the callback can
    // open another popup or this one again.
    OnClosed();
    // Dropped before the call, so a callback that reopens keeps its own.
    ONCLOSE callback = m_fnOnClose;
    m_fnOnClose.Reset();
    callback.Invoke();
}

void RewardPopupBase::StartSelfClose() {
    // Under an inactive parent no timer starts, and the popup then waits for another caller to
    // close it.
    if (gameObject().ActiveInHierarchy()) engine::StartRoutine(*this, Play_Wait());
}

engine::Routine RewardPopupBase::Play_Wait() {
    co_await engine::WaitForSeconds(kSelfCloseSeconds);
    // Must stay the last step: Close deactivates the object that this routine runs on.
    Close();
}

// --- ADRewardPopup -----------------------------------------------------------

void ADRewardPopup::Open(ITEM_PREDEFINED_ID nRewardItemID, int64_t nRewardCount, const std::string& descriptionID,
                         ONCLOSE fnOnClose, bool bTimer) {
    // BeginOpen has to precede Init here and in the other openings. It stops all routines on the
    // popup, so the self-close timer that Fill starts would be lost if the order were reversed.
    BeginOpen(std::move(fnOnClose));
    // The count goes into the phrase as well as the count label: a phrase containing {0}, opened
    // with 50, shows 50 in that place and "x 50" beside the icon.
    Init(nRewardItemID, engine::Format(UIText(descriptionID), nRewardCount), nRewardCount, bTimer);
}

void ADRewardPopup::OpenMaterial(const std::string& mSpriteImgName, int64_t nRewardCount, ONCLOSE fnOnClose,
                                 bool bTimer) {
    BeginOpen(std::move(fnOnClose));
    InitMaterial(mSpriteImgName, engine::Format(UIText(kMaterialPhrase), nRewardCount), nRewardCount, bTimer);
}

void ADRewardPopup::Open_YTB(ITEM_PREDEFINED_ID nRewardItemID, int64_t nRewardCount, ONCLOSE fnOnClose, bool bTimer) {
    BeginOpen(std::move(fnOnClose));
    Init(nRewardItemID, engine::Format(UIText(kYoutubePhrase), nRewardCount), nRewardCount, bTimer);
}

void ADRewardPopup::Open_Summer(int64_t nRewardCount, ONCLOSE fnOnClose, bool bTimer) {
    BeginOpen(std::move(fnOnClose));
    if (engine::Image* image = i_imgRewardIcon.Get()) image->sprite = i_sprTicket;
    // This phrase is used as it stands, without formatting, so the amount appears in the count
    // label alone.
    Fill(UIText(kSummerPhrase), nRewardCount, bTimer);
}

void ADRewardPopup::Init(ITEM_PREDEFINED_ID item, const std::string& description, int64_t count, bool bTimer) {
    SetItemIcon(i_imgRewardIcon, ToInt(item));
    Fill(description, count, bTimer);
}

void ADRewardPopup::InitMaterial(const std::string& spriteName, const std::string& description, int64_t count,
                                 bool bTimer) {
    // A name that gives no path, or a path with no sprite, leaves this empty, which clears the
    // previous picture instead of showing the wrong material.
    std::string icon;
    if (auto path = MakeResourcePath(kMaterialSpriteFolder, spriteName, "ADRewardPopup material sprite")) {
        if (auto sprite = engine::Resources::LoadSprite(*path)) {
            icon = sprite->name;
        } else {
            engine::Log::Warning("ADRewardPopup: no sprite " + *path + "; the reward shows no icon");
        }
    }
    if (engine::Image* image = i_imgRewardIcon.Get()) image->sprite = icon;
    Fill(description, count, bTimer);
}

void ADRewardPopup::Init_NoDescript(ITEM_PREDEFINED_ID nRewardItemID, int64_t nRewardCount) {
    // Refills a popup that is already open: BeginOpen is not called, so the callback and stack
    // entry stay as they are, and the self-close timer starts only if the object is active.
    Init(nRewardItemID, std::string(), nRewardCount, true);
}

void ADRewardPopup::Fill(const std::string& description, int64_t count, bool bTimer) {
    SetLabel(i_txtAwardName, description);
    SetLabel(i_txtRewardCount, CountText(count));
    SetLabel(i_txtOK, UIText("BUTTON_CONFIRM"));
    // Without the timer the notice stays up until a tap, the back key or other code closes it.
    if (bTimer) StartSelfClose();
}

// --- AwardReward -------------------------------------------------------------

void AwardReward::Open(const std::string& strAwardName, int32_t nAwardType, int32_t nRewardItemID, int32_t nRewardCount,
                       ONCLOSE fnOnClose) {
    BeginOpen(std::move(fnOnClose));
    Init(strAwardName, nAwardType, nRewardItemID, nRewardCount);
}

void AwardReward::Init(const std::string& strAwardName, int32_t nAwardType, int32_t nRewardItemID,
                       int32_t nRewardCount) {
    SetLabel(i_txtAwardTitle, UIText(kTitlePhrase));
    SetLabel(i_txtAwardName, strAwardName);
    // Tiers rise with the number, from 0 for bronze to 2 for gold.
    switch (nAwardType) {
        case 2: SetLabel(i_txtAwardType, UIText("AWARDS_GOLD")); break;
        case 1: SetLabel(i_txtAwardType, UIText("AWARDS_SILVER")); break;
        case 0: SetLabel(i_txtAwardType, UIText("AWARDS_BRONZE")); break;
        default: break;  // no tier of its own: the label keeps its text
    }
    SetItemIcon(i_imgRewardIcon, nRewardItemID);
    SetLabel(i_txtRewardCount, CountText(nRewardCount));
    SetLabel(i_txtOK, UIText(kOkPhrase));
    // Award notices have no timer option; they start the self-close at each filling.
    StartSelfClose();
}

// --- hero model --------------------------------------------------------------

engine::GameObject* JuxPopupBase::BorrowHero() {
    ResourceManager& cache = ResourceManager::Instance();
    // The flag pairs one start event with one end event. Opening again while open borrows a new
    // model but sends no second start, and the flag is set even if the acquire below yields
    // nothing, so ReturnHero still sends the end.
    if (!m_bUsingModels) {
        m_bUsingModels = true;
        cache.DispatchUIStartUsingCharacterModelsEvent();
    }
    // Opened again while open: the first model goes back before the next
    // is borrowed, so the cache never loses track of it.
    ReturnCharacterModel(this, m_characterModel);
    const MyInfo& info = MyInfo::Instance();
    engine::GameObject* model = cache.AcquireUICharacterModel(this, info.CurrentCharacterID(), info.CurrentCostumeID());
    m_characterModel = engine::Ref<engine::GameObject>(model);
    // Null tells the callers to leave out pose and props; the popup itself stays open without a
    // hero.
    if (!model) return nullptr;
    model->transform().SetParent(i_tfmJux.Get(), false);
    model->SetActive(true);
    return model;
}

// Returns the model before announcing the end of use. With nothing borrowed and no start event
// pending it does nothing, so it may be called more than once.
void JuxPopupBase::ReturnHero() {
    ReturnCharacterModel(this, m_characterModel);
    if (!m_bUsingModels) return;
    m_bUsingModels = false;
    ResourceManager::Instance().DispatchUIEndUsingCharacterModelsEvent();
}

void JuxPopupBase::OnDestroy() {
    // Covers a popup destroyed while still open. It goes through DetachJux, not ReturnHero
    // directly, so that changes made to the model, such as Highscore's run speed, are undone
    // first. If the model is being destroyed too, CanGoBack keeps it out of the cache.
    if (m_bUsingModels || m_characterModel) DetachJux();
}

// --- Highscore ---------------------------------------------------------------

void Highscore::Open(int64_t lScore, ONCLOSE fnOnClose) {
    BeginOpen(std::move(fnOnClose));
    Init(lScore);
    AttachJux();
}

void Highscore::Init(int64_t lScore) {
    SetLabel(i_txtScore, std::to_string(lScore));
    // Starts the tap lock. Highscore never starts the self-close timer, so it waits for the
    // player.
    if (gameObject().ActiveInHierarchy()) engine::StartRoutine(*this, Play_Wait());
}

// Unlike the base routine of the same name, this one only lifts the tap lock and does not close.
// Opening again during the wait restarts the lock in full, because BeginOpen has stopped the
// earlier run.
engine::Routine Highscore::Play_Wait() {
    m_bIgnoreTap = true;
    if (engine::GameObject* hint = i_objTapToContinue.Get()) hint->SetActive(false);
    co_await engine::WaitForSeconds(kTapLockSeconds);
    m_bIgnoreTap = false;
    if (engine::GameObject* hint = i_objTapToContinue.Get()) hint->SetActive(true);
}

void Highscore::OnClick_Tap() {
    // The lock guards taps alone; code that calls Close directly is not held back by it.
    if (m_bIgnoreTap) return;
    Close();
}

void Highscore::SetAnimatorSpeed(float speed) {
    if (engine::Animator* animator = m_animator.Get()) animator->SetSpeed(speed);
}

void Highscore::AttachJux() {
    // A model held from an earlier opening goes back at its normal speed.
    SetAnimatorSpeed(1.0f);
    engine::GameObject* model = BorrowHero();
    // Replaced even when no model came, so that later speed changes cannot reach a model already
    // handed back.
    m_animator = engine::Ref<engine::Animator>(model ? model->GetComponent<engine::Animator>() : nullptr);
    if (engine::Animator* animator = m_animator.Get()) {
        animator->Play("run");
        animator->SetSpeed(kRunSpeed);
    }
}

// The speed is restored while the animator is still known and the model still borrowed; otherwise
// the next screen to take this model from the cache would get it at kRunSpeed.
void Highscore::DetachJux() {
    SetAnimatorSpeed(1.0f);
    m_animator.Reset();
    ReturnHero();
}

// --- RankingRewardAni --------------------------------------------------------

void RankingRewardAni::Open(int32_t nRank, int32_t nRewardItemID, int32_t nRewardItemCount, ONCLOSE fnOnClose) {
    BeginOpen(std::move(fnOnClose));
    Init(nRank, nRewardItemID, nRewardItemCount);
    AttachJux();
}

void RankingRewardAni::Init(int32_t nRank, int32_t nRewardItemID, int32_t nRewardItemCount) {
    SetLabel(i_txtRank, std::to_string(nRank));
    SetItemIcon(i_imgRewardIcon, nRewardItemID);
    // Bare number here, without the "x " that the other notices put before a count: 3 shows as
    // "3".
    SetLabel(i_txtRewardCount, std::to_string(nRewardItemCount));
}

void RankingRewardAni::AttachJux() {
    engine::GameObject* model = BorrowHero();
    if (!model) return;
    // The search includes deactivated children, so the attachment point is found even when it is
    // switched off on the model.
    engine::Transform* dummy = Util::FindChildIncludingDeactivated(&model->transform(), kDummyName);
    if (dummy && !dummy->Find(kTrophyName)) {
        if (const engine::GameObject* trophy = ObjTrophy.Get()) {
            // The copy stays on the cached model, so later openings find it.
            engine::GameObject* copy = engine::Instantiate(*trophy, engine::Vector3(), engine::Quaternion::Identity());
            // The check above looks for kTrophyName, so the template has to bear that name for
            // this copy to be recognised at the next opening and not added again.
            copy->SetName(trophy->Name());
            copy->transform().SetParent(dummy);
            // Set after parenting, so that rotation, position and scale are relative to the
            // attachment point, whatever the parenting left in them.
            copy->transform().SetLocalRotation(engine::Quaternion::Identity());
            copy->transform().SetLocalPosition(engine::Vector3());
            copy->transform().SetLocalScale(engine::Vector3(kTrophyScale, kTrophyScale, kTrophyScale));
        } else {
            engine::Log::Warning("RankingRewardAni: no trophy template; the hero holds none");
        }
    }
    // Played whether or not a trophy could be attached.
    if (auto* animator = model->GetComponent<engine::Animator>()) animator->Play("jux_ranking_ready");
}

// --- CurtainCall -------------------------------------------------------------

void CurtainCall::Awake() {
    // Scene data shows the showcase closed until an obtain event opens it.
    const BackButtonHandler* handler = BackButtonHandler::Instance.Get();
    // This popup has no opened flag, so an entry on the back-key stack is what marks it as open.
    if (!(handler && handler->Contains(this))) gameObject().SetActive(false);
}

// Clearing first means that a repeated call leaves one subscription per event, not two showings
// for each gain. The handlers can be called while the popup is inactive, which is how a gain opens
// it.
void CurtainCall::RegisterEvent() {
    m_subscriptions.Clear();
    m_subscriptions += CharacterInventory::Event_OnObtainCostume->Subscribe(this, &CurtainCall::OnObtainCostume);
    m_subscriptions += VehicleInventory::Event_OnObtainWing->Subscribe(this, &CurtainCall::OnObtainWing);
}

void CurtainCall::OnObtainCostume(int32_t nCharacterID, int32_t nCostumeID, bool bReAdd) {
    // A re-added costume opens nothing and leaves the stored ids as they were. For a new one the
    // ids are stored first, because OpenCostume reads them from the fields.
    if (bReAdd) return;
    m_nCharacterID = nCharacterID;
    m_nCostumeID = nCostumeID;
    OpenCostume();
}

void CurtainCall::OnObtainWing(int32_t nWingID, bool bReAdd) {
    if (bReAdd) return;
    m_nWingID = nWingID;
    OpenWing();
}

void CurtainCall::BeginShow() {
    // A gain while open replaces what is shown: the first models go back
    // to the cache and the stack keeps its one entry.
    ReleaseModels();
    // The new item gets its own full second of locked taps.
    if (m_tapLock.IsRunning()) engine::StopRoutine(m_tapLock);
    gameObject().SetActive(true);
    BackButtonHandler* handler = BackButtonHandler::Instance.Get();
    if (!handler) {
        engine::Log::Warning("CurtainCall: no back-key handler; the showcase opens without the back key");
    } else if (!handler->Contains(this)) {
        handler->Push(this, false);
    }
    // Close refuses to act from here until TapLock finishes, so the press that led to the gain
    // cannot dismiss the showcase at once.
    m_bActivateTouch = false;
}

void CurtainCall::OpenCostume() {
    BeginShow();
    if (engine::Text* unlock = i_txtUnlock.Get()) {
        // OpenWing hides this label, so a costume shown after a wing has to switch it back on.
        unlock->gameObject().SetActive(true);
        unlock->text = LocalizationManager::Instance().GetUIText(kUnlockPhrase);
    }
    const std::string key = CostumeDataManager::CostumeIDString(m_nCharacterID, m_nCostumeID);
    std::optional<std::string> name = CostumeNameManager::Instance().GetNameByID(key);
    if (!name) engine::Log::Warning("CurtainCall: no name for costume " + key);
    // A costume without a name shows an empty label, which also removes the name of the item shown
    // before.
    if (engine::Text* label = i_txtName.Get()) label->text = name.value_or("");

    engine::GameObject* model = ResourceManager::Instance().AcquireUICharacterModel(this, m_nCharacterID, m_nCostumeID);
    // Held even if there is no mount to show it on, so that ReleaseModels can still give it back.
    m_objCharacterModel = engine::Ref<engine::GameObject>(model);
    if (model) {
        if (engine::GameObject* holder = i_objCostume.Get()) {
            // The model is only on display here; with gravity on, its body would fall away from
            // the mount.
            if (auto* body = model->GetComponent<engine::Rigidbody>()) body->SetUseGravity(false);
            model->transform().SetParent(&holder->transform(), false);
            model->SetActive(true);
        }
        if (auto* animator = model->GetComponent<engine::Animator>()) animator->Play("idle0");
    }
    m_tapLock = engine::StartRoutine(*this, TapLock());
}

void CurtainCall::OpenWing() {
    BeginShow();
    std::string name;
    if (auto data = VehicleDataManager::Instance().GetVehicleData(m_nWingID)) {
        // A row may exist without a display string; the label is then empty, but no warning is
        // logged.
        name = data->DisplayString().value_or("");
    } else {
        // Wing rows are not loaded with this content: the label stays empty.
        engine::Log::Warning("CurtainCall: no vehicle row for wing " + std::to_string(m_nWingID));
    }
    if (engine::Text* label = i_txtName.Get()) label->text = name;
    // The unlock phrase belongs to costumes and is hidden for wings.
    if (engine::Text* unlock = i_txtUnlock.Get()) unlock->gameObject().SetActive(false);

    engine::GameObject* model = ResourceManager::Instance().AcquireUIVehicleModel(this, m_nWingID, 0);
    m_objWingModel = engine::Ref<engine::GameObject>(model);
    if (model) {
        if (engine::GameObject* holder = i_objWing.Get()) model->transform().SetParent(&holder->transform(), false);
        // Clears any rotation the model brings from earlier use or from parenting.
        model->transform().SetEulerAngles(engine::Vector3());
        model->SetActive(true);
    }
    m_tapLock = engine::StartRoutine(*this, TapLock());
}

// With a lock of one second and a second gain 0.6 s after the first, the first run would free taps
// only 0.4 s into the new item. That is why BeginShow stops it before another is started.
engine::Routine CurtainCall::TapLock() {
    co_await engine::WaitForSeconds(kTapLockSeconds);
    m_bActivateTouch = true;
}

void CurtainCall::Update() {
    // Any press on the screen counts, not just one on a button; presses during the lock reach
    // Close and are ignored there.
    if (engine::Input::GetMouseButtonDown(0)) Close();
}

// Normally one of the two is held, depending on what was shown last; an empty reference is passed
// over.
void CurtainCall::ReleaseModels() {
    ReturnCharacterModel(this, m_objCharacterModel);
    ReturnVehicleModel(this, m_objWingModel);
}

void CurtainCall::Close() {
    // The lock applies to every caller, so code that closes this popup must allow for the call
    // doing nothing. The flag stays true after a successful close, until the next BeginShow clears
    // it.
    if (!m_bActivateTouch) return;
    // The models go back before the holder is deactivated, and the Contains check below keeps a
    // repeated close from popping anything else.
    ReleaseModels();
    BackButtonHandler* handler = BackButtonHandler::Instance.Get();
    if (handler && handler->Contains(this)) handler->Pop(this);
    gameObject().SetActive(false);
}

}  // namespace game
