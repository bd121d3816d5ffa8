#include "app/pelmo_dash/options.hpp"

#include <charconv>

namespace app {
namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

const char* UsageText() {
    return "usage: pelmo_dash [--headless] [--frames N] [--seed N] [--script FILE] [--save-dir DIR] [--trace] [--help]\n"
           "  --headless   run without a window (the default when no display is available)\n"
           "  --frames N   run N frames at a fixed frame time, then exit (default 300)\n"
           "  --seed N     seed of the shared random generator (default 1)\n"
           "  --script FILE  play a session script (see tools/README.md); the session ends with the\n"
           "               script, or after N frames when --frames is given too; its seed wins over --seed\n"
           "  --save-dir DIR  boot the game (preferences in DIR/preferences.json): the permission gate,\n"
           "               the logos, the loading steps with every table of the content folder, then\n"
           "               the lobby, for --frames N frames or, with --script, the script's session\n"
           "               (services: country CODE, online 0|1, consent ok|refuse, restart);\n"
           "               PELMO_CONTENT_DIR overrides the content folder found at build time\n"
           "  --trace      print one line per notable event (frames, scene switches, log lines;\n"
           "               with --script: the session trace, each line led by its frame number)\n"
           "  --help       show this text\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* flag) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = std::string(flag) + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--trace") {
            o.trace = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--frames") {
            const std::string* v = value("--frames");
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, o.frames) || o.frames < 0) {
                error = "--frames needs a whole number of at least 0, not '" + *v + "'";
                return std::nullopt;
            }
            o.framesGiven = true;
        } else if (a == "--script") {
            const std::string* v = value("--script");
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = "--script needs a file name";
                return std::nullopt;
            }
            o.script = *v;
        } else if (a == "--save-dir") {
            const std::string* v = value("--save-dir");
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = "--save-dir needs a folder name";
                return std::nullopt;
            }
            o.saveDir = *v;
        } else if (a == "--seed") {
            const std::string* v = value("--seed");
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, o.seed)) {
                error = "--seed needs a whole number, not '" + *v + "'";
                return std::nullopt;
            }
        } else {
            error = "unknown argument '" + a + "'";
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace app
