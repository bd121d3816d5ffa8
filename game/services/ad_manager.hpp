#pragma once
// No banner exists: AdManager and AdBanner stay empty, and nothing calls
// them.

#include "engine/core/component.hpp"
#include "engine/core/lazy_singleton.hpp"
#include "game/core/util.hpp"

namespace game {

class AdManager : public engine::LazySingleton<AdManager> {
public:
    void Init() { TLog::Log("AdManager Init"); }
    void HideBanner() {}
};

class AdBanner : public engine::Component {};

}  // namespace game
