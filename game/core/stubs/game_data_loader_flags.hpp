#pragma once
// The loader's two flags, until the loader component itself exists. One set
// per world, so a new world (a new process) starts with both false.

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
