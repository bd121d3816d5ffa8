#pragma once
// Stand-ins for parts of the run that come later, each doing the least the
// run's flow needs of it:
// - LookAtController: the hero preview's look-at; keeps its switch.
// - TutorialController: the runner tutorial; never runs, so instance_ stays none.
// Callers hold them as optional references: a missing one is skipped.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/vector.hpp"
#include "engine/message/message.hpp"
#include "engine/routine/routine.hpp"
#include "game/runner/dynamic_platform.hpp"
#include "game/runner/in_game_manager.hpp"

namespace game {

class LookAtController : public engine::Behaviour {
public:
    static inline engine::Ref<LookAtController> Instance;
    void SetInteractionEnable(bool enable) { m_bInteraction = enable; }
    bool InteractionEnabled() const { return m_bInteraction; }

protected:
    void Awake() override { Instance = engine::Ref<LookAtController>(this); }

private:
    bool m_bInteraction = false;
};

class TutorialController : public engine::Behaviour {
public:
    // Set only while the runner tutorial runs: never, for now.
    static inline engine::Ref<TutorialController> instance_;
};

}  // namespace game
