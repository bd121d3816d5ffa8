#include "game/runner/standin/obstacle_standins.hpp"

#include <unordered_set>

#include "engine/core/log.hpp"

namespace game {

Bus* Bus::GetTheLast() {
    // A chain that loops back (bad scene data) ends at the car before the repeat.
    std::unordered_set<const Bus*> seen{this};
    Bus* car = this;
    while (Bus* next = car->m_next.Get()) {
        if (!seen.insert(next).second) {
            engine::Log::Error("Bus: the cars after '" + gameObject().Name() + "' loop back");
            break;
        }
        car = next;
    }
    return car;
}

bool Bus::CheckIfBus(const JuxInGameObject* obj) { return dynamic_cast<const Bus*>(obj) != nullptr; }

}  // namespace game
