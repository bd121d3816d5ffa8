/*
 * Plays a script against the current world one frame at a time and gathers a text trace. StepFrame
 * first runs the commands due for the coming frame, so their input is queued before World::Step,
 * then copies new audio lines into the trace. Start has to succeed first and does so once per
 * runner; the services a script uses must be registered before it. Script echoes, log lines and
 * audio lines all pass through Append, which stamps the frame number and guards the trace with a
 * mutex.
 */
#include "engine/session/session_runner.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/audio/audio_source.hpp"
#include "engine/backend/backends.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/random/random.hpp"
#include "engine/ui/event_system.hpp"

namespace engine {
namespace {

// Unscaled time sums frame times, so a wait of exactly N frames' worth of
// seconds must not miss by a rounding step.
constexpr double kTimeSlack = 1e-9;

GameObject* ActiveChild(Transform& parent, std::string_view name) {
    for (size_t i = 0; i < parent.ChildCount(); ++i) {
        GameObject& child = parent.GetChild(i)->gameObject();
        if (child.ActiveInHierarchy() && child.Name() == name) return &child;
    }
    return nullptr;
}

// "Canvas/Menu/Start": a root of the loaded scene (then of the kept
// objects) and its children by name, active objects only, first match in
// hierarchy order at each step.
GameObject* FindByPath(std::string_view path) {
    World& world = World::Current();
    size_t slash = path.find('/');
    // Without a slash, find gives npos and substr(0, npos) is the whole path, so a single name
    // looks for a root.
    std::string_view rootName = path.substr(0, slash);
    for (int slot : {world.ActiveSceneSlot(), World::kKeptScene}) {
        for (GameObject* root : world.RootsOf(slot)) {
            if (!root->ActiveInHierarchy() || root->Name() != rootName) continue;
            GameObject* at = root;
            std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
            // "Canvas/Menu/Start" enters with "Menu/Start", steps to Menu, then to Start, and ends
            // with nothing left. A missing step makes `at` null, and the search goes on with the
            // next root of the same name. Within one root the first matching child is final; its
            // namesakes are not tried.
            while (at && !rest.empty()) {
                size_t next = rest.find('/');
                at = ActiveChild(at->transform(), rest.substr(0, next));
                rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
            }
            if (at) return at;
        }
    }
    return nullptr;
}

std::string FormatPoint(Vector2 p) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %.1f", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}

}  // namespace

SessionRunner::SessionRunner() : m_locator([](GameObject& object) { return UiScreenCenter(object); }) {}

SessionRunner::~SessionRunner() {
    // The sink holds a raw pointer to this runner, so it must go before the runner does. The flag
    // keeps a runner that never started from removing a sink it did not install.
    if (m_sinkInstalled) log_config::SetTraceSink(nullptr, nullptr);
}

void SessionRunner::RegisterService(std::string name, ServiceHandler handler) {
    if (name.empty() || !handler) {
        Log::Error("session: a service needs a name and a handler");
        return;
    }
    // A second registration under the same name replaces the handler.
    m_services[std::move(name)] = std::move(handler);
}

bool SessionRunner::HasService(std::string_view name) const { return m_services.find(name) != m_services.end(); }

void SessionRunner::SetScreenLocator(ScreenLocator locator) { m_locator = std::move(locator); }

void SessionRunner::SetTraceOutput(std::function<void(std::string_view)> output) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_output = std::move(output);
}

bool SessionRunner::Start(SessionScript script) {
    if (m_started) {
        Log::Error("session: this runner has already run a session");
        return false;
    }
    // Checks the whole script before changing any state, so all unknown services are reported
    // together and a refused runner can be started again.
    bool ok = true;
    for (const SessionCommand& cmd : script.commands) {
        if (cmd.kind == SessionCommandKind::Service && !HasService(cmd.text)) {
            Log::Error("session script line " + std::to_string(cmd.line) + ": unknown service '" + cmd.text + "'");
            ok = false;
        }
    }
    if (!ok) return false;

    m_script = std::move(script);
    m_started = true;
    World& world = World::Current();
    // The first command without a frame of its own is due on the next frame to run.
    m_cursor = world.FrameCount() + 1;
    // No frame is owed yet, so an empty script finishes on the first StepFrame without stepping
    // the world.
    m_lastFrame = world.FrameCount();
    m_frame = m_cursor;
    // Audio lines logged before the session stay out of its trace.
    m_audioSeen = AudioLog::Lines().size();
    if (m_script.seed) SharedRandom::InitState(*m_script.seed);
    ScriptedInput::Install();
    log_config::SetTraceSink(&SessionRunner::OnLogLine, this);
    m_sinkInstalled = true;
    return true;
}

bool SessionRunner::StepFrame() {
    if (!m_started || m_finished) return false;
    World& world = World::Current();
    const int64_t frame = world.FrameCount() + 1;
    // Record and OnLogLine stamp lines with m_frame, so it has to be set before any command runs.
    m_frame = frame;
    RunDue(frame);
    if (m_finished) return false;
    world.Step();
    ++m_framesRun;
    CollectAudio(frame);
    // The frame that asked to quit has run, so it still counts and returns true; the next call
    // returns false.
    if (world.QuitRequested()) m_finished = true;
    return true;
}

// A negative limit means no limit; the loop then ends only when StepFrame returns false.
int64_t SessionRunner::Run(int64_t maxFrames) {
    int64_t ran = 0;
    while ((maxFrames < 0 || ran < maxFrames) && StepFrame()) ++ran;
    return ran;
}

// Runs commands until one is due later, a seconds wait holds, or the script is done. Commands
// without a frame share the current one: two taps in a row both run at frame 1, while a wait of 3
// frames between them moves the second to frame 4.
void SessionRunner::RunDue(int64_t frame) {
    World& world = World::Current();
    while (true) {
        if (m_resumeTime) {
            if (world.UnscaledTime() + kTimeSlack < *m_resumeTime) return;
            m_resumeTime.reset();
            // Without this the cursor would still point at the frame where the wait began.
            // Commands after the wait count from the frame in which it ended.
            m_cursor = frame;
            // The waited frames up to the previous one have run. If the wait was the last command,
            // this frame is then past m_lastFrame and the session ends before it.
            m_lastFrame = std::max(m_lastFrame, frame - 1);
        }
        if (m_next >= m_script.commands.size()) {
            // The session ends once the frames of the last command (or the
            // last wait) have run.
            if (frame > m_lastFrame) {
                // An open-ended session keeps stepping after its script is done; otherwise this
                // also ends the session.
                m_scriptEnded = true;
                if (!m_openEnded) m_finished = true;
            }
            return;
        }
        const SessionCommand& cmd = m_script.commands[m_next];
        int64_t due = cmd.frame ? *cmd.frame : m_cursor;
        // With the cursor at 8, a command for frame 5 becomes due at 8, so it runs late and is
        // reported below, not dropped.
        if (cmd.frame && *cmd.frame < m_cursor) due = m_cursor;  // passed during a seconds wait
        if (due > frame) return;
        if (cmd.frame && *cmd.frame < frame) {
            ScriptError(
                cmd, "frame " + std::to_string(*cmd.frame) + " had passed; it runs at frame " + std::to_string(frame));
        }
        m_cursor = frame;
        m_lastFrame = frame;
        // Moved on before the command runs, so a finished wait is not executed again on the next
        // pass. `cmd` stays valid because the command list does not change once started.
        ++m_next;
        Execute(cmd, frame);
        if (m_finished) return;
    }
}

void SessionRunner::Execute(const SessionCommand& cmd, int64_t frame) {
    // Waits and checks leave no line, so adding a check changes no trace.
    const bool silent = cmd.kind == SessionCommandKind::WaitFrames || cmd.kind == SessionCommandKind::WaitSeconds ||
                        cmd.kind == SessionCommandKind::Expect || cmd.kind == SessionCommandKind::ExpectNot;
    if (!silent) {
        Record("script line " + std::to_string(cmd.line), cmd.source);
    }
    // Looked up for each command, since the world's input back end can be swapped during a
    // session.
    auto* input = dynamic_cast<ScriptedInput*>(&Backends::Input());
    auto needInput = [&]() {
        if (!input) ScriptError(cmd, "the world's input back end is no longer the scripted one");
        return input != nullptr;
    };
    switch (cmd.kind) {
        case SessionCommandKind::Tap:
            if (needInput()) input->Tap(frame, cmd.from);
            break;
        case SessionCommandKind::TapObject: {
            GameObject* object = FindByPath(cmd.text);
            if (!object) {
                ScriptError(cmd, "no active object at '" + cmd.text + "'");
                break;
            }
            // An empty locator counts as no position, so the command reports an error and taps
            // nothing.
            std::optional<Vector2> point = m_locator ? m_locator(*object) : std::nullopt;
            if (!point) {
                ScriptError(cmd, "'" + cmd.text + "' has no place on the screen");
                break;
            }
            // The resolved point goes into the trace, so a layout change shows up there even when
            // the path still matches.
            Record("script line " + std::to_string(cmd.line), "tap at " + FormatPoint(*point));
            if (needInput()) input->Tap(frame, *point);
            break;
        }
        case SessionCommandKind::Swipe:
            if (needInput()) input->Swipe(frame, cmd.from, cmd.to, cmd.frames);
            break;
        case SessionCommandKind::Key:
            if (!needInput()) break;
            // Press is down in this frame and up in the next, so the world steps once with the key
            // held. Up only releases; the remaining action only puts the key down and leaves it
            // there.
            if (cmd.keyAction != KeyAction::Up) input->Key(frame, cmd.key, true);
            if (cmd.keyAction == KeyAction::Press) input->Key(frame + 1, cmd.key, false);
            if (cmd.keyAction == KeyAction::Up) input->Key(frame, cmd.key, false);
            break;
        case SessionCommandKind::Text:
            if (needInput()) input->Text(frame, cmd.text);
            break;
        case SessionCommandKind::WaitFrames:
            m_cursor = frame + cmd.frames;
            // A wait of 3 at frame 1 puts the cursor at 4 and the last frame at 3, so a trailing
            // wait still runs frames 1 to 3 before the session ends.
            m_lastFrame = std::max(m_lastFrame, m_cursor - 1);
            break;
        // RunDue holds all later commands until the world's unscaled time reaches this point.
        case SessionCommandKind::WaitSeconds: m_resumeTime = World::Current().UnscaledTime() + cmd.seconds; break;
        case SessionCommandKind::Service: {
            auto found = m_services.find(cmd.text);
            if (found == m_services.end()) {
                ScriptError(cmd, "unknown service '" + cmd.text + "'");
                break;
            }
            ServiceCall call{cmd.text, cmd.args, cmd.line, frame};
            // A handler returns false to refuse; that counts as a script error, and the session
            // goes on.
            if (!found->second(call)) ScriptError(cmd, "service '" + cmd.text + "' refused the call");
            break;
        }
        case SessionCommandKind::Expect:
            // Only lines recorded up to now count. Commands run before the frame's step, so what
            // this frame's step logs can be checked from the next frame on.
            if (!TraceHolds(cmd.text)) ScriptError(cmd, "no trace line so far holds '" + cmd.text + "'");
            break;
        case SessionCommandKind::ExpectNot:
            if (TraceHolds(cmd.text)) ScriptError(cmd, "a trace line so far holds '" + cmd.text + "'");
            break;
        case SessionCommandKind::Quit:
            m_finished = true;  // frame F itself does not run
            break;
    }
}

void SessionRunner::ScriptError(const SessionCommand& cmd, const std::string& what) {
    ++m_errors;
    Log::Error("session script line " + std::to_string(cmd.line) + ": " + what);
}

void SessionRunner::CollectAudio(int64_t frame) {
    const std::vector<std::string>& lines = AudioLog::Lines();
    // A log shorter than what was read has been restarted, so reading begins again at its first
    // line.
    if (lines.size() < m_audioSeen) m_audioSeen = 0;  // someone cleared the log
    for (; m_audioSeen < lines.size(); ++m_audioSeen) Append(frame, "audio: " + lines[m_audioSeen]);
}

void SessionRunner::Record(std::string_view source, std::string_view text) {
    std::string line(source);
    line += ": ";
    line.append(text);
    Append(m_frame, line);
}

// Static because the sink takes a plain function and a pointer; `self` is the runner that Start
// passed in.
void SessionRunner::OnLogLine(void* self, std::string_view line) {
    auto* runner = static_cast<SessionRunner*>(self);
    runner->Append(runner->m_frame, line);
}

void SessionRunner::Append(int64_t frame, std::string_view line) {
    std::string entry = std::to_string(frame);
    entry += ' ';
    entry.append(line);
    std::lock_guard<std::mutex> guard(m_lock);
    // Called with the lock held, so the output must not log through this sink or call Trace,
    // TraceText or SetTraceOutput, which would take the same mutex again. It runs before the move
    // below empties `entry`.
    if (m_output) m_output(entry);
    m_trace.push_back(std::move(entry));
}

// Matches any part of an entry, including the leading frame number and the source prefix.
bool SessionRunner::TraceHolds(std::string_view text) const {
    std::lock_guard<std::mutex> guard(m_lock);
    return std::any_of(m_trace.begin(), m_trace.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// Returns a copy made under the lock, so the caller can read it while new lines are added.
std::vector<std::string> SessionRunner::Trace() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_trace;
}

std::string SessionRunner::TraceText() const {
    std::lock_guard<std::mutex> guard(m_lock);
    std::string out;
    for (const std::string& line : m_trace) {
        out += line;
        out += '\n';
    }
    return out;
}

}  // namespace engine
