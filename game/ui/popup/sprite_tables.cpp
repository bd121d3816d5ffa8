/*
 * Two lookups over sprites set in the scene, one by exact name and one by index, each answering a
 * miss with null.
 */
#include "game/ui/popup/sprite_tables.hpp"

#include <string>

#include "engine/core/log.hpp"

namespace game {

void FlagSprite::Awake() {
    // While the first table lives, a later one leaves Instance alone.
    if (!Instance) Instance = engine::Ref<FlagSprite>(this);
}

SpritePtr FlagSprite::GetFlag(std::string_view strCode) const {
    for (const SpritePtr& flag : i_asprFlag) {
        if (flag && flag->name == strCode) return flag;
    }
    return nullptr;
}

void UISprite::Awake() {
    if (!Instance) Instance = engine::Ref<UISprite>(this);
}

SpritePtr UISprite::GetSubAchievement(int index) const {
    // With 3 sprites, indexes 0 to 2 pass.
    if (index < 0 || static_cast<size_t>(index) >= i_asprSubAchievement.size()) {
        engine::Log::Warning("UISprite.GetSubAchievement: no tier sprite " + std::to_string(index));
        return nullptr;
    }
    return i_asprSubAchievement[static_cast<size_t>(index)];
}

}  // namespace game
