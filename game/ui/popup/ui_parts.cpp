/*
 * Builds UI objects in layers: MakeUi creates the object with its rect, and the full-screen and
 * label builders start from it. AddButton instead adds its components to an object the caller
 * already has. New objects are placed under their parent at once, so the returned pointer is only
 * needed for further adjustments.
 */
#include "game/ui/popup/ui_parts.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/ui/rect_transform.hpp"
#include "game/data/localization/localized_components.hpp"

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
    // With the anchors moved to the parent's corners below, a zero offset and zero sizeDelta make
    // the rect exactly as large as the parent.
    engine::GameObject* go = MakeUi(name, parent, {0.0f, 0.0f}, {0.0f, 0.0f}, active);
    auto* rt = go->GetComponent<engine::RectTransform>();
    rt->anchorMin = {0.0f, 0.0f};
    rt->anchorMax = {1.0f, 1.0f};
    return go;
}

int LabelFontSize(float rectHeight) {
    // The negated test also catches NaN, which would fail a plain "<= 0" check and reach lround.
    if (!(rectHeight > 0.0f)) return kMinLabelFontSize;
    // Seven tenths of the height, rounded and then clamped: 50 gives 35, 20 gives 14 and is raised
    // to 24, 100 gives 70 and is cut to 64.
    const int size = static_cast<int>(std::lround(rectHeight * 0.7f));
    return std::clamp(size, kMinLabelFontSize, kMaxLabelFontSize);
}

engine::Text* MakeLabel(const std::string& name, engine::Transform& parent, engine::Vector2 position,
                        engine::Vector2 size, int fontSize) {
    auto* text = MakeUi(name, parent, position, size)->AddComponent<engine::Text>();
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->raycastTarget = false;
    text->fontSize = fontSize > 0 ? fontSize : LabelFontSize(size.y);
    return text;
}

engine::Text* AddPhraseLabel(engine::GameObject& button, const std::string& phraseId) {
    float height = 0.0f;
    // Read from the button because the stretched label's own sizeDelta is zero. A button without a
    // rect keeps height 0 and gets the minimum size.
    if (const auto* rect = button.GetComponent<engine::RectTransform>()) height = rect->sizeDelta.y;
    engine::GameObject* go = MakeFullScreen("Label", button.transform());
    auto* text = go->AddComponent<engine::Text>();
    text->alignment = engine::TextAnchor::MiddleCenter;
    // The label covers the whole button and would otherwise catch the taps meant for it.
    text->raycastTarget = false;
    // Together with the factor in LabelFontSize this is 42 percent of the button's height: 100
    // gives 42, while 50 gives 21 and is raised to 24.
    text->fontSize = LabelFontSize(height * 0.6f);
    text->color = engine::Color::Black();
    auto* phrase = go->AddComponent<LocalizedTextComponent>();
    phrase->CategoryId = "UI";
    phrase->PhraseId = phraseId;
    // Without the phrase the button stays bare rather than showing a marker.
    phrase->AllowFallback = true;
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
