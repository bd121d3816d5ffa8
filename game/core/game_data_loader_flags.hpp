#pragma once
// The kept loader's two flags (GameDataLoader). One set per world, so a new
// world (a new process) starts with both false; they are also reset when the
// loader instance's object is destroyed, as the soft restart does.

#include "engine/core/world_local.hpp"

namespace game {

struct GameDataLoaderFlags {
    bool is_launched_first_time_ = false;
    bool is_data_loaded_ = false;

    static GameDataLoaderFlags& Current() { return *s_flags; }

private:
    static constinit inline engine::WorldLocal<GameDataLoaderFlags> s_flags{};
};

}  // namespace game
