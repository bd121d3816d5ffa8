#pragma once
// Small builders for screens made in code: a UI object with its rect, a
// full-screen one, a centred label and a button wired to a handler.

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/vector.hpp"
#include "engine/message/message.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/selectable.hpp"

namespace game::ui_parts {

engine::GameObject* MakeUi(const std::string& name, engine::Transform& parent, engine::Vector2 position,
                           engine::Vector2 size, bool active = true);
// Stretched over its parent.
engine::GameObject* MakeFullScreen(const std::string& name, engine::Transform& parent, bool active = true);
// Centred and not hit by taps.
engine::Text* MakeLabel(const std::string& name, engine::Transform& parent, engine::Vector2 position,
                        engine::Vector2 size);
// An image and a button on `go`, the click sent to `handler` of `target`.
engine::Button* AddButton(engine::GameObject& go, const engine::Ref<engine::Component>& target, const char* handler,
                          engine::MessageArg arg = {});

}  // namespace game::ui_parts
