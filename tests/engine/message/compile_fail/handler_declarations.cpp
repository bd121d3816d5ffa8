// Compiled by tests, never built into a target: each macro below names one
// mistake that must be rejected at compile time; with none defined it compiles.
#include "engine/message/message.hpp"

class Base : public engine::Behaviour {
    ENGINE_HANDLERS(Base, engine::Behaviour, table) { table.Add("A", &Base::A); }
    void A() {}
};

class Other : public engine::Behaviour {
    ENGINE_HANDLERS(Other, engine::Behaviour, table) {}
};

// Has no table of its own.
class Middle : public Base {};

#if defined(SKIPS_THE_BASE_WITH_HANDLERS)
class Leaf : public Middle {
    ENGINE_HANDLERS(Leaf, engine::Behaviour, table) {}
};
#elif defined(NAMES_ANOTHER_CLASS)
class Leaf : public Base {
    ENGINE_HANDLERS(Other, Base, table) {}
};
#elif defined(TWO_PARAMETERS)
class Leaf : public Middle {
    ENGINE_HANDLERS(Leaf, Base, table) { table.Add("B", &Leaf::B); }
    void B(int, int) {}
};
#elif defined(UNSUPPORTED_PARAMETER)
class Leaf : public Middle {
    ENGINE_HANDLERS(Leaf, Base, table) { table.Add("B", &Leaf::B); }
    void B(double) {}
};
#else
class Leaf : public Middle {
    ENGINE_HANDLERS(Leaf, Base, table) { table.Add("B", &Leaf::B); }
    void B(int) {}
};
#endif
