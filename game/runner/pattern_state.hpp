#pragma once
// PatternState: the run's difficulty and theme. At each run start it takes
// both from SharedData (a beach run draws Easy or Normal whatever was
// chosen), hands them to the pattern table and zeroes the run distance.
// Once per frame while the run plays it asks for a boss battle after every
// "ChangeThemeDistance" of run distance; easiest and beach runs never ask.
// The battle itself starts at the builder's next segment cycle and ends in
// the boss, which restarts the count (UpdateThemaDistance).

#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "game/core/pattern_type.hpp"
#include "game/core/thema_type.hpp"
#include "game/data/thema_data_manager.hpp"

namespace game {

class BossController;
class PlatformBuilder;

class PatternState : public engine::Behaviour {
public:
    using PatternType = game::PatternType;

    // The builder asked to start a battle; it also gets the run's theme.
    engine::Ref<PlatformBuilder> m_builder;
    // Read for a battle already on; the run manager's boss when unset.
    engine::Ref<BossController> m_boss;

    PatternType m_PatternType = PatternType::None;
    PatternType m_PrevPatternType = PatternType::None;
    ThemaDataManager::ThemaDataPtr curThemaData;
    int32_t theme_id = 0;
    // Run distance at which the count toward the next battle started.
    float curDistance = 0.0f;
    // No battle may be asked for.
    bool isLockCheckThema = false;

    // From the track's Init(true), at every run start.
    void OnInit();
    // The battle request: due once "ChangeThemeDistance" has been run since curDistance.
    void CheckThema(float distance);
    // A battle ended: the count restarts from the runner's run distance.
    void UpdateThemaDistance();
    // The first theme row of that type (theme id 0 without one, logged).
    void SetTheme(ThemaType themeType);

    PatternType GetCurrentPattern() const { return m_PatternType; }
    PatternType GetPrevPattern() const { return m_PrevPatternType; }
    int32_t GetThemeId() const { return theme_id; }
    ThemaType GetCurrentThemaType() const { return curThemaData ? curThemaData->themaType : m_themeType; }
    void SetPatternType(PatternType type);
    // The difficulty for a run distance by the tuning's three thresholds; nothing in a run calls it.
    void CheckPattern(float distance);

    // The run distance of the live run's hero (the real hero's own count;
    // the test hero's track distance); 0 without one.
    static float RunDistance();

    void VisitReferences(engine::ReferenceVisitor& visitor) override;

protected:
    void Update() override;

private:
    BossController* Boss() const;
    // The builder starts a battle at its next segment cycle.
    void RequestBattle();
    // The run's groups, filtered by its theme, to the pattern table.
    void HandOverPatterns();
    ThemaType m_themeType = ThemaType::None;
};

}  // namespace game
