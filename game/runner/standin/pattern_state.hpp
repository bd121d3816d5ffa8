#pragma once
// PatternState, as far as the track needs it before the difficulty and
// theme state comes: at each run start the runner's distance and the
// distance of the last theme check go back to 0, and the run's theme
// (SharedData.currentThemeType) is handed to the builder.

#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "game/core/thema_type.hpp"
#include "game/data/thema_data_manager.hpp"

namespace game {

class TrackBuilder;

class PatternState : public engine::Behaviour {
public:
    engine::Ref<TrackBuilder> m_builder;

    // From the track's Init(true).
    void OnInit();
    // The first theme row of that type; the builder takes the type too.
    void SetTheme(ThemaType themeType);

    int32_t GetThemeId() const { return theme_id; }
    ThemaType GetCurrentThemaType() const { return curThemaData ? curThemaData->themaType : m_themeType; }

    float curDistance = 0.0f;
    ThemaDataManager::ThemaDataPtr curThemaData;
    int32_t theme_id = 0;

    void VisitReferences(engine::ReferenceVisitor& visitor) override { visitor(m_builder); }

private:
    ThemaType m_themeType = ThemaType::None;
};

}  // namespace game
