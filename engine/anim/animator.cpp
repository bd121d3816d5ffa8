/*
 * Runs animators as one state machine per layer, driven once a frame by a phase hook of the world.
 * Play and cross-fade calls only queue requests; the next phase applies them, moves the clip
 * times, gathers crossed events and exit hooks as calls, and then looks for a transition. The pose
 * function follows, and the gathered calls are sent last, so handlers meet an animator that is
 * done with its frame. A controller is validated when it is set, and the inner steps rely on that
 * when they index states and parameters.
 */
#include "engine/anim/animator.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/anim/anim_system.hpp"
#include "engine/anim/legacy_animation.hpp"

namespace engine {
namespace {

const char* TypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

// Minus infinity as a requested time means that no time was asked for. Apply then lets a matching
// playback go on, or starts a new one at 0.
bool IsKeepTime(float t) { return std::isinf(t) && t < 0.0f; }

}  // namespace

// ---- AnimatorSystem -----------------------------------------------------------

AnimatorSystem::AnimatorSystem() {
    m_hook = World::Current().AddPhaseHook(FramePhase::Animators, [this] { RunPhase(); });
}

AnimatorSystem::~AnimatorSystem() {
    // At teardown there may be no current world left, and then there is no hook to take back.
    if (World* w = World::CurrentOrNull()) w->RemovePhaseHook(m_hook);
}

void AnimatorSystem::RunPhase() {
    // Counted up before any animator runs, because requests carry this number. A request stamped 4
    // is due in the phase that raises the count to 5; one made by a handler during that phase is
    // stamped 5 and waits for the next.
    ++m_phases;
    World& world = World::Current();
    // A snapshot: animators made by a handler during this phase start next frame.
    const std::vector<Ref<Animator>> list = animators;
    for (const Ref<Animator>& ref : list) {
        Animator* a = ref.Get();
        // A switched-off animator is skipped whole: its time stands still and its requests stay
        // queued until it runs again.
        if (!a || a->IsPendingDestroy() || !a->IsActiveAndEnabled()) continue;
        double clock =
            a->m_updateMode == AnimatorUpdateMode::UnscaledTime ? world.UnscaledDelta() : world.ScaledDelta();
        std::vector<Animator::Call> calls;
        a->Advance(clock, m_phases, calls);
        if (a->m_pose) {
            auto pose = a->m_pose;  // the pose function may replace itself
            pose(*a);
        }
        // Takes the reference and not `a`, since the pose function may have destroyed the
        // animator.
        Dispatch(ref, calls);
    }
    // Copied after the animators' handlers have run, so a legacy player they registered still
    // advances in this phase.
    const std::vector<Ref<LegacyAnimation>> players = legacy;
    for (const Ref<LegacyAnimation>& ref : players) {
        LegacyAnimation* p = ref.Get();
        if (!p || p->IsPendingDestroy() || !p->IsActiveAndEnabled()) continue;
        p->Advance(world.ScaledDelta());
    }
    // Dead entries are swept once, after both loops; destroyed animators need no removal of their
    // own.
    std::erase_if(animators, [](const Ref<Animator>& r) { return !r; });
    std::erase_if(legacy, [](const Ref<LegacyAnimation>& r) { return !r; });
}

void AnimatorSystem::Dispatch(const Ref<Animator>& ref, const std::vector<Animator::Call>& calls) {
    // The calls were collected before the first one runs; a handler may
    // destroy or switch off the animator, which ends the rest.
    for (const Animator::Call& call : calls) {
        Animator* a = ref.Get();
        if (!a || a->IsPendingDestroy() || !a->IsActiveAndEnabled()) return;
        // A copy, so a handler that installs another sink does not destroy the function that is
        // running.
        AnimationEventSink send = sink ? sink : AnimationEventSink(&SendAnimationMessage);
        bool taken = send(a->gameObject(), call.handler, call.arg);
        if (taken) continue;
        // Looked up again because the handlers just called may have destroyed the animator.
        if (Animator* still = ref.Get()) {
            still->LogOnce(LogLevel::Warning, "receiver:" + call.handler,
                           still->Where() + ": no component takes '" + call.handler + "'");
        }
    }
}

// Applies to the current world only. An empty sink brings back the messages by handler name.
void SetAnimationEventSink(AnimationEventSink sink) { AnimatorSystem::Get().sink = std::move(sink); }

// ---- Animator: controller -------------------------------------------------------

Animator::Animator(const Animator& other)
    : Cloneable<Animator>(other),
      m_controller(other.m_controller),
      m_speed(other.m_speed),
      m_updateMode(other.m_updateMode),
      m_cullingMode(other.m_cullingMode) {
    // The copy shares the controller and settings but starts afresh: default states, default
    // parameter values and the controller's layer weights. Queued requests and running blends stay
    // with the original.
    ResetLayers();
}

// Registration order is also the order in which animators advance within a phase.
void Animator::Awake() { AnimatorSystem::Get().animators.emplace_back(this); }

std::string Animator::Where() const { return "animator on '" + gameObject().Name() + "'"; }

void Animator::LogOnce(LogLevel level, const std::string& key, const std::string& text) const {
    // Only the first insert of a key succeeds, so a mistake repeated every frame gives one line.
    // The keys are forgotten when the controller changes.
    if (m_logged.insert(key).second) Log::Write(level, text);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // Setting the same controller again changes nothing, so the playing states are not restarted.
    if (controller == m_controller) return;
    std::string problem;
    if (controller && !ValidateAnimatorController(*controller, &problem)) {
        Log::Error(Where() + ": controller '" + controller->name + "' refused: " + problem);
        // A refused controller leaves the animator with none; the earlier one is not kept.
        controller = nullptr;
    }
    m_controller = std::move(controller);
    // Requests hold layer and state indexes of the old controller, which mean nothing in the new
    // one.
    m_requests.clear();
    m_logged.clear();
    ResetLayers();
}

// When nothing can be read, the null is still passed on, so the animator loses the controller it
// had.
bool Animator::SetControllerFromJson(std::string_view json, std::string_view source) {
    auto controller = ReadAnimatorController(json, source);
    SetController(controller);
    return controller != nullptr;
}

bool Animator::SetControllerFromResource(std::string_view path) {
    auto controller = LoadAnimatorController(path);
    SetController(controller);
    return controller != nullptr;
}

// Rebuilds both lists in the controller's own order, so one index serves the definition and its
// run-time value. Everything set at run time is lost, layer weights included.
void Animator::ResetLayers() {
    m_layers.clear();
    m_parameters.clear();
    if (!m_controller) return;
    for (size_t i = 0; i < m_controller->layers.size(); ++i) {
        LayerState layer;
        layer.weight = m_controller->layers[i].weight;
        layer.current.state = m_controller->DefaultStateIndex(static_cast<int>(i));
        m_layers.push_back(layer);
    }
    for (const AnimatorParameter& p : m_controller->parameters) {
        ParameterValue v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        // A trigger starts unset whatever its default says; only a bool takes its default.
        v.b = p.type == AnimatorParameterType::Bool && p.defaultBool;
        m_parameters.push_back(v);
    }
}

// ---- Animator: requests -----------------------------------------------------------

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    Enqueue(RequestKind::Play, stateName, layer, 0.0f, normalizedTime);
}

// The duration is a share of the current state's length, and the start time is a share of the
// target's.
void Animator::CrossFade(std::string_view stateName, float normalizedDuration, int layer, float normalizedTime) {
    Enqueue(RequestKind::CrossFadeNormalized, stateName, layer, normalizedDuration, normalizedTime);
}

// Here both the duration and the start time are in seconds.
void Animator::CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer, float fixedTime) {
    Enqueue(RequestKind::CrossFadeFixed, stateName, layer, seconds, fixedTime);
}

// Names are turned into indexes at once, so a wrong name is reported at the call and the queue
// holds only states that exist. Nothing visible changes until the next phase.
void Animator::Enqueue(RequestKind kind, std::string_view stateName, int layer, float duration, float time) {
    const std::string name(stateName);
    if (!m_controller) {
        LogOnce(LogLevel::Error, "state:" + name, Where() + " has no controller; cannot play '" + name + "'");
        return;
    }
    if (layer < -1 || layer >= LayerCount()) {
        LogOnce(LogLevel::Error, "layer:" + std::to_string(layer),
                Where() + ": no layer " + std::to_string(layer) + "; cannot play '" + name + "'");
        return;
    }
    int target = layer;
    int state = -1;
    if (layer == -1) {
        // Layer -1 searches from layer 0 upwards, and the first layer that has the state takes the
        // request.
        for (int i = 0; i < LayerCount() && state < 0; ++i) {
            state = m_controller->StateIndex(i, name);
            target = i;
        }
    } else {
        state = m_controller->StateIndex(layer, name);
    }
    if (state < 0) {
        std::string on = layer >= 0 ? " on layer " + std::to_string(layer) : "";
        LogOnce(LogLevel::Error, "state:" + std::to_string(layer) + ":" + name,
                Where() + ": no state '" + name + "'" + on + "; it stays in its state");
        return;
    }
    // An unusable duration becomes 0, which makes the change immediate.
    if (!std::isfinite(duration) || duration < 0.0f) duration = 0.0f;
    // NaN and plus infinity start at 0. Minus infinity must pass, as it carries the meaning "no
    // time given".
    if (std::isnan(time) || (std::isinf(time) && time > 0.0f)) time = 0.0f;
    m_requests.push_back({kind, target, state, duration, time, AnimatorSystem::Get().Serial()});
}

// ---- Animator: advancing ---------------------------------------------------------------

const AnimatorState* Animator::StateDef(int layer, int state) const {
    if (!m_controller || state < 0) return nullptr;
    return &m_controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
}

double Animator::ReportedTime(int layer, const Playback& p) const {
    const AnimatorState* s = StateDef(layer, p.state);
    // A state without length counts as played through from the start, so a transition with exit
    // time 0.9 can leave it even if its own time is still 0.
    if (s && s->length <= 0.0f) return std::max(p.time, 1.0);
    return p.time;
}

// The order matters: requests first, then playback and blend, transitions last. A state entered by
// a request is also advanced in the same phase, so its first events are sent in that frame.
void Animator::Advance(double clockDelta, uint64_t serial, std::vector<Call>& calls) {
    if (!m_controller) return;
    // The last due request of each layer wins; requests made since this phase began wait.
    std::vector<std::optional<Request>> due(m_layers.size());
    std::vector<Request> waiting;
    for (const Request& r : m_requests) {
        if (r.serial < serial) {
            // Overwriting is what makes the last request of a layer win; the earlier ones vanish
            // without events or hooks.
            due[static_cast<size_t>(r.layer)] = r;
        } else {
            waiting.push_back(r);
        }
    }
    m_requests = std::move(waiting);

    // At speed 0 the times stand still, but requests are still applied and transitions still
    // tested.
    const double dt = clockDelta * static_cast<double>(m_speed);
    for (int i = 0; i < LayerCount(); ++i) {
        LayerState& layer = m_layers[static_cast<size_t>(i)];
        // A state that becomes current in this phase stays current until the
        // next one, so a query can always see it (a zero-length state would
        // otherwise be gone before anyone looked).
        bool entered = due[static_cast<size_t>(i)] && Apply(*due[static_cast<size_t>(i)], calls);
        // A layer without a current state has nothing to play and no transitions to test.
        if (layer.current.state < 0) continue;
        AdvancePlayback(i, layer.current, dt, calls);
        if (layer.next.state >= 0) {
            AdvancePlayback(i, layer.next, dt, calls);
            // The blend runs on the animator's speed too. With a 0.25 s blend and steps of 0.1 s
            // it ends on the third step, at about 0.3. The target has been advancing all along and
            // keeps its time when it becomes current.
            layer.blendElapsed += dt;
            if (layer.blendElapsed >= layer.blendDuration) {
                SwitchTo(i, layer.next, calls);
                entered = true;
            }
        }
        // Transitions wait while a blend runs, and for one phase after a state has become current.
        if (layer.next.state < 0 && !entered) TryTransitions(i, calls);
    }
}

// Returns true only when a state became current at once. Starting or continuing a blend gives
// false.
bool Animator::Apply(const Request& r, std::vector<Call>& calls) {
    LayerState& layer = m_layers[static_cast<size_t>(r.layer)];
    const bool blending = layer.next.state >= 0;
    const bool keep = IsKeepTime(r.time);
    if (keep && r.state == layer.current.state) {
        // Already playing: it goes on from its own time, with no transition.
        layer.next = Playback{};
        return false;
    }
    // The blend's target was asked for again without a time, so its playback is not restarted.
    if (keep && blending && r.state == layer.next.state) {
        // A blend already heading there goes on; a play jumps to the target as it is.
        if (r.kind != RequestKind::Play) return false;
        SwitchTo(r.layer, layer.next, calls);
        return true;
    }
    const AnimatorState* target = StateDef(r.layer, r.state);
    double start = 0.0;
    if (!keep) {
        if (r.kind == RequestKind::CrossFadeFixed) {
            // Seconds become a share of the target's length: 0.5 s into a 2 s state is 0.25. A
            // target without length starts at 0.
            start = target->length > 0.0f ? static_cast<double>(r.time) / target->length : 0.0;
        } else {
            start = r.time;
        }
    }
    // The last field marks the playback as fresh, so an event exactly at the start time is sent on
    // its first advance.
    Playback playback{r.state, start, true};
    double seconds = 0.0;
    if (r.kind == RequestKind::CrossFadeFixed) {
        seconds = r.duration;
    } else if (r.kind == RequestKind::CrossFadeNormalized) {
        const AnimatorState* source = StateDef(r.layer, layer.current.state);
        // The share is measured on the state being left: 0.25 of a 2 s state is a blend of 0.5 s.
        // A source without length gives 0, an immediate switch.
        seconds = source ? static_cast<double>(r.duration) * source->length : 0.0;
    }
    // With no time to blend over, or nothing to blend from, the target becomes current now.
    if (seconds <= 0.0 || layer.current.state < 0) {
        SwitchTo(r.layer, playback, calls);
        return true;
    }
    // A new blend replaces a running one; the source stays current.
    layer.next = playback;
    layer.blendElapsed = 0.0;
    layer.blendDuration = seconds;
    return false;
}

// The playback comes by value because callers pass `layer.next`, which is cleared here. Exit hooks
// are queued at this point, so when a blend ends they follow the events both states crossed in
// that step.
void Animator::SwitchTo(int index, Playback playback, std::vector<Call>& calls) {
    LayerState& layer = m_layers[static_cast<size_t>(index)];
    const int old = layer.current.state;
    layer.current = playback;
    layer.next = Playback{};
    layer.blendElapsed = 0.0;
    layer.blendDuration = 0.0;
    // Restarting the same state does not leave it.
    if (old >= 0 && old != playback.state) Left(index, old, calls);
}

void Animator::Left(int layer, int state, std::vector<Call>& calls) const {
    // The empty argument makes the default sink send the hook's message without one.
    for (const std::string& hook : StateDef(layer, state)->exitHooks) calls.push_back({hook, {}});
}

void Animator::AdvancePlayback(int layer, Playback& p, double dt, std::vector<Call>& calls) const {
    const AnimatorState* s = StateDef(layer, p.state);
    // No step, or one that is not a number, changes nothing. The playback stays fresh, so an event
    // at its start is not lost while time stands still.
    if (!(dt > 0.0) && !(dt < 0.0)) return;
    if (s->length <= 0.0f) {
        // Nothing to play through: the whole clip is crossed on the first advance.
        if (p.fresh && dt > 0.0) {
            std::vector<size_t> order(s->events.size());
            for (size_t i = 0; i < order.size(); ++i) order[i] = i;
            // Events go out by time, and those with equal times keep the order of the list.
            std::stable_sort(order.begin(), order.end(),
                             [s](size_t a, size_t b) { return s->events[a].time < s->events[b].time; });
            for (size_t i : order) calls.push_back({s->events[i].handler, s->events[i].arg});
            p.time = std::max(p.time, 1.0);
        }
        p.fresh = false;
        return;
    }
    const double from = p.time;
    // Time is counted in plays, not seconds: a step of 0.1 s at state speed 2 on a 0.5 s clip adds
    // 0.4. It is not wrapped, so a looping state in its third play is between 2 and 3.
    const double to = from + dt * static_cast<double>(s->speed) / static_cast<double>(s->length);
    const bool fresh = p.fresh;
    p.time = to;
    p.fresh = false;
    // Standing still or going backwards crosses no events.
    if (!(to > from)) return;
    // Every crossing in (from, to], and `from` itself on the state's first
    // advance; a looping state crosses each event once per play.
    auto crossed = [&](double at) { return at <= to && (at > from || (fresh && at == from)); };
    std::vector<std::pair<double, size_t>> hits;
    for (size_t i = 0; i < s->events.size(); ++i) {
        const double t = s->events[i].time;
        if (!s->loop) {
            if (crossed(t)) hits.emplace_back(t, i);
            continue;
        }
        // `k` is the number of whole plays before a crossing, starting with the first that can
        // reach `from`. Going from 1.9 to 2.3, an event at 0.1 gives k = ceil(1.8) = 2 and a hit
        // at 2.1; one at 0.95 gives k = 1 and a hit at 1.95. The lower limit of 0 keeps a negative
        // start time from sending events of plays before the first.
        for (double k = std::max(0.0, std::ceil(from - t)); t + k <= to; k += 1.0) {
            if (crossed(t + k)) hits.emplace_back(t + k, i);
        }
    }
    // Hits were gathered event by event, so they are put in time order: 1.95 comes before 2.1
    // whichever event is listed first.
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [at, i] : hits) calls.push_back({s->events[i].handler, s->events[i].arg});
}

// All conditions must hold, and a transition without conditions passes. The parameter index is
// used unchecked, relying on the validation in SetController.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const int pi = m_controller->ParameterIndex(c.parameter);
        const ParameterValue& v = m_parameters[static_cast<size_t>(pi)];
        const bool isInt = m_controller->parameters[static_cast<size_t>(pi)].type == AnimatorParameterType::Int;
        // Int parameters are compared as floats, since the threshold is one. Triggers use the same
        // flag as bools, so If and IfNot serve both.
        const float number = isInt ? static_cast<float>(v.i) : v.f;
        bool holds = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: holds = v.b; break;
            case AnimatorConditionMode::IfNot: holds = !v.b; break;
            case AnimatorConditionMode::Greater: holds = number > c.threshold; break;
            case AnimatorConditionMode::Less: holds = number < c.threshold; break;
            case AnimatorConditionMode::Equals: holds = number == c.threshold; break;
            case AnimatorConditionMode::NotEqual: holds = number != c.threshold; break;
        }
        if (!holds) return false;
    }
    return true;
}

// Called only for the transition that is taken, so a trigger stays set while other conditions hold
// its transition back.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions) {
        const int pi = m_controller->ParameterIndex(c.parameter);
        if (m_controller->parameters[static_cast<size_t>(pi)].type == AnimatorParameterType::Trigger) {
            m_parameters[static_cast<size_t>(pi)].b = false;
        }
    }
}

// Tests the current state's transitions in list order and takes the first that passes, so earlier
// entries have priority.
void Animator::TryTransitions(int index, std::vector<Call>& calls) {
    LayerState& layer = m_layers[static_cast<size_t>(index)];
    const AnimatorState* s = StateDef(index, layer.current.state);
    const double time = ReportedTime(index, layer.current);
    for (const AnimatorTransition& t : s->transitions) {
        // The time is not wrapped: with exit time 0.9, a looping state passes at 0.9 and stays
        // past it in later plays.
        if (t.hasExitTime && time < static_cast<double>(t.exitTime)) continue;
        if (!ConditionsHold(t)) continue;
        ConsumeTriggers(t);
        Playback target{m_controller->StateIndex(index, t.destination), t.offset, true};
        // Either plain seconds or a share of the length of the state being left.
        const double seconds = t.fixedDuration ? t.duration : static_cast<double>(t.duration) * s->length;
        if (seconds <= 0.0) {
            SwitchTo(index, target, calls);
        } else {
            layer.next = target;
            layer.blendElapsed = 0.0;
            layer.blendDuration = seconds;
        }
        return;  // one transition per layer and frame
    }
}

// ---- Animator: queries -----------------------------------------------------------

bool Animator::CheckLayer(int layer, const char* what) const {
    if (layer >= 0 && layer < LayerCount()) return true;
    // The query's name is part of the key, so each kind of query reports a missing layer once.
    LogOnce(LogLevel::Error, std::string("layer:") + what + ":" + std::to_string(layer),
            Where() + ": " + what + " on layer " + std::to_string(layer) + ", which does not exist");
    return false;
}

AnimatorStateInfo Animator::Info(int layer, const Playback& p) const {
    AnimatorStateInfo info;
    const AnimatorState* s = StateDef(layer, p.state);
    // Without a state the info stays at its defaults; this is what a query for the next state gets
    // outside a blend.
    if (!s) return info;
    info.m_name = s->name;
    info.m_hash = AnimatorStringToHash(s->name);
    info.m_normalizedTime = static_cast<float>(ReportedTime(layer, p));
    info.m_length = s->length;
    info.m_loop = s->loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    if (!CheckLayer(layer, "GetCurrentStateInfo")) return {};
    return Info(layer, m_layers[static_cast<size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextStateInfo(int layer) const {
    if (!CheckLayer(layer, "GetNextStateInfo")) return {};
    return Info(layer, m_layers[static_cast<size_t>(layer)].next);
}

bool Animator::IsInTransition(int layer) const {
    if (!CheckLayer(layer, "IsInTransition")) return false;
    // A valid next state is the only mark of a running blend.
    return m_layers[static_cast<size_t>(layer)].next.state >= 0;
}

// ---- Animator: parameters ------------------------------------------------------------

const Animator::ParameterValue* Animator::Parameter(std::string_view name,
                                                    std::initializer_list<AnimatorParameterType> allowed,
                                                    const char* what) const {
    // The key joins the accessor and the parameter name, so a wrong SetFloat does not silence a
    // later GetFloat on the same name.
    const std::string key = std::string("param:") + what + ":" + std::string(name);
    if (!m_controller) {
        LogOnce(LogLevel::Warning, key,
                Where() + " has no controller; " + what + "('" + std::string(name) + "') ignored");
        return nullptr;
    }
    const int i = m_controller->ParameterIndex(name);
    if (i < 0) {
        LogOnce(LogLevel::Warning, key, Where() + ": no parameter '" + std::string(name) + "'");
        return nullptr;
    }
    const AnimatorParameterType type = m_controller->parameters[static_cast<size_t>(i)].type;
    // Types are not converted: SetFloat on an int parameter is refused with a warning.
    if (std::find(allowed.begin(), allowed.end(), type) == allowed.end()) {
        LogOnce(LogLevel::Warning, key,
                Where() + ": " + what + " on '" + std::string(name) + "', which is of type " + TypeName(type));
        return nullptr;
    }
    // The pointer goes stale when ResetLayers rebuilds the list, so callers use it at once and do
    // not keep it.
    return &m_parameters[static_cast<size_t>(i)];
}

Animator::ParameterValue* Animator::Parameter(std::string_view name,
                                              std::initializer_list<AnimatorParameterType> allowed, const char* what) {
    // Casting const away is allowed here because this overload runs on a non-const animator, whose
    // parameters are not const.
    return const_cast<ParameterValue*>(std::as_const(*this).Parameter(name, allowed, what));
}

void Animator::SetFloat(std::string_view name, float value) {
    if (ParameterValue* p = Parameter(name, {AnimatorParameterType::Float}, "SetFloat")) p->f = value;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (ParameterValue* p = Parameter(name, {AnimatorParameterType::Int}, "SetInteger")) p->i = value;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (ParameterValue* p = Parameter(name, {AnimatorParameterType::Bool}, "SetBool")) p->b = value;
}

void Animator::SetTrigger(std::string_view name) {
    // Stays set until a transition that names it is taken or ResetTrigger clears it; it does not
    // lapse at the end of the frame.
    if (ParameterValue* p = Parameter(name, {AnimatorParameterType::Trigger}, "SetTrigger")) p->b = true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (ParameterValue* p = Parameter(name, {AnimatorParameterType::Trigger}, "ResetTrigger")) p->b = false;
}

float Animator::GetFloat(std::string_view name) const {
    const ParameterValue* p = Parameter(name, {AnimatorParameterType::Float}, "GetFloat");
    // A missing or mistyped parameter reads as 0, so the caller cannot tell it from a real 0
    // except by the log.
    return p ? p->f : 0.0f;
}

int Animator::GetInteger(std::string_view name) const {
    const ParameterValue* p = Parameter(name, {AnimatorParameterType::Int}, "GetInteger");
    return p ? p->i : 0;
}

bool Animator::GetBool(std::string_view name) const {
    // Reading a trigger is allowed and does not use it up.
    const ParameterValue* p = Parameter(name, {AnimatorParameterType::Bool, AnimatorParameterType::Trigger}, "GetBool");
    return p && p->b;
}

// ---- Animator: settings ------------------------------------------------------------

void Animator::SetSpeed(float speed) {
    // Speed 0 is valid and pauses playback. A refused value leaves the old speed in force.
    if (!std::isfinite(speed) || speed < 0.0f) {
        Log::Error(Where() + ": speed must be finite and not negative; kept " + std::to_string(m_speed));
        return;
    }
    m_speed = speed;
}

int Animator::LayerIndex(std::string_view layerName) const {
    // Without a controller the answer is -1, which Play and the cross-fades read as "search all
    // layers".
    return m_controller ? m_controller->LayerIndex(layerName) : -1;
}

float Animator::LayerWeight(int layer) const {
    if (!CheckLayer(layer, "LayerWeight")) return 0.0f;
    return m_layers[static_cast<size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (!CheckLayer(layer, "SetLayerWeight")) return;
    if (!std::isfinite(weight)) {
        Log::Error(Where() + ": layer weight must be finite");
        return;
    }
    // The weight is stored without limiting it to 0..1, and lasts until the layers are reset.
    m_layers[static_cast<size_t>(layer)].weight = weight;
}

}  // namespace engine
