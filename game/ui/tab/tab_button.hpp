#pragma once
// A tab button whose interactivity the scene switches through its handlers.

#include "engine/message/message.hpp"
#include "engine/scene/cloneable.hpp"

namespace game {

class TabButton : public engine::Cloneable<TabButton> {
    ENGINE_HANDLERS(TabButton, engine::Behaviour, table) {
        table.Add("Enable", &TabButton::Enable);
        table.Add("Disable", &TabButton::Disable);
    }

public:
    void Enable() { SetEnable(true); }
    void Disable() { SetEnable(false); }
    // The interactable flag of the button on this object; logged when there is none.
    void SetEnable(bool bEnable);

    void VisitReferences(engine::ReferenceVisitor&) override {}
};

}  // namespace game
