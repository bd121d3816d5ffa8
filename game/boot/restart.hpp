#pragma once
// Restart: the scene "Restart" is a soft restart. It drops the singletons
// that hold player state and loaded tables, in a fixed order, destroys the
// kept loader object "GameLoader" and loads "Loading" again, so the game
// rebuilds itself from the saved preferences. The preference manager,
// SharedData, sound, billing and the vehicle ownership are kept.
//
// Every clear is safe when its target is already gone (a restart reached
// from a scene without a lobby, for one).

#include <string_view>
#include <vector>

#include "engine/core/component.hpp"

namespace game {

class Restart : public engine::Behaviour {
public:
    // The clears' names, in the order they run.
    static const std::vector<std::string_view>& ClearOrder();

    // The clears, then the loader object goes and "Loading" is requested.
    static void Run();

protected:
    void Start() override { Run(); }
};

}  // namespace game
