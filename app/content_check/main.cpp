// content_check: reads every table of a content folder through its manifest,
// runs the content rules over them and prints one line per breach.
//
//   content_check [CONTENT_DIR]
//
// Exit code 0 when every table meets the rules, 1 when some breach was
// found, 2 for bad usage or a folder whose manifest cannot be read.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/resource/resources.hpp"
#include "game/data/content_rules.hpp"

namespace {

constexpr const char* kUsage =
    "usage: content_check [CONTENT_DIR]\n"
    "  CONTENT_DIR  the folder holding manifest.json (default: the repository's content/)\n";

int Usage(const std::string& problem) {
    std::fprintf(stderr, "content_check: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) return Usage("one content folder at most");
    const std::string dir = argc == 2 ? argv[1] : PELMO_CONTENT_DIR;
    if (dir.empty() || dir[0] == '-') return Usage("unknown option '" + dir + "'");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::path(dir) / "manifest.json", ec)) {
        std::fprintf(stderr, "content_check: content folder '%s' has no manifest.json\n", dir.c_str());
        return 2;
    }

    // The rules speak through the breach lines; the readers' own log lines
    // would only repeat them.
    engine::log_config::SetEcho(false);
    engine::WorldConfig config;
    config.captureLog = false;
    engine::World world(config);
    game::TableTexts texts;
    {
        engine::LogCapture capture;
        engine::Resources::SetContentRoot(dir);
        if (capture.Contains(engine::LogLevel::Error, "")) {
            std::fprintf(stderr, "content_check: the manifest of '%s' cannot be read\n", dir.c_str());
            return 2;
        }
        for (const std::string& path : game::ContentTablePaths()) {
            if (std::shared_ptr<const engine::TextAsset> asset = engine::Resources::LoadText(path)) {
                texts.emplace(path, asset->text);
            }
        }
    }

    const int breaches = game::CheckContent(
        texts, [](const game::ContentBreach& breach) { std::printf("%s\n", breach.Line().c_str()); });
    const size_t tables = game::ContentTablePaths().size();
    if (breaches == 0) {
        std::printf("content check: %zu tables, no breach\n", tables);
    } else {
        std::printf("content check: %zu tables, %d breach%s\n", tables, breaches, breaches == 1 ? "" : "es");
    }
    std::fflush(stdout);
    return breaches == 0 ? 0 : 1;
}
