/*
 * Holds the behaviour of the widgets: pointer calls and setters change a widget's state, bring
 * what depends on it up to date and then raise its event. Listeners can change or destroy the
 * objects involved, so several paths work from copies and check a handle before going on. Toggles
 * and their group call each other to keep one on, and input fields share the single selection held
 * by the UI service. Sliders and scroll views turn pointer positions into values through the
 * screen frames of their rects.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/event_trigger.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_service.hpp"

namespace engine {

// ---- Image -----------------------------------------------------------------

void Image::SetFillAmount(float amount) {
    // NaN has to be caught first, because std::clamp compares and would let it through.
    if (std::isnan(amount)) {
        Log::Error("Image " + Name() + ": fill amount is NaN; kept " + std::to_string(m_fillAmount));
        return;
    }
    m_fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

// ---- Selectable ------------------------------------------------------------

SelectionState Selectable::State() const {
    // Disabled comes before pressed, since a widget can lose its interactable flag while it is
    // held down.
    if (!m_interactable) return SelectionState::Disabled;
    if (m_pressed) return SelectionState::Pressed;
    return SelectionState::Normal;
}

Color Selectable::CurrentTint() const {
    switch (State()) {
        case SelectionState::Normal: return colors.normal;
        case SelectionState::Highlighted: return colors.highlighted;
        case SelectionState::Pressed: return colors.pressed;
        case SelectionState::Disabled: return colors.disabled;
    }
    return colors.normal;
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (m_interactable) m_pressed = true;
}

// Clears the flag without asking whether the widget is interactable, so one switched off during a
// press does not stay pressed.
void Selectable::OnPointerUp(const PointerEventData&) { m_pressed = false; }

// ---- Button ----------------------------------------------------------------

void Button::AddPersistentListener(Ref<Component> target, std::string handler, MessageArg arg) {
    if (target.IsEmpty() || handler.empty()) {
        Log::Error("Button " + Name() + ": a scene binding needs a target and a handler name; not added");
        return;
    }
    m_bindings.push_back({std::move(target), std::move(handler), std::move(arg)});
}

void Button::OnPointerClick(const PointerEventData& data) {
    if (CanAct()) Press(data);
}

void Button::Press(const PointerEventData&) {
    // Handlers may destroy this button, deactivate it or add bindings: work
    // from a copy and from handles only.
    const Ref<Button> self(this);
    const std::vector<Binding> bindings = m_bindings;
    for (const Binding& b : bindings) {
        Component* target = b.target.Get();
        if (!target) {
            Log::Warning("button binding skipped: the target of '" + b.handler + "' is gone");
            continue;
        }
        // A false result from the call alone is not reported; the warning also needs the handler
        // to be absent from the target.
        if (!CallHandler(*target, b.handler, b.arg) && !HasHandler(*target, b.handler)) {
            Log::Warning("button binding: " + HandlerTypeName(*target) + " has no handler '" + b.handler + "'");
        }
    }
    // If a binding destroyed the button, its run-time listeners are skipped, as they went with it.
    if (Button* alive = self.Get()) alive->m_onClick.Raise();
}

void Button::VisitReferences(ReferenceVisitor& v) {
    v(targetGraphic);
    for (Binding& b : m_bindings) {
        v(b.target);
        if (b.arg.Kind() == MessageArgKind::Object) {
            // The visitor works on a local handle, so whatever it puts there must be written back
            // into the argument; otherwise a remapped copy of the button would still pass the old
            // object.
            Ref<Object> ref = b.arg.ObjectRef();
            v(ref);
            b.arg = MessageArg(ref);
        }
    }
}

// ---- Toggle and group --------------------------------------------------------

bool ToggleGroup::AnyTogglesOn() const {
    for (const Ref<Toggle>& t : m_members) {
        if (t && t->IsOn()) return true;
    }
    return false;
}

// Being a member is what counts as active, because toggles join when enabled and leave when
// disabled. The result therefore holds toggles that are off as well as on.
std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& t : m_members) {
        if (t) out.push_back(t.Get());
    }
    return out;
}

void ToggleGroup::SetAllTogglesOff() {
    const bool allowed = allowSwitchOff;
    // Without this, Toggle::Set would refuse to turn off the last toggle that is on. Listeners
    // called in the loop see the flag as true until it is restored.
    allowSwitchOff = true;
    // Listeners may enable or disable toggles and so change m_members, hence the loop over a copy.
    const std::vector<Ref<Toggle>> members = m_members;
    for (const Ref<Toggle>& t : members) {
        if (t) t->SetIsOn(false);
    }
    allowSwitchOff = allowed;
}

// Drops dead handles and adds the toggle only if it is not there yet, so joining twice leaves one
// entry.
void ToggleGroup::Join(Toggle& toggle) {
    Ref<Toggle> ref(&toggle);
    std::erase_if(m_members, [](const Ref<Toggle>& t) { return !t.IsAlive(); });
    if (std::find(m_members.begin(), m_members.end(), ref) == m_members.end()) m_members.push_back(ref);
}

void ToggleGroup::Leave(Toggle& toggle) {
    Ref<Toggle> ref(&toggle);
    std::erase_if(m_members, [&](const Ref<Toggle>& t) { return t == ref || !t.IsAlive(); });
}

// The toggle passed in must already be on and a member: the others look for another one that is on
// before they agree to go off. They always raise their own events, even when the change began with
// SetIsOnWithoutNotify.
void ToggleGroup::TurnOthersOff(Toggle& on) {
    const std::vector<Ref<Toggle>> members = m_members;
    for (const Ref<Toggle>& t : members) {
        if (Toggle* other = t.Get(); other && other != &on) other->Set(false, true);
    }
}

// Membership changes only while the toggle is active and enabled; otherwise just the handle is
// stored, and OnEnable does the joining. A toggle that arrives switched on turns off the rest of
// its new group.
void Toggle::SetGroup(Ref<ToggleGroup> group) {
    if (IsActiveAndEnabled()) {
        if (ToggleGroup* old = m_group.Get()) old->Leave(*this);
    }
    m_group = std::move(group);
    if (IsActiveAndEnabled()) {
        if (ToggleGroup* g = m_group.Get()) {
            g->Join(*this);
            if (m_isOn) g->TurnOthersOff(*this);
        }
    }
}

void Toggle::OnEnable() {
    if (ToggleGroup* g = m_group.Get()) {
        g->Join(*this);
        if (m_isOn) g->TurnOthersOff(*this);
    }
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* g = m_group.Get()) g->Leave(*this);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    // A toggle that is inactive or disabled ignores its group and can be set freely; if that
    // leaves two on, OnEnable settles it in favour of the one being enabled.
    ToggleGroup* group = IsActiveAndEnabled() ? m_group.Get() : nullptr;
    if (group && !on && m_isOn && !group->allowSwitchOff) {
        // The group keeps one on: turning off the one that is on is refused.
        bool otherOn = false;
        for (Toggle* t : group->ActiveToggles()) otherOn = otherOn || (t != this && t->IsOn());
        if (!otherOn) return;
    }
    if (m_isOn == on) return;
    // The value must be set before the others are turned off, or they would find no other toggle
    // on and refuse. Their events come first: with A on, switching B on raises false on A and then
    // true on B.
    m_isOn = on;
    const Ref<Toggle> self(this);
    if (on && group) group->TurnOthersOff(*this);
    if (notify) {
        // The listeners of the other toggles have run by now and may have destroyed this one.
        if (Toggle* alive = self.Get()) alive->m_onValueChanged.Raise(on);
    }
}

void Toggle::OnPointerClick(const PointerEventData& data) {
    if (CanAct()) Press(data);
}

void Toggle::Press(const PointerEventData&) { SetIsOn(!m_isOn); }

void Toggle::VisitReferences(ReferenceVisitor& v) {
    v(targetGraphic);
    v(m_group);
}

// ---- Slider ----------------------------------------------------------------

void Slider::SetMinValue(float value) {
    if (std::isnan(value)) {
        Log::Error("Slider " + Name() + ": minimum is NaN; not changed");
        return;
    }
    m_min = value;
    // Applies the new limit to the current value: with 0.2 in 0..1, a minimum of 0.5 moves the
    // value to 0.5 and raises the event. The fill is refreshed even if the value stays, as its
    // share of the range has changed.
    Set(m_value, true);
}

void Slider::SetMaxValue(float value) {
    if (std::isnan(value)) {
        Log::Error("Slider " + Name() + ": maximum is NaN; not changed");
        return;
    }
    m_max = value;
    Set(m_value, true);
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

float Slider::NormalizedValue() const {
    // An empty range would divide by zero. A reversed one still works: minimum 10, maximum 0 and
    // value 4 give -6 / -10 = 0.6.
    if (m_max == m_min) return 0.0f;
    return std::clamp((m_value - m_min) / (m_max - m_min), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    if (std::isnan(t)) {
        Log::Error("Slider " + Name() + ": value is NaN; kept " + std::to_string(m_value));
        return;
    }
    Set(m_min + (m_max - m_min) * std::clamp(t, 0.0f, 1.0f), true);
}

void Slider::Set(float value, bool notify) {
    if (std::isnan(value)) {
        Log::Error("Slider " + Name() + ": value is NaN; kept " + std::to_string(m_value));
        return;
    }
    // std::clamp needs its lower bound first, so the limits are sorted in case the minimum is
    // above the maximum.
    float v = std::clamp(value, std::min(m_min, m_max), std::max(m_min, m_max));
    if (wholeNumbers) v = std::round(v);
    const bool changed = v != m_value;
    m_value = v;
    UpdateFill();
    if (changed && notify) m_onValueChanged.Raise(v);
}

void Slider::UpdateFill() {
    if (RectTransform* fill = fillRect.Get()) {
        fill->anchorMin.x = 0.0f;
        fill->anchorMax.x = NormalizedValue();
    }
}

void Slider::SetFromPointer(Vector2 position) {
    if (!CanAct()) return;
    auto frame = ScreenFrameOf(gameObject());
    if (!frame) return;
    const Rect r = frame->Screen();
    if (r.width <= 0.0f) return;
    // For a rect 200 pixels wide starting at x 100, a pointer at 150 gives 0.25, which is 2.5 in a
    // range of 0..10. Pointers beyond either end are clamped to that end by the callee.
    SetNormalizedValue((position.x - r.x) / r.width);
}

void Slider::OnPointerDown(const PointerEventData& data) {
    Selectable::OnPointerDown(data);
    SetFromPointer(data.position);
}

void Slider::OnDrag(const PointerEventData& data) { SetFromPointer(data.position); }

// ---- InputField --------------------------------------------------------------

namespace {

// Byte length of the first `limit` UTF-8 characters.
size_t Utf8Prefix(const std::string& s, size_t limit) {
    size_t chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // Continuation bytes have the form 10xxxxxx and are not counted. Stopping at the start of
        // the first character over the limit keeps the previous one whole: "aéb" with limit 2 is
        // cut at byte 3, after both bytes of the é.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (chars == limit) return i;
            ++chars;
        }
    }
    return s.size();
}

}  // namespace

void InputField::SetText(std::string text) {
    if (m_limit > 0) text.resize(Utf8Prefix(text, static_cast<size_t>(m_limit)));
    m_text = std::move(text);
    ShowText();
}

void InputField::SetCharacterLimit(int limit) {
    if (limit < 0) {
        Log::Error("InputField " + Name() + ": character limit must not be negative; using none");
        limit = 0;
    }
    m_limit = limit;
    // Setting the text again cuts what is already there to the new limit and updates the display.
    SetText(m_text);
}

bool InputField::IsFocused() const {
    auto* ui = World::Current().FindService<UiService>();
    return ui && ui->selected.Get() == this;
}

void InputField::Select() {
    if (!CanAct() || IsFocused()) return;
    UiService& ui = UiService::Get();
    // The old field must end its edit while it still holds the selection, since Deselect does
    // nothing for a field without focus. Its OnEndEdit is thus raised before this field is
    // selected.
    if (auto* other = dynamic_cast<InputField*>(ui.selected.Get())) other->Deselect();
    ui.selected = Ref<Component>(this);
}

void InputField::Deselect() {
    if (!IsFocused()) return;
    // The selection is cleared before the event, so a listener that calls Deselect again returns
    // at once instead of raising it twice. The text is passed as a copy because a listener may
    // change the field.
    UiService::Get().selected.Reset();
    const std::string text = m_text;
    m_onEndEdit.Raise(text);
}

void InputField::TakeTyping(const std::string& typed, bool backspace, bool enter) {
    if (!IsFocused()) return;
    if (backspace && !m_text.empty()) {
        // Steps back over continuation bytes to the start of the last character, so "aé", three
        // bytes long, becomes "a" and not a broken sequence. Backspace is applied before the text
        // typed in the same call.
        size_t end = m_text.size() - 1;
        while (end > 0 && (static_cast<unsigned char>(m_text[end]) & 0xC0) == 0x80) --end;
        m_text.resize(end);
    }
    if (!typed.empty())
        SetText(m_text + typed);
    else
        ShowText();
    // Enter comes last so that OnEndEdit receives the text typed in the same call.
    if (enter) Deselect();
}

void InputField::ShowText() {
    if (Text* shown = textComponent.Get()) shown->text = m_text;
}

void InputField::OnPointerClick(const PointerEventData& data) {
    if (CanAct()) Press(data);
}

void InputField::Press(const PointerEventData&) { Select(); }

void InputField::OnDisable() {
    Selectable::OnDisable();
    // Disabling a focused field ends its edit, so OnEndEdit is raised from here too.
    Deselect();
}

// ---- EventTrigger ------------------------------------------------------------

Event<const PointerEventData&>& EventTrigger::AddEntry(EventTriggerType type) {
    // The event is held by a shared pointer, so the returned reference stays good when the vector
    // grows, and a callback still running in Run keeps its event alive if the entries are cleared.
    m_entries.push_back({type, std::make_shared<Event<const PointerEventData&>>()});
    return *m_entries.back().callback;
}

void EventTrigger::Run(EventTriggerType type, const PointerEventData& data) {
    // Entries may be added or cleared, or the trigger destroyed, by a callback.
    const std::vector<Entry> entries = m_entries;
    const Ref<EventTrigger> self(this);
    for (const Entry& e : entries) {
        if (e.type != type) continue;
        // Checked before each callback, since the one before may have destroyed or disabled the
        // trigger. Entries added meanwhile wait for the next Run.
        EventTrigger* alive = self.Get();
        if (!alive || !alive->IsActiveAndEnabled()) return;
        e.callback->Raise(data);
    }
}

// ---- ScrollRect --------------------------------------------------------------

void ScrollRect::SetDecelerationRate(float rate) {
    // Written as a negated range test so that NaN fails it too. NaN keeps the present rate, while
    // 1.5 becomes 1.
    if (!(rate >= 0.0f && rate <= 1.0f)) {
        const float clamped = std::isnan(rate) ? m_decelerationRate : std::clamp(rate, 0.0f, 1.0f);
        Log::Warning("ScrollRect " + Name() + ": deceleration rate must be within 0..1; using " +
                     std::to_string(clamped));
        rate = clamped;
    }
    m_decelerationRate = rate;
}

bool ScrollRect::Bounds(Rect& contentRect, Rect& viewRect) const {
    RectTransform* c = content.Get();
    if (!c) return false;
    auto cf = ScreenFrameOf(c->gameObject());
    const GameObject& viewObject = viewport ? viewport->gameObject() : gameObject();
    auto vf = ScreenFrameOf(viewObject);
    if (!cf || !vf) return false;
    // Compare in screen pixels; divide by the content's scale when moving it.
    contentRect = cf->Screen();
    viewRect = vf->Screen();
    return true;
}

float ScrollRect::AxisPosition(int axis) const {
    Rect cr, vr;
    if (!Bounds(cr, vr)) return 0.0f;
    const float cMin = axis == 0 ? cr.XMin() : cr.YMin();
    const float vMin = axis == 0 ? vr.XMin() : vr.YMin();
    const float hidden = (axis == 0 ? cr.width - vr.width : cr.height - vr.height);
    // With nothing hidden there is no range to divide by, so the answer is one of the ends,
    // depending on which side of the view's edge the content begins.
    if (hidden <= 0.0f) return vMin > cMin ? 1.0f : 0.0f;
    // Content 500 wide in a view of 200 hides 300; if it begins 90 pixels left of the view, the
    // position is 0.3. The result is not clamped, so content placed outside its range reads below
    // 0 or above 1.
    return (vMin - cMin) / hidden;
}

void ScrollRect::SetAxisPosition(int axis, float value, bool notify) {
    if (std::isnan(value)) {
        Log::Error("ScrollRect " + Name() + ": normalized position is NaN; not moved");
        return;
    }
    Rect cr, vr;
    if (!Bounds(cr, vr)) return;
    const float hidden = (axis == 0 ? cr.width - vr.width : cr.height - vr.height);
    if (hidden <= 0.0f) return;
    const float cMin = axis == 0 ? cr.XMin() : cr.YMin();
    const float vMin = axis == 0 ? vr.XMin() : vr.YMin();
    // Inverts AxisPosition: with 300 hidden and the view starting at 0, a value of 0.5 wants the
    // content to start at -150. The value is not clamped here; OnDrag does that before calling.
    const float wantedMin = vMin - value * hidden;
    auto parentFrame = ScreenFrameOf(content->gameObject());
    const float scale = parentFrame ? (axis == 0 ? parentFrame->scale.x : parentFrame->scale.y) : 1.0f;
    const Vector3 own = content->transform().LocalScale();
    // The frame is the content's own and includes its local scale, whereas anchoredPosition is
    // measured in the parent's units. Dividing takes the own scale out: 3 on the screen with a
    // local 1.5 leaves 2, so a move of 60 pixels becomes 30 units.
    const float parentScale = scale / (axis == 0 ? own.x : own.y);
    // A local scale of zero makes the quotient infinite or NaN, which would spoil the anchored
    // position for good.
    if (!(std::fabs(parentScale) > 0.0f) || !std::isfinite(parentScale)) return;
    const float move = (wantedMin - cMin) / parentScale;
    if (move == 0.0f) return;
    content->anchoredPosition[axis] += move;
    if (notify) m_onValueChanged.Raise(NormalizedPosition());
}

Vector2 ScrollRect::NormalizedPosition() const { return {AxisPosition(0), AxisPosition(1)}; }
float ScrollRect::HorizontalNormalizedPosition() const { return AxisPosition(0); }
float ScrollRect::VerticalNormalizedPosition() const { return AxisPosition(1); }
void ScrollRect::SetHorizontalNormalizedPosition(float value) { SetAxisPosition(0, value, true); }
void ScrollRect::SetVerticalNormalizedPosition(float value) { SetAxisPosition(1, value, true); }

void ScrollRect::SetNormalizedPosition(Vector2 value) {
    // The axes are set one after the other and each raises its own event, so a listener may be
    // called twice and sees the old vertical position the first time.
    SetAxisPosition(0, value.x, true);
    SetAxisPosition(1, value.y, true);
}

void ScrollRect::OnBeginDrag(const PointerEventData& data) {
    if (!content) return;
    m_dragging = true;
    // From the press, so the content follows the finger exactly.
    m_pointerStart = data.pressPosition;
    // Each drag step is measured from this starting position and not from the step before, so
    // rounding errors do not add up.
    m_contentStart = NormalizedPosition();
    m_velocity = Vector2::Zero();
}

void ScrollRect::OnDrag(const PointerEventData& data) {
    if (!m_dragging || !content) return;
    Rect cr, vr;
    if (!Bounds(cr, vr)) return;
    const Ref<ScrollRect> self(this);
    const Vector2 before = NormalizedPosition();
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal : vertical)) continue;
        const float hidden = axis == 0 ? cr.width - vr.width : cr.height - vr.height;
        if (hidden <= 0.0f) continue;
        // Dragging the content up by d pixels moves the view towards its bottom.
        const float moved = data.position[axis] - m_pointerStart[axis];
        // With 300 pixels hidden and a start of 0.3, a pointer moved 60 to the right gives 0.3 -
        // 0.2 = 0.1.
        const float target = std::clamp(m_contentStart[axis] - moved / hidden, 0.0f, 1.0f);
        // Set without notifying, so that a diagonal drag raises one event below with both axes up
        // to date.
        SetAxisPosition(axis, target, false);
    }
    if (!self) return;
    const Vector2 after = NormalizedPosition();
    const double dt = World::Current().UnscaledDelta();
    // A frame with no elapsed time keeps the previous velocity instead of dividing by zero.
    if (dt > 0.0) m_velocity = data.delta / static_cast<float>(dt);
    if (after.x != before.x || after.y != before.y) m_onValueChanged.Raise(after);
}

void ScrollRect::OnEndDrag(const PointerEventData&) { m_dragging = false; }

}  // namespace engine
