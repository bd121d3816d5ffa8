#pragma once
// The logos of the scene "Loading": the store platform's, then the maker's,
// on game time; then the network country code is read and loading starts.

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/routine/routine.hpp"

namespace game {

class Loading;

class Logo : public engine::Behaviour {
public:
    // Scene data.
    engine::Ref<engine::GameObject> i_GooglePlayLogo;
    engine::Ref<engine::GameObject> i_objOrvaneLogo;
    engine::Ref<engine::GameObject> i_objWarning;
    engine::Ref<Loading> i_objLoading;
    float i_fShowTime = 0.5f;
    float i_fLogoShowTime = 1.0f;

    engine::Routine ShowGooglePlayLogo();
    engine::Routine ShowOrvaneLogo();
    engine::Routine PlayLogoWarning();

protected:
    void Start() override;
};

}  // namespace game
