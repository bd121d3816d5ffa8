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
// The type size of a one-line label in a rect that high: most of its
// height, within what reads on the portrait screen.
int LabelFontSize(float rectHeight);
inline constexpr int kMinLabelFontSize = 24;
inline constexpr int kMaxLabelFontSize = 64;

// Centred and not hit by taps; sized by LabelFontSize unless `fontSize` is given.
engine::Text* MakeLabel(const std::string& name, engine::Transform& parent, engine::Vector2 position,
                        engine::Vector2 size, int fontSize = 0);
// A label over the whole of `button` showing the phrase `phraseId` of the
// "UI" phrases in the current language (kept in step with language changes).
engine::Text* AddPhraseLabel(engine::GameObject& button, const std::string& phraseId);
// An image and a button on `go`, the click sent to `handler` of `target`.
engine::Button* AddButton(engine::GameObject& go, const engine::Ref<engine::Component>& target, const char* handler,
                          engine::MessageArg arg = {});

}  // namespace game::ui_parts
