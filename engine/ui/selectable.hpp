#pragma once
// Interactive widgets: buttons, toggles, sliders and text entry.

#include <string>
#include <vector>

#include "engine/event/event.hpp"
#include "engine/math/color.hpp"
#include "engine/message/message.hpp"
#include "engine/scene/cloneable.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine {

class Graphic;
class RectTransform;

struct ColorBlock {
    Color normal = Color::White();
    Color highlighted{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressed{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

// Common part: the interactable flag, the colour block and the pressed state.
// A widget that is not interactable still takes the pointer (nothing below
// gets it) but does nothing with it.
class Selectable : public Behaviour, public PointerDownHandler, public PointerUpHandler {
public:
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool value) { m_interactable = value; }
    ColorBlock colors;
    Ref<Graphic> targetGraphic;  // the graphic the tint applies to

    SelectionState State() const;
    Color CurrentTint() const;
    bool IsPressed() const { return m_pressed; }

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;

    // A click delivered by the event system (or its Click helper).
    virtual void Press(const PointerEventData& data) = 0;

protected:
    Selectable() = default;
    Selectable(const Selectable& other)
        : Behaviour(other),
          PointerDownHandler(),
          PointerUpHandler(),
          colors(other.colors),
          targetGraphic(other.targetGraphic),
          m_interactable(other.m_interactable) {}
    bool WantsFrameHooks() const override { return false; }
    void OnDisable() override { m_pressed = false; }
    bool CanAct() const { return m_interactable && IsActiveAndEnabled(); }

private:
    bool m_interactable = true;
    bool m_pressed = false;
};

class Button final : public Cloneable<Button, Selectable>, public PointerClickHandler {
public:
    // Listeners added at run time; not copied with the button.
    Event<>& OnClick() { return m_onClick; }
    // A scene binding: a handler name called on a target component (through
    // the handler tables). Bindings are copied with the button and their
    // targets remapped into the copy.
    void AddPersistentListener(Ref<Component> target, std::string handler, MessageArg arg = {});
    size_t PersistentListenerCount() const { return m_bindings.size(); }
    void RemoveAllPersistentListeners() { m_bindings.clear(); }

    void OnPointerClick(const PointerEventData& data) override;
    // Bindings first, then run-time listeners, each in the order added.
    void Press(const PointerEventData& data) override;

    void VisitReferences(ReferenceVisitor& v) override;

private:
    struct Binding {
        Ref<Component> target;
        std::string handler;
        MessageArg arg;
    };
    std::vector<Binding> m_bindings;
    Event<> m_onClick;
};

class Toggle;

// Keeps at most one of its toggles on; unless switching off is allowed, the
// one that is on cannot be turned off.
class ToggleGroup final : public Cloneable<ToggleGroup> {
public:
    ToggleGroup() = default;
    // A copy starts with no members: its toggles join it when enabled.
    ToggleGroup(const ToggleGroup& other) : Cloneable(other), allowSwitchOff(other.allowSwitchOff) {}

    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    // Active toggles of the group, in the order they joined.
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff();

    void VisitReferences(ReferenceVisitor&) override {}

protected:
    bool WantsFrameHooks() const override { return false; }

private:
    friend class Toggle;
    void Join(Toggle& toggle);
    void Leave(Toggle& toggle);
    void TurnOthersOff(Toggle& on);
    std::vector<Ref<Toggle>> m_members;  // run-time only: toggles join when enabled
};

class Toggle final : public Cloneable<Toggle, Selectable>, public PointerClickHandler {
public:
    bool IsOn() const { return m_isOn; }
    // Raises OnValueChanged when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    Ref<ToggleGroup> Group() const { return m_group; }
    void SetGroup(Ref<ToggleGroup> group);
    Event<bool>& OnValueChanged() { return m_onValueChanged; }

    void OnPointerClick(const PointerEventData& data) override;
    void Press(const PointerEventData& data) override;
    void VisitReferences(ReferenceVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    bool m_isOn = true;
    Ref<ToggleGroup> m_group;
    Event<bool> m_onValueChanged;
};

// A value kept within min..max. A press or drag sets it from the pointer's
// place across the slider's rect, left to right.
class Slider final : public Cloneable<Slider, Selectable>, public DragHandler, public PointerClickHandler {
public:
    float MinValue() const { return m_min; }
    float MaxValue() const { return m_max; }
    void SetMinValue(float value);
    void SetMaxValue(float value);
    float Value() const { return m_value; }
    void SetValue(float value);  // clamped; raises OnValueChanged on a change
    void SetValueWithoutNotify(float value);
    float NormalizedValue() const;
    void SetNormalizedValue(float t);
    bool wholeNumbers = false;
    // Stretched from the left edge to the value (its anchorMax.x follows it).
    Ref<RectTransform> fillRect;
    Event<float>& OnValueChanged() { return m_onValueChanged; }

    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData&) override {}
    void Press(const PointerEventData&) override {}
    void VisitReferences(ReferenceVisitor& v) override {
        v(targetGraphic);
        v(fillRect);
    }

private:
    void Set(float value, bool notify);
    void SetFromPointer(Vector2 position);
    void UpdateFill();
    float m_min = 0.0f;
    float m_max = 1.0f;
    float m_value = 0.0f;
    Event<float> m_onValueChanged;
};

// A line of text entry. A click selects it; while selected it takes the
// frame's typed text, Backspace removes the last character, and Enter (or
// a press elsewhere, or Deselect) ends the edit and raises OnEndEdit.
class InputField final : public Cloneable<InputField, Selectable>, public PointerClickHandler {
public:
    const std::string& GetText() const { return m_text; }
    // Cut to the character limit (in characters, not bytes).
    void SetText(std::string text);
    int CharacterLimit() const { return m_limit; }
    // 0 means no limit; a negative value logs an error and counts as 0.
    void SetCharacterLimit(int limit);
    Ref<Text> textComponent;  // shows the text, if set

    bool IsFocused() const;
    void Select();
    void Deselect();
    Event<const std::string&>& OnEndEdit() { return m_onEndEdit; }

    // Applies typed text while selected (called by the event system).
    void TakeTyping(const std::string& typed, bool backspace, bool enter);

    void OnPointerClick(const PointerEventData& data) override;
    void Press(const PointerEventData& data) override;
    void VisitReferences(ReferenceVisitor& v) override {
        v(targetGraphic);
        v(textComponent);
    }

protected:
    void OnDisable() override;

private:
    void ShowText();
    std::string m_text;
    int m_limit = 0;
    Event<const std::string&> m_onEndEdit;
};

}  // namespace engine
