#pragma once
// PatternItemPoolManager: registers, when it first starts, the templates the
// run's theme needs with the pool "Default": every template of
// `patternTemplates` whose object name is a template name of a pattern item
// in SharedData's current theme. Each name left without a template is
// logged once ("DefaultPool에서 생성안된 패턴아이템: " and the name).

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "game/runner/jux_in_game_object.hpp"

namespace game {

class PatternItemPoolManager : public engine::Behaviour {
public:
    static constexpr const char* kMissingTemplateLog = "DefaultPool에서 생성안된 패턴아이템: ";

    std::vector<engine::Ref<JuxInGameObject>> patternTemplates;

    // The names registered by the last start, in table order.
    const std::vector<std::string>& Registered() const { return m_registered; }

    void VisitReferences(engine::ReferenceVisitor& visitor) override {
        for (auto& ref : patternTemplates) visitor(ref);
    }

protected:
    void Start() override;

private:
    std::vector<std::string> m_registered;
};

}  // namespace game
