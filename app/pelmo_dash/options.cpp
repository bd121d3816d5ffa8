/*
 * Turns the command-line words into an Options value and builds the help text. ParseOptions goes
 * through the words once, left to right; a flag that needs values takes the words right after it,
 * and the first bad word ends the parse with a message in `error`. Rules about flags that exclude
 * each other wait until every word is read, so flags may come in any order. The help takes its
 * service lists from the tables in the header, so an entry added there shows up without a change
 * here.
 */
#include "app/pelmo_dash/options.hpp"

#include <charconv>
#include <iterator>
#include <string>

namespace app {
namespace {

// True only when the whole text is one number that fits T. Blanks, a leading plus sign and an
// empty text fail. `out` may be written even on failure: "12x" stores 12 and then fails because
// the parse stopped before the end.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Joins the entries of a half-open range with commas, each name followed by its arguments if it
// has some: "online 0|1, restart, hero test|real".
std::string ServiceList(const ServiceUsage* first, const ServiceUsage* last) {
    std::string list;
    for (const ServiceUsage* at = first; at != last; ++at) {
        if (!list.empty()) list += ", ";
        list += at->name;
        if (!at->args.empty()) list += " " + std::string(at->args);
    }
    return list;
}

}  // namespace

const char* UsageText() {
    // Built on the first call and kept until the program ends, so the returned pointer stays valid
    // for callers.
    static const std::string text =
        "usage: pelmo_dash [--headless] [--frames N] [--seed N] [--script FILE] [--save-dir DIR | --demo]\n"
        "                  [--autoplay] [--screenshot FRAME FILE] [--trace] [--help]\n"
        "Boots the game: the permission gate, the logos, the loading steps with every table of the\n"
        "content folder, then the lobby. Without --trace a run ends with a short summary.\n"
        "  --headless   run without a window (the default when no display is available)\n"
        "  --frames N   run N frames at a fixed frame time, then exit (default 300)\n"
        "  --seed N     seed of the shared random generator (default 1)\n"
        "  --script FILE  play a session script (see tools/README.md); the session ends with the\n"
        "               script, or after N frames when --frames is given too; its seed wins over\n"
        "               --seed. Services: " +
        ServiceList(std::begin(kGameServices), std::end(kGameServices)) +
        " (with --demo: " + ServiceList(std::begin(kDemoServices), std::end(kDemoServices)) +
        ")\n"
        "  --autoplay   a built-in player: from the lobby it starts a Normal run on BakeryTown\n"
        "               (after the script's last line, with --script), swipes past what is ahead,\n"
        "               declines the continue offer, prints \"result score=<n>\" when the result\n"
        "               screen opens and ends the session when the lobby is back (or at --frames)\n"
        "  --save-dir DIR  keep the saved state in DIR (preferences in DIR/preferences.json);\n"
        "               by default $XDG_DATA_HOME/pelmo_dash, else ~/.local/share/pelmo_dash\n"
        "  --screenshot FRAME FILE  draw frame FRAME (1 is the first) offscreen and write it to FILE\n"
        "               as PNG, with or without a window; the exit code is 1 when it is not written\n"
        "  --demo       run two small engine demo scenes instead of the game; nothing is saved\n"
        "  --trace      print one line per notable event (scene switches, tables, log lines;\n"
        "               with --script: the session trace, each line led by its frame number)\n"
        "  --help       show this text\n"
        "PELMO_CONTENT_DIR overrides the content folder found at build time.\n";
    return text.c_str();
}

// `args` must not hold the program name, since word 0 is already read as a flag. A flag given
// twice keeps its last value. --help does not end the parse, so a bad word after it still fails.
// On success `error` is left as it was.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next word as the flag's value, whatever it looks like: "--script --trace"
        // names a script "--trace". It moves `i` onto that word, so the loop goes on behind it.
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
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--frames") {
            const std::string* v = value("--frames");
            if (!v) return std::nullopt;
            // "-1" parses and is then refused by the range check; 0 is accepted.
            if (!ParseNumber(*v, o.frames) || o.frames < 0) {
                error = "--frames needs a whole number of at least 0, not '" + *v + "'";
                return std::nullopt;
            }
            // Tells "--frames 300" from the default 300, which matters for the screenshot check
            // below.
            o.framesGiven = true;
        } else if (a == "--script") {
            const std::string* v = value("--script");
            if (!v) return std::nullopt;
            // An empty `script` stands for "no script" in Options, so an empty name is refused
            // rather than read as a missing flag.
            if (v->empty()) {
                error = "--script needs a file name";
                return std::nullopt;
            }
            o.script = *v;
        } else if (a == "--save-dir") {
            const std::string* v = value("--save-dir");
            if (!v) return std::nullopt;
            // Empty would mean the default folder here, so it is refused as well.
            if (v->empty()) {
                error = "--save-dir needs a folder name";
                return std::nullopt;
            }
            o.saveDir = *v;
        } else if (a == "--seed") {
            const std::string* v = value("--seed");
            if (!v) return std::nullopt;
            // The seed is unsigned: 0 is fine, while "-1" and numbers over 64 bits fail to parse.
            if (!ParseNumber(*v, o.seed)) {
                error = "--seed needs a whole number, not '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--screenshot") {
            const std::string* frame = value("--screenshot");
            if (!frame) return std::nullopt;
            // Frame 0 is the value for "no screenshot", so counting starts at 1.
            if (!ParseNumber(*frame, o.screenshotFrame) || o.screenshotFrame < 1) {
                error = "--screenshot needs a frame number of at least 1, not '" + *frame + "'";
                return std::nullopt;
            }
            // `i` already stands on the frame number, so the file name is the word after it: in
            // "--screenshot 5 out.png" `i` points at "5".
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = "--screenshot needs a file name after the frame";
                return std::nullopt;
            }
            o.screenshotFile = args[++i];
        } else {
            error = "unknown argument '" + a + "'";
            return std::nullopt;
        }
    }
    if (o.demo && o.autoplay) {
        error = "--autoplay plays the game; leave out --demo";
        return std::nullopt;
    }
    if (o.demo && o.screenshotFrame > 0) {
        error = "--screenshot draws the game; leave out --demo";
        return std::nullopt;
    }
    // Without a script or the built-in player the run is --frames long, 300 unless given.
    const bool framesEnd = o.framesGiven || (o.script.empty() && !o.autoplay);
    // The check needs a known last frame. "--screenshot 400" alone is refused, because the run
    // ends at 300; with --script and no --frames it passes, because the script decides the length;
    // adding --frames 300 refuses it again.
    if (o.screenshotFrame > 0 && framesEnd && o.screenshotFrame > o.frames) {
        error = "--screenshot frame " + std::to_string(o.screenshotFrame) + " comes after the last frame (--frames " +
                std::to_string(o.frames) + ")";
        return std::nullopt;
    }
    // `saveDir` is non-empty only when the flag was given, so this catches the flag itself.
    if (o.demo && !o.saveDir.empty()) {
        error = "--demo keeps no saved state; leave out --save-dir";
        return std::nullopt;
    }
    return o;
}

}  // namespace app
