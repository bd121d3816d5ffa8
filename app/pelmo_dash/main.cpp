// pelmo_dash: the game executable. Boots the game on a save folder (the
// platform's data folder unless --save-dir names one); --demo runs the engine
// demo scenes instead. With a display it opens a window (front_end.hpp);
// without one (or with --headless) it uses the null back ends. Every run
// keeps a fixed frame time, so a run with the same seed prints the same trace.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/pelmo_dash/boot_fakes.hpp"
#include "app/pelmo_dash/data_startup.hpp"
#include "app/pelmo_dash/demo_scene.hpp"
#include "app/pelmo_dash/front_end.hpp"
#include "app/pelmo_dash/options.hpp"
#include "app/pelmo_dash/save_folder.hpp"
#include "engine/core/log.hpp"
#include "engine/core/quit_signal.hpp"
#include "engine/core/world.hpp"
#include "engine/session/session_runner.hpp"
#include "engine/session/session_script.hpp"

namespace {

void PrintTrace(void*, std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

// A scripted session on the demo scenes (--demo --script). The app is the one place that
// picks back ends: the runner installs the scripted input, the rest stay the
// null ones. Exit code 1 when a script line failed while running.
int RunScript(const app::Options& options) {
    auto script = engine::LoadSessionScript(options.script);
    if (!script) {
        std::fprintf(stderr, "pelmo_dash: the script '%s' was refused\n", options.script.c_str());
        return 2;
    }
    int failures = 0;
    int64_t lastFrame = 0;
    {
        engine::WorldConfig config;
        config.frameTime = 1.0 / 60.0;
        config.seed = script->seed.value_or(options.seed);
        config.captureLog = false;
        engine::World world(config);
        engine::SessionRunner runner;
        app::InstallSessionClock(runner);
        // Lets a script mark a point in the trace: "service mark swipe done".
        runner.RegisterService("mark", [&runner](const engine::ServiceCall& call) {
            std::string text;
            for (const std::string& arg : call.args) text += (text.empty() ? "" : " ") + arg;
            runner.Record("service mark", text);
            return true;
        });
        if (options.trace) runner.SetTraceOutput([](std::string_view line) { PrintTrace(nullptr, line); });
        if (!runner.Start(std::move(*script))) {
            std::fprintf(stderr, "pelmo_dash: the script '%s' was refused\n", options.script.c_str());
            return 2;
        }
        // Only now: the lines saying why a script is refused reach stderr even
        // with --trace; from here on the trace has every log line.
        engine::log_config::SetEcho(!options.trace);
        app::BuildDemoScenes();
        runner.Run(options.framesGiven ? options.frames : -1);
        failures = runner.Errors();
        lastFrame = world.FrameCount();
    }
    if (options.trace) PrintTrace(nullptr, "exit after frame " + std::to_string(lastFrame));
    std::fflush(stdout);
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "pelmo_dash: %s\n%s", error.c_str(), app::UsageText());
        return 2;
    }
    if (options->help) {
        std::fputs(app::UsageText(), stdout);
        return 0;
    }
    // Ctrl-C or a kill ends the run through the normal quit, which saves.
    engine::InstallQuitSignalHandlers();
    // A window when a display is there (not for the engine demo, which stays
    // headless); a run without a script or a frame count then goes at the
    // frame rate until the window is closed.
    app::FrontEndChoice choice;
    choice.headless = options->headless;
    choice.paced = options->script.empty() && !options->framesGiven;
    std::unique_ptr<app::FrontEnd> frontEnd;
    if (!options->demo) frontEnd = app::FrontEnd::Open(choice);

    if (!options->demo) {
        engine::log_config::SetEcho(!options->trace);
        // A person at the terminal sees what went wrong, not every table the
        // boot logs; --trace shows every line.
        engine::log_config::SetEchoLevel(engine::LogLevel::Warning);
        app::DataStartupOptions startup;
        if (!options->saveDir.empty()) {
            startup.saveDir = options->saveDir;
        } else if (auto dataDir = app::DefaultSaveDir(error)) {
            startup.saveDir = *dataDir;
        } else {
            std::fprintf(stderr, "pelmo_dash: %s\n", error.c_str());
            return 2;
        }
        const char* content = std::getenv("PELMO_CONTENT_DIR");
        startup.contentDir = (content && *content) ? content : PELMO_CONTENT_DIR;
        startup.script = options->script;
        startup.trace = options->trace;
        startup.seed = options->seed;
        startup.frames = options->frames;
        startup.framesGiven = options->framesGiven;
        startup.autoplay = options->autoplay;
        startup.screenshotFrame = options->screenshotFrame;
        startup.screenshotFile = options->screenshotFile;
        startup.frontEnd = frontEnd.get();
        return app::RunDataStartup(startup);
    }
    if (!options->script.empty()) return RunScript(*options);

    engine::log_config::SetEcho(!options->trace);
    if (options->trace) engine::log_config::SetTraceSink(&PrintTrace, nullptr);

    int exitCode = 0;
    {
        engine::WorldConfig config;
        config.frameTime = 1.0 / 60.0;
        config.seed = options->seed;
        config.captureLog = false;
        engine::World world(config);
        app::BuildDemoScenes();
        for (int i = 0; i < options->frames && !world.QuitRequested(); ++i) {
            world.Step();
            if (options->trace && world.FrameCount() % 30 == 0) {
                char line[128];
                std::snprintf(line, sizeof line, "frame %lld objects %zu time %.3f",
                              static_cast<long long>(world.FrameCount()), world.LiveObjectCount(), world.ScaledTime());
                PrintTrace(nullptr, line);
            }
        }
        if (options->trace) {
            PrintTrace(nullptr, "exit after frame " + std::to_string(world.FrameCount()));
        }
    }
    engine::log_config::SetTraceSink(nullptr, nullptr);
    std::fflush(stdout);
    return exitCode;
}
