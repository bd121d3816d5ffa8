/*
 * Takes a finished run to its result screen in stages, each starting the next: an interstitial
 * when one is due, the screen with its sound and back-key entry, the material box when the run
 * collected materials, then the score, speech, tiles and buttons, and last a starter package
 * offer. The interstitial subscription and the box routine carry the flow across frames. Closing
 * the screen drops both, so a late stage cannot bring it back. The buttons lead on to a replay,
 * the lobby, the store or a reward video.
 */
#include "game/runner/ui/result.hpp"
#include "game/runner/ui/item_reward_config.hpp"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <type_traits>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/scene/instantiate.hpp"
#include "engine/text/enum_names.hpp"
#include "engine/text/number.hpp"
#include "engine/text/strings.hpp"
#include "game/core/shared_data.hpp"
#include "game/core/sound_manager.hpp"
#include "game/core/util.hpp"
#include "game/data/etc_config_manager.hpp"
#include "game/data/jux_in_game_config.hpp"
#include "game/data/localization/localization_manager.hpp"
#include "game/data/material_data_manager.hpp"
#include "game/data/product_data_manager.hpp"
#include "game/profile/inventory.hpp"
#include "game/profile/material_inventory.hpp"
#include "game/profile/my_info.hpp"
#include "game/runner/game_data_manager.hpp"
#include "game/runner/game_ui_manager.hpp"
#include "game/runner/jux_in_game_manager.hpp"
#include "game/runner/standin/event_package_popup.hpp"
#include "game/runner/standin/run_world_standins.hpp"
#include "game/services/ad_interstitial.hpp"
#include "game/services/analytics_event.hpp"
#include "game/ui/popup/back_key.hpp"
#include "game/ui/popup/popup_manager.hpp"
#include "game/ui/popup/reward_popups.hpp"
#include "game/ui/popup/ui_manager.hpp"
#include "game/ui/tab/tab_manager.hpp"

namespace game {

namespace {

using Effect = SoundManager::EFFECT;

// Can be null; callers test it and fall back to a score of 0 or skip their part.
std::shared_ptr<RunningData> Run() { return GameDataManager::Instance().GetRunningData(); }

template <class T>
void SetShown(const engine::Ref<T>& ref, bool shown) {
    // A game object is switched directly; for a component its owning object is switched, and an
    // empty reference does nothing.
    if constexpr (std::is_same_v<T, engine::GameObject>) {
        SceneObjectTool::SetShown(ref, shown);
    } else if (T* c = ref.Get()) {
        c->gameObject().SetActive(shown);
    }
}

void StopSound(Effect effect) {
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->StopEffect(effect);
}

// The run's amounts are 64-bit while the tiles take int, so large values stop at the limit:
// 3000000000 becomes 2147483647 with a 32-bit int.
int SaturateToInt(int64_t value) {
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Without shared data the theme reads as BakeryTown, so the Beach exceptions do not apply.
ThemaType CurrentTheme() {
    return SharedData::Instance ? SharedData::Instance->currentThemeType : ThemaType::BakeryTown;
}

// The object's animator when it can play the state; none (logged) when it
// cannot, and the wait for that state is skipped.
engine::Animator* AnimatorFor(const engine::Ref<engine::GameObject>& object, const char* state) {
    engine::GameObject* go = object.Get();
    engine::Animator* animator = go ? go->GetComponent<engine::Animator>() : nullptr;
    // Each test guards the next: layer 0 is asked for the state only when a controller and a layer
    // exist. A negative index means that the state is not there.
    const bool has = animator && animator->Controller() && animator->LayerCount() > 0 &&
                     animator->Controller()->StateIndex(0, state) >= 0;
    if (!has) {
        engine::Log::Warning(std::string("Result: no animator state ") + state + (go ? " on " + go->Name() : "") +
                             "; not waited for");
        return nullptr;
    }
    return animator;
}

// Whether the animator no longer plays the state to its end: it is gone or
// not advancing, it left the state, or the state has played once.
bool Played(const engine::Ref<engine::Animator>& ref, const char* state) {
    // The reference is resolved again on each call, because the animator can be destroyed between
    // two frames of a wait.
    const engine::Animator* animator = ref.Get();
    if (!animator || !animator->IsActiveAndEnabled()) return true;
    const engine::AnimatorStateInfo info = animator->GetCurrentStateInfo(0);
    return !info.IsName(state) || info.NormalizedTime() >= 1.0f;
}

// Waited for after Play and before Played: until the state is current, Played would take the other
// state for a finished one. A missing or inactive animator counts as entered, so the wait cannot
// hang.
bool Entered(const engine::Ref<engine::Animator>& ref, const char* state) {
    const engine::Animator* animator = ref.Get();
    return !animator || !animator->IsActiveAndEnabled() || animator->GetCurrentStateInfo(0).IsName(state);
}

}  // namespace

// ---- Result ----

void Result::Awake() { SetShown(i_objResultUI, false); }

// Drops a pending interstitial subscription, so its end cannot call into a destroyed screen.
void Result::OnDestroy() { m_interstitialClosed.Reset(); }

bool Result::IsShown() const {
    const engine::GameObject* root = i_objResultUI.Get();
    return root && root->ActiveSelf();
}

void Result::Open() {
    // One line per finished run, whatever runs the session (players of the
    // headless build read it).
    const std::shared_ptr<RunningData> run = Run();
    engine::Log::Trace("result score=" + std::to_string(run ? run->Score() : 0));
    MyInfo::Instance().AddRunGamePlayCount();
    AdInterstitial* interstitial = AdInterstitial::Instance.Get();
    if (interstitial && interstitial->CheckConditionToShow()) {
        // Subscribed before showing, so that an end reported during the call itself is not missed.
        m_interstitialClosed = interstitial->Callback_OnClosed_Ad_.Subscribe(this, &Result::OpenResultPopup);
        interstitial->ShowIfPossible();
        AnalyticsEvent::Evnet("interstitial_ad");
    } else {
        OpenResultPopup();
    }
    // Counted after the condition was checked, so this run's own count does not affect its check.
    if (interstitial) interstitial->AddCount();
}

void Result::OpenResultPopup() {
    // The end of an interstitial may be reported more than once.
    m_interstitialClosed.Reset();
    const std::shared_ptr<RunningData> run = Run();
    // Reaching the target is enough: 500 against a target of 500 plays LevelUp, 499 plays
    // GameOver. A tutorial run gets LevelUp whatever its score.
    const bool beatBest = run && run->Score() >= run->TargetScore();
    SoundManager::Play(beatBest || TutorialController::instance_ ? Effect::LevelUp : Effect::GameOver);
    // Close pops this entry under the same name, so the two strings must stay equal.
    PushBackKey(this, false, "Result");
    SetShown(i_objResultUI, true);
    SharedData::SetReviewGamePlayCount(SharedData::reviewGamePlayCount() + 1);
    engine::StartRoutine(*this, BoxRoutine());
    if (Result_Sharing* sharing = GetComponent<Result_Sharing>()) sharing->OnResult(run ? run->Score() : 0);
}

// Plays the material box, then opens the result. Missing animators shorten the show but do not
// stop it: each wait is skipped and the sounds still come in the order shake, burst, shine.
engine::Routine Result::BoxRoutine() {
    const std::shared_ptr<RunningData> run = Run();
    bool anyMaterial = false;
    if (run) {
        // An entry with a count of 0 does not bring out the box; one material above 0 is enough.
        for (const auto& [id, count] : run->DicMaterialsCount()) anyMaterial = anyMaterial || count > 0;
    }
    if (!anyMaterial) {
        OpenRunningResult();
        co_return;
    }
    m_bPlayingBox = true;
    SetShown(i_objResultCharacterModelUI, false);
    SetShown(i_objMaterialBox, true);
    SetShown(i_objRay, false);
    // Held as a reference and not as a pointer, because the routine is suspended between uses and
    // the object may be gone by then.
    const engine::Ref<engine::Animator> box(AnimatorFor(i_objMaterialBox, kOpenBox));
    if (engine::Animator* animator = box.Get()) animator->Play(kOpenBox);
    SoundManager::Play(Effect::IG_ResultBoxShake);
    bool boomed = false;
    if (box) {
        co_await engine::WaitUntil([box] { return Entered(box, kOpenBox); });
        while (!Played(box, kOpenBox)) {
            // The burst sounds once, after half of the animation. If a long frame jumps from 0.4
            // past the end, the loop stops without it and the line after the loop plays it.
            if (!boomed && box->GetCurrentStateInfo(0).NormalizedTime() > 0.5f) {
                boomed = true;
                SoundManager::Play(Effect::IG_ResultBoxBoom);
            }
            co_await engine::NextFrame();
        }
    }
    // Without a box to watch the burst still comes before the shine.
    if (!boomed) SoundManager::Play(Effect::IG_ResultBoxBoom);
    // Shown before its animator is used, since Entered and Played take an inactive animator for a
    // finished one and the ray would not be waited for.
    SetShown(i_objRay, true);
    SoundManager::Play(Effect::IG_ResultBoxShine);
    const engine::Ref<engine::Animator> ray(AnimatorFor(i_objRay, kRay));
    if (engine::Animator* animator = ray.Get()) {
        animator->Play(kRay);
        // Two waits in a row: first until the ray's state is current, then until it has played
        // once.
        co_await engine::WaitUntil([ray] { return Entered(ray, kRay); });
        co_await engine::WaitUntil([ray] { return Played(ray, kRay); });
    }
    SetShown(i_objMaterialBox, false);
    OpenRunningResult();
}

void Result::OpenRunningResult() {
    StopSound(Effect::IG_ResultBoxShake);
    StopSound(Effect::IG_ResultBoxBoom);
    StopSound(Effect::IG_ResultBoxShine);
    SetShown(i_objMaterialBox, false);
    SetShown(i_objRay, false);
    // This also ends BoxRoutine, which calls this method as its last step; nothing in that routine
    // may depend on running after the call.
    engine::StopAllRoutines(*this);
    m_bPlayingBox = false;
    SetShown(i_objResultCharacterModelUI, true);
    SetShown(i_objHighScoreEffect, GameDataManager::Instance().NewTopScore());
    if (Score* score = i_objScore.Get()) score->Init();
    SetSpeech();
    BuildTiles();
    const ThemaType theme = CurrentTheme();
    // The Beach theme offers no replay, and it shows no speed bonus either, even in speed mode.
    SetShown(btnReplay, theme != ThemaType::Beach);
    // DisableCoinAdButton may have switched the button off after an earlier run, so each result
    // turns it on again.
    if (engine::Button* button = btnADCoinReward.Get()) button->SetInteractable(true);
    SetShown(objADCoinOn, true);
    SetShown(objADCoinOff, false);
    SetShown(i_objSpeedBonus, MyInfo::Instance().isSpeedMode() && theme != ThemaType::Beach);
    if (engine::Text* text = i_txtBonus.Get())
        text->text = BonusText(GameDataManager::Instance().MaterialResultBonus());
    // Last, so the offer comes when the screen behind it is filled.
    OpenStarterPackage();
}

// Builds the text key from how long the run lasted and the character's id. The bounds belong to
// the better group: with bounds 30 and 60, 29.9 is WORSE, 30 is NORMAL and 60 is GOOD. Without a
// configuration both bounds are 0, so a time of 0 or more is GOOD.
std::string Result::SpeechKey(float playSeconds, int32_t characterId) {
    const std::shared_ptr<const JuxInGameConfig::Config> config = *JuxInGameConfig::config;
    const float worse = config ? config->resultWorseTime : 0.0f;
    const float normal = config ? config->resultNormalTime : 0.0f;
    const char* prefix = playSeconds < worse    ? "RESULT_SPEECH_WORSE_TEXT_"
                         : playSeconds < normal ? "RESULT_SPEECH_NORMAL_TEXT_"
                                                : "RESULT_SPEECH_GOOD_TEXT_";
    return prefix + std::to_string(characterId);
}

std::string Result::BonusText(double percent) {
    // The whole-number part, saturated; NaN reads 0.
    const double whole = std::isnan(percent) ? 0.0 : std::trunc(percent);
    // Converting a double outside the 64-bit range is undefined, so values from 9.2e18 on, just
    // below the limit, are replaced by the limit itself. 12.9 gives "+12%".
    const int64_t value = whole >= 9.2e18    ? std::numeric_limits<int64_t>::max()
                          : whole <= -9.2e18 ? std::numeric_limits<int64_t>::min()
                                             : static_cast<int64_t>(whole);
    return "+" + std::to_string(value) + "%";
}

void Result::SetSpeech() {
    engine::Text* text = i_txtSpeech.Get();
    if (!text) return;
    const JuxInGameManager* manager = JuxInGameManager::Current();
    // Without a manager the time is 0, which picks the WORSE speech as soon as the configured
    // bound is above 0.
    const float played = manager ? manager->m_StartGameTime : 0.0f;
    text->text = LocalizationManager::Instance().GetUIText(SpeechKey(played, MyInfo::Instance().CurrentCharacterID()));
}

// Replaces the tiles of the last result. The templates may be children of the same holder, so they
// are recognised by object identity, kept and hidden; the new tiles are active copies of them.
void Result::BuildTiles() {
    engine::Transform* holder = i_objMaterialsHolder.Get();
    if (!holder) return;
    const DecoMaterialItem_UI* templates[] = {i_objMaterial.Get(), i_objEventbox.Get(), i_objScoreBonus.Get()};
    auto isTemplate = [&templates](const engine::GameObject& go) {
        for (const DecoMaterialItem_UI* t : templates) {
            if (t && &t->gameObject() == &go) return true;
        }
        return false;
    };
    // Goes backwards, so a child that leaves the holder does not shift those still to come. The
    // decrement sits in the condition because an unsigned index cannot go below 0.
    for (size_t i = holder->ChildCount(); i-- > 0;) {
        engine::GameObject& child = holder->GetChild(i)->gameObject();
        if (isTemplate(child)) continue;
        // Gone from the layout now, destroyed at the end of the frame.
        child.SetActive(false);
        engine::Destroy(&child);
    }
    for (const DecoMaterialItem_UI* t : templates) {
        if (t) t->gameObject().SetActive(false);
    }
    auto make = [holder](const engine::Ref<DecoMaterialItem_UI>& from) -> DecoMaterialItem_UI* {
        const DecoMaterialItem_UI* source = from.Get();
        if (!source) return nullptr;
        engine::GameObject* copy = engine::Instantiate(source->gameObject(), holder);
        if (!copy) return nullptr;
        // The templates were switched off above, so a copy has to be switched on.
        copy->SetActive(true);
        return copy->GetComponent<DecoMaterialItem_UI>();
    };

    const std::shared_ptr<RunningData> run = Run();
    // Without a run the old tiles are still cleared and the holder stays empty.
    if (!run) return;
    for (const auto& [id, count] : run->DicMaterialsCount()) {
        const MaterialDataManager::MaterialDataPtr data = MaterialDataManager::Instance().GetMaterialDataByID(id);
        if (!data) {
            engine::Log::Error("Result: material " + std::to_string(id) + " has no row; no tile for it");
            continue;
        }
        // New means that the inventory holds none yet. Crediting this run's materials before the
        // tiles are built would make them look already owned.
        const bool isNew = MaterialInventory::Instance().GetMaterialCount(data->item_id_) <= 0;
        if (DecoMaterialItem_UI* tile = make(i_objMaterial)) tile->InitializeOnResult(data, count, isNew);
    }
    // The event box and the score bonus get a tile only above 0.
    if (run->EventBox() > 0) {
        if (DecoMaterialItem_UI* tile = make(i_objEventbox)) {
            tile->InitializeOnResult_Event(SaturateToInt(run->EventBox()), false);
        }
    }
    if (run->ScoreBonus() > 0) {
        if (DecoMaterialItem_UI* tile = make(i_objScoreBonus)) {
            tile->InitializeOnResult_ScoreBonus(SaturateToInt(run->ScoreBonus()));
        }
    }
}

// The offer follows a run that stayed below its target: 499 of 500 goes on, 500 of 500 returns. A
// missing product or popup is logged and ends the offer.
void Result::OpenStarterPackage() {
    const std::shared_ptr<RunningData> run = Run();
    if (!run || run->Score() >= run->TargetScore()) return;
    if (!ProductDataManager::Instance().GetSetProductDataByID(kStarterPackageProductId)) {
        engine::Log::Error("Result: no product " + std::to_string(kStarterPackageProductId) +
                           " in the catalogue; no starter package offer");
        return;
    }
    PopupManager* popups = PopupManager::Instance.Get();
    engine::GameObject* holder = popups ? popups->i_objPackagePopup.Get() : nullptr;
    EventPackagePopup* popup = holder ? holder->GetComponent<EventPackagePopup>() : nullptr;
    if (!popup) {
        engine::Log::Warning("Result: no package popup in this scene; no starter package offer");
        return;
    }
    // The level limit is exclusive: with a limit of 10, level 9 qualifies and level 10 does not.
    // The popup is called either way and is told through this flag.
    const bool available =
        MyInfo::Instance().CurrentLevel() < EtcConfigManager::Instance().GetInteger(kStarterPackageLevelKey) &&
        !Inventory::Instance().HasEventProduct(kStarterPackageProductId);
    popup->Open(available, kStarterPackageProductId);
}

// The normal way out, which also removes the back-key entry; CloseForce just hides and stops, and
// leaves that entry alone.
void Result::Close() {
    PopBackKey(this, "Result");
    CloseForce();
}

void Result::CloseForce() {
    if (Result_Sharing* sharing = GetComponent<Result_Sharing>()) sharing->OnClose();
    // A hidden screen goes no further: no box, no late interstitial end.
    engine::StopAllRoutines(*this);
    m_bPlayingBox = false;
    m_interstitialClosed.Reset();
    SetShown(i_objResultUI, false);
    SetShown(i_objMaterialBox, false);
    SetShown(i_objHighScoreEffect, false);
}

void Result::AddADRewardTripleCoin(int64_t /*addedCoins*/) {
    if (Score* score = i_objScore.Get()) score->AddADRewardTripleCoin();
}

// Lasts until the next OpenRunningResult, which turns the button and its "on" look back on.
void Result::DisableCoinAdButton() {
    if (engine::Button* button = btnADCoinReward.Get()) button->SetInteractable(false);
    SetShown(objADCoinOn, false);
    SetShown(objADCoinOff, true);
}

void Result::OnClick_Play() {
    // The screen and its routines are put away before the hub starts the next run. Without a hub
    // the screen is closed all the same.
    Close();
    if (GameUIManager* hub = GameUIManager::Instance.Get()) {
        hub->StartGame(true);
    } else {
        engine::Log::Warning("Result: no run hub; no replay");
    }
}

void Result::OnClick_Barber() {
    Close();
    if (GameUIManager* hub = GameUIManager::Instance.Get()) {
        hub->ReturnToLobby();
    } else {
        engine::Log::Warning("Result: no run hub; no return to the lobby");
    }
}

// The result screen is not closed here, so it is still open when the player leaves the store.
void Result::OnClick_Shop() {
    PopupManager* popups = PopupManager::Instance.Get();
    engine::GameObject* holder = popups ? popups->i_objStorePopup.Get() : nullptr;
    TabManager* store = holder ? holder->GetComponent<TabManager>() : nullptr;
    if (!store) {
        engine::Log::Warning("Result: no store window in this scene");
        return;
    }
    store->Open(false);
}

void Result::OnClick_AdRewardVideo() {
    UIManager* ui = UIManager::Instance.Get();
    if (!ui) {
        engine::Log::Warning("Result: no UI manager; no video");
        return;
    }
    // Nothing is granted yet: the prize waits for the callback, which also reports a failed video.
    ui->ShowAdRewardVideo(engine::Callback<bool>(this, &Result::OnFinishedRewardAd), false);
}

void Result::OnFinishedRewardAd(bool success) {
    // A failed or skipped video gives nothing; the button stays.
    if (!success) return;
    // The return value is not needed: no close callback is passed, so nothing here waits for the
    // popup. configValues receives the pieces of the configured text.
    GrantItemRewardConfig(configKey, configValues, "Result");
}

}  // namespace game
