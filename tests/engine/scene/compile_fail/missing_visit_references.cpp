// Compiled by a test, never built into a target: without DECLARE_VISIT the
// component below must be rejected at compile time.
#include "engine/core/game_object.hpp"
#include "engine/scene/instantiate.hpp"

class Holder : public engine::Cloneable<Holder> {
public:
#ifdef DECLARE_VISIT
    void VisitReferences(engine::ReferenceVisitor& v) override { v(target); }
#endif
    engine::Ref<engine::GameObject> target;
};

void Use(engine::GameObject& go) { go.AddComponent<Holder>(); }
