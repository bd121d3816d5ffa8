#pragma once
// ScoreBonus: the gauge toward the next score threshold of the run's
// difficulty; each threshold reached pays its row (coins, PEANUT paid at
// the run's end, or a drawn material). HighScore: the label with the score
// to beat, refreshed at the end of every frame while it is enabled.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/event/event.hpp"
#include "engine/routine/routine.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/data/score_bonus_data_manager.hpp"

namespace game {

class ScoreBonus : public engine::Behaviour {
public:
    // Scene data.
    engine::Ref<engine::GameObject> i_objScoreBonusUI;
    engine::Ref<engine::Image> i_imgRewardItem;
    engine::Ref<engine::Image> i_imgRewardGauge;
    engine::Ref<engine::Text> i_txtRewardCnt;
    std::string sprCoin;
    std::string sprDia;
    std::string sprMat;

    std::vector<ScoreBonusData> scoreBonusItems;
    float lastScore = 0.0f;
    float targetScore = 0.0f;
    int itemCount = 0;
    int itemIndex = 0;

    void OnStartRunning();
    void UpdateScoreBonus();
    void UpdateUI_ScoreBonus();
    void NextScoreBonus();

    // The gauge's fill for a score: 0..1, full when the two thresholds meet.
    static float GaugeFill(float score, float last, float target);

protected:
    void Awake() override;
    void OnDestroy() override { m_subscriptions.Clear(); }

private:
    bool PanelShown() const;
    void ShowPanel(bool shown);

    engine::Subscriptions m_subscriptions;
};

class HighScore : public engine::Behaviour {
public:
    static constexpr float kWidthPerCharacter = 23.0f;
    static constexpr float kWidthPadding = 42.0f;

    // Scene data.
    engine::Ref<engine::RectTransform> i_rtfmHighScore;
    engine::Ref<engine::Text> i_txtTargetScore;

    void UpdateUI_HighScore();

protected:
    void Awake() override { UpdateUI_HighScore(); }
    void OnEnable() override;
    void OnDisable() override { engine::StopAllRoutines(*this); }

private:
    engine::Routine Refresh();
};

}  // namespace game
