// pelmo_dash: the game executable. Builds a world on the chosen back ends and
// runs it. Without a display (or with --headless) it uses the null back ends
// and a fixed frame time, so a run with the same seed prints the same trace.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/pelmo_dash/demo_scene.hpp"
#include "app/pelmo_dash/options.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace {

void PrintTrace(void*, std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

bool DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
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
    // No windowed front end is built yet, so every run is headless.
    if (!options->headless && DisplayAvailable()) {
        std::fprintf(stderr, "pelmo_dash: no windowed front end in this build; running headless\n");
    }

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
                std::snprintf(line, sizeof line, "frame %lld objects %zu time %.3f", static_cast<long long>(world.FrameCount()),
                              world.LiveObjectCount(), world.ScaledTime());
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
