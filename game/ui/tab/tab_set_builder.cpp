/*
 * Creates the UI objects that MakeTabSet assembles into a tabbed window. MakeBoundButton builds on
 * MakeNode and adds a button tied to its handler by name.
 */
#include "game/ui/tab/tab_set_builder.hpp"

#include "engine/core/transform.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"

namespace game::tab_set_detail {

engine::GameObject* MakeNode(const std::string& name, engine::GameObject* parent, bool active, bool image) {
    engine::GameObject* go = engine::GameObject::Create(name, parent ? &parent->transform() : nullptr, active);
    auto* rect = go->AddComponent<engine::RectTransform>();
    // Anchors at opposite corners with no extra size make the rect follow its parent's size.
    rect->anchorMin = {0.0f, 0.0f};
    rect->anchorMax = {1.0f, 1.0f};
    rect->sizeDelta = {0.0f, 0.0f};
    if (image) go->AddComponent<engine::Image>();
    return go;
}

engine::Button* MakeBoundButton(const std::string& name, engine::GameObject* parent, engine::Component* target,
                                const std::string& handler, engine::MessageArg arg) {
    engine::GameObject* go = MakeNode(name, parent, true, true);
    auto* button = go->AddComponent<engine::Button>();
    // The handler is plain text and has to match a name in the target's handler table, such as
    // "OpenTab" with 2 for Tab2.
    button->AddPersistentListener(engine::Ref<engine::Component>(target), handler, arg);
    return button;
}

}  // namespace game::tab_set_detail
