/*
 * Pays score rewards row by row during a run and keeps the label with the target score up to date.
 * ScoreBonus copies the rows of the current difficulty once in Awake, then walks them with
 * itemIndex; lastScore and targetScore bound the span that the gauge shows. Each score change
 * redraws the gauge and, when the span is covered, NextScoreBonus pays the row and moves on. The
 * panel's visibility doubles as the on/off switch: once it is hidden, score changes are ignored
 * until a run start shows it again. HighScore works apart from this, through a routine that polls
 * the run every frame.
 */
#include "game/runner/ui/score_bonus.hpp"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/log.hpp"
#include "engine/random/random.hpp"
#include "game/core/shared_data.hpp"
#include "game/core/sound_manager.hpp"
#include "game/data/material_data_manager.hpp"
#include "game/runner/game_data_manager.hpp"
#include "game/runner/game_ui_manager.hpp"
#include "game/runner/in_game_manager.hpp"
#include "game/runner/standin/run_world_standins.hpp"

namespace game {

namespace {

bool InTutorial() { return TutorialController::instance_.IsAlive(); }

PatternType CurrentPatternType() {
    // Without shared data the easiest rows are used.
    return SharedData::Instance ? SharedData::Instance->currentPatternType : PatternType::VeryEasy;
}

bool OnBeach() { return SharedData::Instance && SharedData::Instance->currentThemeType == ThemaType::Beach; }

}  // namespace

float ScoreBonus::GaugeFill(float score, float last, float target) {
    const float span = target - last;
    // Two equal thresholds: the row is due at once, so the gauge is full.
    if (span == 0.0f) return 1.0f;
    // With thresholds 1000 and 3000, a score of 1500 gives 500 / 2000 = 0.25.
    const float fill = (score - last) / span;
    // Written as a negated test because every comparison with NaN is false, so a plain "fill < 0"
    // would let it through.
    if (!(fill >= 0.0f)) return 0.0f;  // NaN too
    return fill > 1.0f ? 1.0f : fill;
}

void ScoreBonus::Awake() {
    m_subscriptions += GameUIManager::OnStartRunning->Subscribe(this, &ScoreBonus::OnStartRunning);
    m_subscriptions += GameDataManager::OnChangeScore->Subscribe(this, &ScoreBonus::UpdateUI_ScoreBonus);
    const PatternType difficulty = CurrentPatternType();
    for (const ScoreBonusData& row : ScoreBonusDataManager::Instance().scoreBonusDatas()) {
        // The rows keep the order of the data table, and that is the order they are paid in. The
        // difficulty is read only here, so a later change does not reload them.
        if (row.difficulty == difficulty) scoreBonusItems.push_back(row);
    }
    // The HUD wakes its panels only when the play begins, after the first
    // run's start was raised: that start is taken now, or the gauge would
    // stay hidden for the whole first run.
    const auto state = InGameManager::CurrentState();
    if (state == InGameManager::STATE::START_INGAME || state == InGameManager::STATE::PLAYING) OnStartRunning();
}

bool ScoreBonus::PanelShown() const {
    const engine::GameObject* panel = i_objScoreBonusUI.Get();
    return panel && panel->ActiveSelf();
}

void ScoreBonus::ShowPanel(bool shown) {
    if (engine::GameObject* panel = i_objScoreBonusUI.Get()) panel->SetActive(shown);
}

void ScoreBonus::OnStartRunning() {
    // Reset even when the panel stays hidden, so no progress of an earlier run is carried over.
    lastScore = 0.0f;
    itemIndex = 0;
    if (InTutorial() || OnBeach() || scoreBonusItems.empty()) {
        ShowPanel(false);
        return;
    }
    ShowPanel(true);
    // Needed at each start: it loads the first row's threshold, without which the gauge would
    // still measure against the old one.
    UpdateScoreBonus();
}

void ScoreBonus::UpdateScoreBonus() {
    if (itemIndex < 0 || static_cast<size_t>(itemIndex) >= scoreBonusItems.size()) {
        engine::Log::Error("ScoreBonus: no row " + std::to_string(itemIndex) + " of " +
                           std::to_string(scoreBonusItems.size()));
        ShowPanel(false);
        return;
    }
    const ScoreBonusData& row = scoreBonusItems[static_cast<size_t>(itemIndex)];
    // The threshold is set before any widget is touched, so paying works even where the icon or
    // text is not wired.
    targetScore = row.targetScore;
    itemCount = row.count;
    if (engine::Text* text = i_txtRewardCnt.Get()) text->text = std::to_string(itemCount);
    if (engine::Image* icon = i_imgRewardItem.Get()) {
        switch (row.itemID) {
            case ScoreBonusData::ScoreBonusItemID::COIN: icon->sprite = sprCoin; break;
            case ScoreBonusData::ScoreBonusItemID::PEANUT: icon->sprite = sprDia; break;
            case ScoreBonusData::ScoreBonusItemID::MATERIAL: icon->sprite = sprMat; break;
        }
    }
}

void ScoreBonus::UpdateUI_ScoreBonus() {
    if (InTutorial() || !PanelShown()) return;
    const std::shared_ptr<RunningData> run = GameDataManager::Instance().GetRunningData();
    if (!run) return;
    const float score = static_cast<float>(run->Score());
    // Drawn before the payout, so the gauge stays full after a row is paid until the next score
    // change measures it against the new row.
    if (engine::Image* gauge = i_imgRewardGauge.Get()) gauge->SetFillAmount(GaugeFill(score, lastScore, targetScore));
    // The row pays once the score has covered the span to its threshold; a
    // span of zero pays as soon as the score is past the previous threshold.
    const float span = targetScore - lastScore;
    const float covered = score - lastScore;
    // The last case serves a table whose thresholds fall: the span is negative, and the row is due
    // once the score is at or below the target.
    const bool due = span > 0.0f ? covered >= span : (span == 0.0f ? covered > 0.0f : covered <= span);
    // One row per call: with thresholds 1000 and 3000, a jump to 3500 pays the first row now and
    // the second at the next score change.
    if (due) NextScoreBonus();
}

void ScoreBonus::NextScoreBonus() {
    if (itemIndex < 0 || static_cast<size_t>(itemIndex) >= scoreBonusItems.size()) {
        ShowPanel(false);
        return;
    }
    const ScoreBonusData row = scoreBonusItems[static_cast<size_t>(itemIndex)];
    GameDataManager& ledger = GameDataManager::Instance();
    switch (row.itemID) {
        case ScoreBonusData::ScoreBonusItemID::MATERIAL:
            // The draw can come back empty; the row then counts as used, and the sequence still
            // moves on.
            if (MaterialDataManager::MaterialDataPtr material =
                    MaterialDataManager::Instance().GetRandomMaterialByDropRate()) {
                ledger.AddMaterial(material->id_, row.count);
            } else {
                engine::Log::Error("ScoreBonus: no material to draw; the row pays nothing");
            }
            break;
        case ScoreBonusData::ScoreBonusItemID::PEANUT:
            // Unlike coins and materials, which go through the ledger, this amount is booked on
            // the run itself.
            if (const std::shared_ptr<RunningData> run = ledger.GetRunningData()) run->AddScoreBonus(row.count);
            break;
        case ScoreBonusData::ScoreBonusItemID::COIN: ledger.AddCoin(row.count); break;
    }
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlayEffect(SoundManager::EFFECT::IG_GET_MATERIAL);
    if (static_cast<size_t>(itemIndex) + 1 >= scoreBonusItems.size()) {
        // After the last row itemIndex stays put, and it is the hidden panel that keeps the row
        // from being paid again.
        ShowPanel(false);
        return;
    }
    // The threshold is kept, not the score reached, so any overshoot counts toward the next row:
    // at 1200 with thresholds 1000 and 3000, the next gauge starts at 0.1.
    lastScore = row.targetScore;
    itemIndex += 1;
    UpdateScoreBonus();
}

void HighScore::OnEnable() {
    // OnDisable stops this routine, so turning the label off and on again does not leave two loops
    // running.
    if (gameObject().ActiveInHierarchy()) engine::StartRoutine(*this, Refresh());
}

engine::Routine HighScore::Refresh() {
    while (true) {
        // Waiting for the end of the frame lets the label show what the run's updates of that
        // frame produced.
        co_await engine::WaitForEndOfFrame();
        UpdateUI_HighScore();
    }
}

void HighScore::UpdateUI_HighScore() {
    // Before the first run of the process there is nothing to show.
    const std::shared_ptr<RunningData> run = GameDataManager::Instance().GetRunningData();
    if (!run) return;
    const std::string text = std::to_string(run->TargetScore());
    if (engine::Text* label = i_txtTargetScore.Get()) label->text = text;
    if (engine::RectTransform* rect = i_rtfmHighScore.Get()) {
        // The box grows with the number of digits: "12345" gives 23 * 5 + 42 = 157. The height is
        // left as it is.
        rect->sizeDelta = {kWidthPerCharacter * static_cast<float>(text.size()) + kWidthPadding, rect->sizeDelta.y};
    }
}

}  // namespace game
