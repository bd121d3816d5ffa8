#pragma once
// Scrolls the water materials' wave offset with game time.

#include "engine/scene/cloneable.hpp"

namespace game {

class WaterBasicForJux : public engine::Cloneable<WaterBasicForJux> {
public:
    void VisitReferences(engine::ReferenceVisitor&) override {}

protected:
    void Update() override;
};

}  // namespace game
