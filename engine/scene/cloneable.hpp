#pragma once
// Cloneable<Derived, Base>: makes a component copyable by Instantiate.
//
//   class Door : public engine::Cloneable<Door> {
//   public:
//       void VisitReferences(engine::ReferenceVisitor& v) override { v(m_hinge); v(m_key); }
//   private:
//       engine::Ref<engine::Transform> m_hinge;
//       engine::Ref<engine::GameObject> m_key;
//   };
//
// The copy is made with Derived's copy constructor; runtime-only members
// (subscriptions, events) reset themselves in it. Every class that uses this
// helper must declare VisitReferences itself, even when it holds no
// references (then with an empty body): the copy's references into the
// copied subtree are redirected through it, so a forgotten one would leave
// the copy pointing at the original. A class deriving from another copyable
// component uses Cloneable<Derived, ThatBase> and calls ThatBase's
// VisitReferences from its own; without that it is not copyable.

#include <memory>
#include <type_traits>
#include <typeinfo>

#include "engine/core/component.hpp"

namespace engine {

template <class Derived, class Base = Behaviour>
class Cloneable : public Base {
    static_assert(std::is_base_of_v<Component, Base>, "Cloneable's base must be a component type");

public:
    using Base::Base;

    std::unique_ptr<Component> CloneComponent() const override {
        static_assert(std::is_base_of_v<Cloneable, Derived>, "use Cloneable<Derived> on Derived itself");
        static_assert(!std::is_abstract_v<Derived>,
                      "a copyable component must declare `void VisitReferences(ReferenceVisitor&) override` "
                      "(with an empty body when it holds no references)");
        static_assert(std::is_abstract_v<Derived> || std::is_copy_constructible_v<Derived>,
                      "a copyable component needs a public copy constructor");
        // A subclass that did not opt in itself would be copied as Derived,
        // losing its own part; it counts as not copyable instead.
        if (typeid(*this) != typeid(Derived)) return nullptr;
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }

    // Pure again here, so each copyable class has to state its own references.
    void VisitReferences(ReferenceVisitor& visitor) override = 0;
};

}  // namespace engine
