#pragma once
// Runs the table load list over the current content folder: makes a
// LoadData, steps the world until the list completes (a few frames at most)
// and removes it again. True when it completed.
#include <functional>

#include "engine/core/game_object.hpp"
#include "game/data/load_data.hpp"

namespace game_test {

inline bool RunTableLoad(const std::function<void()>& step, std::function<bool()> restartQuery = {}) {
    game::LoadData* loader = engine::GameObject::Create("LoadData")->AddComponent<game::LoadData>();
    if (restartQuery) loader->SetRestartQuery(std::move(restartQuery));
    bool finished = false;
    loader->StartLoadData(game::LoadData::ON_FINISH_LOADDATA::Free([&finished] { finished = true; }));
    for (int i = 0; i < 10 && !finished; ++i) step();
    engine::Destroy(&loader->gameObject());
    step();
    return finished;
}

}  // namespace game_test
