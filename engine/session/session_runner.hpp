#pragma once
// Drives the current world frame by frame from a session script and keeps
// the session's trace.
//
//   engine::SessionRunner runner;
//   runner.RegisterService("ads", [](const engine::ServiceCall& call) { ...; return true; });
//   if (runner.Start(*script)) runner.Run();
//
// Before each frame F (F is World::FrameCount() during that frame) the
// runner carries out the commands due at F: input goes to the world's
// ScriptedInput keyed to frame F, service lines go to their handlers at
// once. Then it steps the world one frame and appends the audio log lines
// that frame wrote.
//
// The trace holds, in the order they happen, every log line and trace line
// written while the session runs, the audio log and the records of service
// handlers (Record), each prefixed by its frame number:
//   "12 log info: button Start clicked"
//   "12 audio: play Click clip=click pitch=1 volume=1"
//   "40 service ads: grant rewarded"
//   "40 script line 9: tap 540 960"
// Lines written before frame F runs carry the number F.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vector.hpp"
#include "engine/session/session_script.hpp"

namespace engine {

class GameObject;

struct ServiceCall {
    std::string_view service;
    const std::vector<std::string>& args;
    int line;       // in the script
    int64_t frame;  // the frame the call is due at
};

// Handles one service line; false means the arguments are wrong, which the
// runner logs with the line number.
using ServiceHandler = std::function<bool(const ServiceCall& call)>;

// Where on the screen a UI object is (its centre); none when it has no
// screen position.
using ScreenLocator = std::function<std::optional<Vector2>(GameObject& object)>;

class SessionRunner {
public:
    SessionRunner();
    ~SessionRunner();
    SessionRunner(const SessionRunner&) = delete;
    SessionRunner& operator=(const SessionRunner&) = delete;

    // A later registration under the same name replaces the handler. The
    // handler must stay callable while this runner lives.
    void RegisterService(std::string name, ServiceHandler handler);
    bool HasService(std::string_view name) const;

    // How "tap-ui" finds the screen point of the object it names; the UI's
    // screen centre (UiScreenCenter) unless replaced.
    void SetScreenLocator(ScreenLocator locator);

    // Receives each trace line as soon as it is made (the app prints them).
    // Called under the runner's lock, possibly from a worker thread that logs.
    void SetTraceOutput(std::function<void(std::string_view line)> output);

    // Takes the script for the current world: checks that every service line
    // names a registered handler (else an error line per unknown one and
    // false), seeds the shared random generator when the script sets a seed,
    // installs a ScriptedInput as the world's input back end and starts
    // collecting the trace. A runner runs one session.
    bool Start(SessionScript script);

    // Runs the commands due at the next frame, then that frame. False once
    // the session has ended (nothing is run then): at "quit" (the frame it
    // is due at does not run), once the frame of the script's last command
    // or the last frame of its last wait has run, or after a frame in which
    // the world asked to quit.
    bool StepFrame();
    // Steps until the session ends, or at most `maxFrames` frames when that
    // is 0 or more. Returns the number of frames run.
    int64_t Run(int64_t maxFrames = -1);

    // A recorded call for the trace at the current frame: "F source: text".
    void Record(std::string_view source, std::string_view text);

    // Open-ended: the script's end does not end the session; it runs on
    // until "quit", a world quit, or the caller stops stepping (a player
    // that drives the input after the script, such as the app's autoplay).
    void SetOpenEnded(bool openEnded) { m_openEnded = openEnded; }
    // The script's last command has run and its last wait is over.
    bool ScriptEnded() const { return m_scriptEnded; }

    bool Started() const { return m_started; }
    bool Finished() const { return m_finished; }
    // Lines of the script that failed while running (an object path that
    // finds nothing, a handler that refused its arguments, an "at" passed,
    // an expect or expect-not that did not hold).
    int Errors() const { return m_errors; }
    int64_t FramesRun() const { return m_framesRun; }
    std::vector<std::string> Trace() const;
    // The trace as one text, one line each, every line ending in '\n'.
    std::string TraceText() const;

private:
    static void OnLogLine(void* self, std::string_view line);
    void Append(int64_t frame, std::string_view line);
    void RunDue(int64_t frame);
    void Execute(const SessionCommand& cmd, int64_t frame);
    void ScriptError(const SessionCommand& cmd, const std::string& what);
    // Whether a trace line so far contains `text`.
    bool TraceHolds(std::string_view text) const;
    void CollectAudio(int64_t frame);

    std::map<std::string, ServiceHandler, std::less<>> m_services;
    ScreenLocator m_locator;

    SessionScript m_script;
    size_t m_next = 0;                   // next command to run
    int64_t m_cursor = 1;                // the frame the script has reached
    int64_t m_lastFrame = 0;             // the last frame the script so far needs run
    std::optional<double> m_resumeTime;  // unscaled time a seconds wait ends at
    bool m_started = false;
    bool m_finished = false;
    bool m_openEnded = false;
    bool m_scriptEnded = false;
    bool m_sinkInstalled = false;
    int m_errors = 0;
    int64_t m_framesRun = 0;
    size_t m_audioSeen = 0;

    mutable std::mutex m_lock;  // the log can reach us from any thread
    std::atomic<int64_t> m_frame{0};
    std::vector<std::string> m_trace;
    std::function<void(std::string_view)> m_output;
};

}  // namespace engine
