#include "game/ui/popup/ui_parts.hpp"

#include <utility>

#include "engine/ui/rect_transform.hpp"

namespace game::ui_parts {

engine::GameObject* MakeUi(const std::string& name, engine::Transform& parent, engine::Vector2 position,
                           engine::Vector2 size, bool active) {
    engine::GameObject* go = engine::GameObject::Create(name, &parent, active);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return go;
}

engine::GameObject* MakeFullScreen(const std::string& name, engine::Transform& parent, bool active) {
    engine::GameObject* go = MakeUi(name, parent, {0.0f, 0.0f}, {0.0f, 0.0f}, active);
    auto* rt = go->GetComponent<engine::RectTransform>();
    rt->anchorMin = {0.0f, 0.0f};
    rt->anchorMax = {1.0f, 1.0f};
    return go;
}

engine::Text* MakeLabel(const std::string& name, engine::Transform& parent, engine::Vector2 position,
                        engine::Vector2 size) {
    auto* text = MakeUi(name, parent, position, size)->AddComponent<engine::Text>();
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->raycastTarget = false;
    return text;
}

engine::Button* AddButton(engine::GameObject& go, const engine::Ref<engine::Component>& target, const char* handler,
                          engine::MessageArg arg) {
    auto* image = go.AddComponent<engine::Image>();
    auto* button = go.AddComponent<engine::Button>();
    button->targetGraphic = engine::Ref<engine::Graphic>(image);
    button->AddPersistentListener(target, handler, std::move(arg));
    return button;
}

}  // namespace game::ui_parts
