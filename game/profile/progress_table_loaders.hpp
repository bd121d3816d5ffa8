#pragma once
// The load list sits below the profile, so the profile hands it the loaders
// of its own tables (the two achievement tables) at start-up.
namespace game {

class LoadData;

// Sets the factories of the achievement definition (game data 1930809870)
// and achievement text (string data 821677808) entries. Call it before the
// list is built (InitDataLoaderInfoList).
void RegisterProgressTableLoaders(LoadData& loader);

}  // namespace game
