// The parts of the result screen: Score, ResultCharacterModel,
// DoubleCoinButton, Result_Sharing and Ranking.

#include <algorithm>
#include <memory>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/text/format.hpp"
#include "game/core/resource_manager.hpp"
#include "game/data/costume_name_manager.hpp"
#include "game/data/localization/localization_manager.hpp"
#include "game/profile/inventory.hpp"
#include "game/profile/my_info.hpp"
#include "game/runner/game_data_manager.hpp"
#include "game/runner/game_ui_manager.hpp"
#include "game/runner/ui/result.hpp"
#include "game/services/sharing_manager.hpp"

namespace game {

namespace {

// An empty reference is skipped, so a label the scene does not have leaves the other texts of the
// screen working.
void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) t->text = text;
}

// A model without an animator is left as it is.
void PlayIdle(engine::GameObject& model) {
    if (auto* animator = model.GetComponentInChildren<engine::Animator>(true))
        animator->Play(ResultCharacterModel::kIdle);
}

}  // namespace

// ---- Score ----

std::string Score::FormatNumber(int64_t value) { return engine::Format("{0:N0}", value); }

// The subscription lives in m_startRunning until OnDestroy resets it. Between the two, the event
// that running has started ends a count-up still under way.
void Score::Awake() { m_startRunning = GameUIManager::OnStartRunning->Subscribe(this, &Score::StopEffect); }

void Score::OnDestroy() { m_startRunning.Reset(); }

// Fills the screen from the current run; without running data all three numbers are 0. The
// best-score label gets the run's target score at once, while score and coins count up.
void Score::Init() {
    const std::shared_ptr<RunningData> run = GameDataManager::Instance().GetRunningData();
    m_lScore = run ? run->Score() : 0;
    nowCoin = run ? run->Coin() : 0;
    if (engine::GameObject* marker = objCoinReward.Get()) marker->SetActive(false);
    // Count-ups of an earlier Init must end first, or two routines would write to the same label
    // in turn.
    engine::StopAllRoutines(*this);
    SetText(i_txtBestScore, FormatNumber(run ? run->TargetScore() : 0));
    if (!gameObject().ActiveInHierarchy()) {
        // Nothing would count: the final numbers at once.
        ShowScoreImmediately();
        return;
    }
    engine::StartRoutine(*this, CountUp(i_txtNowScore, m_lScore));
    engine::StartRoutine(*this, CountUp(i_txtCoinCount, nowCoin));
}

// The parameters are taken by value because the routine outlives the call: its frame keeps its own
// copies across each wait.
engine::Routine Score::CountUp(engine::Ref<engine::Text> text, int64_t target) {
    float elapsed = 0.0f;
    for (;;) {
        // Capped at 1, so a long last frame cannot overshoot. With a target of 1000, a quarter of
        // kCountUpSeconds gives share 0.25 and the text for 250.
        const double share = std::min(1.0, static_cast<double>(elapsed) / kCountUpSeconds);
        SetText(text, FormatNumber(static_cast<int64_t>(static_cast<double>(target) * share)));
        // Tested after the write, so the target itself is the last number shown. The first pass
        // writes 0, as elapsed is still 0.
        if (share >= 1.0) co_return;
        co_await engine::NextFrame();
        elapsed += engine::Time::DeltaTime();
    }
}

// Stops the routines before writing; a count-up left running would replace the final numbers on
// its next frame.
void Score::ShowScoreImmediately() {
    engine::StopAllRoutines(*this);
    SetText(i_txtNowScore, FormatNumber(m_lScore));
    SetText(i_txtCoinCount, FormatNumber(nowCoin));
}

// Changes nowCoin itself, so each call triples again: 40 becomes 120, then 360. Init sets it back
// to the run's coins.
void Score::AddADRewardTripleCoin() {
    nowCoin *= 3;
    if (engine::GameObject* marker = objCoinReward.Get()) marker->SetActive(true);
    ShowScoreImmediately();
}

// Leaves the labels at the value last written; ShowScoreImmediately is the way to end on the final
// numbers.
void Score::StopEffect() { engine::StopAllRoutines(*this); }

// ---- ResultCharacterModel ----

std::optional<float> ResultCharacterModel::ScaleOf(int32_t characterId) {
    // Character 5 gets 110. An id outside the table gives no value, and Awake then leaves the
    // copied model's scale alone.
    switch (characterId) {
        case 0:
        case 1:
        case 5: return 110.0f;
        case 2:
        case 7: return 120.0f;
        case 3: return 150.0f;
        case 4: return 80.0f;
        case 6: return 100.0f;
        default: return std::nullopt;
    }
}

void ResultCharacterModel::Awake() {
    ResourceManager& cache = ResourceManager::Instance();
    cache.DispatchUIStartUsingCharacterModelsEvent();
    const MyInfo& info = MyInfo::Instance();
    const int32_t character = info.CurrentCharacterID();
    engine::GameObject* model = cache.CopyGameCharacterModel(character, info.CurrentCostumeID());
    // Without a model m_characterModel stays empty, and OnEnable returns early.
    if (!model) {
        engine::Log::Warning("ResultCharacterModel: no model of character " + std::to_string(character));
        return;
    }
    m_characterModel = engine::Ref<engine::GameObject>(model);
    engine::Transform& t = model->transform();
    // Parented first, so the local position, angles and scale below are relative to this object.
    t.SetParent(&transform(), false);
    t.SetLocalPosition({0.0f, 0.0f, -100.0f});
    t.SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    if (const std::optional<float> scale = ScaleOf(character)) t.SetLocalScale({*scale, *scale, *scale});
}

void ResultCharacterModel::OnEnable() {
    engine::GameObject* model = m_characterModel.Get();
    if (!model) return;
    model->SetActive(true);
    PlayIdle(*model);
}

// ---- DoubleCoinButton ----

void DoubleCoinButton::Awake() {
    // The handle is kept in m_addListener, which OnDestroy resets to end the listening.
    m_addListener =
        Inventory::Instance().EventManager().AddListener(InventoryEventType::ADD, ITEM_PREDEFINED_ID::COIN_2X_OBTAIN,
                                                         ON_ITEM_EVENT_DELEGATE(this, &DoubleCoinButton::OnAddDoubler));
}

void DoubleCoinButton::OnDestroy() { m_addListener.Reset(); }

void DoubleCoinButton::OnEnable() { Refresh(); }

// Item and count are not needed: Refresh asks the inventory for the current state.
void DoubleCoinButton::OnAddDoubler(Item& /*item*/, int64_t /*count*/) { Refresh(); }

// Ownership decides both sides: owned hides and locks the button and shows the disabled mark, not
// owned does the reverse.
void DoubleCoinButton::Refresh() {
    const bool owned = Inventory::Instance().HasItem(ToInt(ITEM_PREDEFINED_ID::COIN_2X_OBTAIN));
    if (engine::Button* button = i_btnDoubleCoin.Get()) {
        button->gameObject().SetActive(!owned);
        button->SetInteractable(!owned);
    }
    if (engine::GameObject* disable = i_objDisable.Get()) disable->SetActive(owned);
}

// ---- Result_Sharing ----

float Result_Sharing::ScaleOf(int32_t characterId) {
    // Factors around 1 for the sharing spot, not the sizes ResultCharacterModel uses: character 4
    // gets 0.8 here and 80 there.
    switch (characterId) {
        case 7: return 1.2f;
        case 4: return 0.8f;
        case 3: return 1.3f;
        default: return 1.0f;
    }
}

void Result_Sharing::OnResult(int64_t score) {
    if (engine::GameObject* spot = sharing_spot_.Get()) spot->SetActive(true);
    OnClose();  // one copied model at a time
    const MyInfo& info = MyInfo::Instance();
    const int32_t character = info.CurrentCharacterID();
    const int32_t costume = info.CurrentCostumeID();
    // Without a holder no model is copied, but the name and score below are still written.
    if (engine::Transform* holder = model_holder_.Get()) {
        if (engine::GameObject* model = ResourceManager::Instance().CopyGameCharacterModel(character, costume)) {
            obj_temp_ = engine::Ref<engine::GameObject>(model);
            engine::Transform& t = model->transform();
            t.SetParent(holder, false);
            const float scale = ScaleOf(character);
            t.SetLocalScale({scale, scale, scale});
            t.SetLocalPosition({0.0f, 0.0f, 0.0f});
            t.SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
            model->SetActive(true);
            PlayIdle(*model);
        }
    }
    const std::string key = ResourceManager::CostumeIDString(character, costume);
    // A costume without a name clears the label, so no name from an earlier result remains.
    SetText(obj_ui_name_, CostumeNameManager::Instance().GetNameByID(key).value_or(""));
    SetText(obj_ui_score_, std::to_string(score));
}

// Can be called with no model present, as OnResult does the first time. The reset leaves obj_temp_
// empty for the next copy.
void Result_Sharing::OnClose() {
    if (engine::GameObject* model = obj_temp_.Get()) engine::Destroy(model);
    obj_temp_.Reset();
}

void Result_Sharing::ShareNow() {
    SharingManager::ShareUsingTextureInResources(LocalizationManager::Instance().GetUIText(kSharePhrase));
}

// ---- Ranking ----

void Ranking::Init() {
    if (engine::Toggle* weekly = i_objToggle_Weekly.Get()) weekly->SetIsOn(true);
}

}  // namespace game
