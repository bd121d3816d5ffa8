#pragma once
// Scene sprite tables: the country flags of the country list and the
// achievement tier sprites. The first live one of each is Instance.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/resource/resources.hpp"

namespace game {

using SpritePtr = std::shared_ptr<const engine::Sprite>;

class FlagSprite : public engine::Behaviour {
public:
    static inline engine::Ref<FlagSprite> Instance;

    // Scene data: one sprite per country, named by its code.
    std::vector<SpritePtr> i_asprFlag;

    // The first flag named exactly strCode; none when no flag matches.
    SpritePtr GetFlag(std::string_view strCode) const;

protected:
    void Awake() override;
};

class UISprite : public engine::Behaviour {
public:
    static inline engine::Ref<UISprite> Instance;

    // Scene data: one sprite per achievement tier.
    std::vector<SpritePtr> i_asprSubAchievement;

    // None (logged) for an index outside the list.
    SpritePtr GetSubAchievement(int index) const;

protected:
    void Awake() override;
};

}  // namespace game
