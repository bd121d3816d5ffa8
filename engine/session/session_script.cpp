/*
 * Turns the text of a session script into a list of commands, or into error lines and no script.
 * LoadSessionScript reads the file under a size cap and hands its bytes to ParseSessionScript,
 * which cuts them into lines, strips comments and gives what is left of each to ParseLine.
 * ParseLine judges a line by itself, while the order of frames is checked in the calling loop,
 * which carries the earliest reachable frame from line to line. Parsing goes on after a bad line,
 * so one pass reports the bad lines of the whole text.
 */
#include "engine/session/session_script.hpp"

#include <charconv>
#include <cmath>

#include "engine/core/file_read.hpp"
#include "engine/core/log.hpp"
#include "engine/text/encoding.hpp"

namespace engine {
namespace {

// Line ends are no blanks here, since the text is already cut at '\n' before words are looked for.
bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Drops '\r' at the end only, so a script with CRLF line ends parses like one with LF. The result
// is a view into the caller's text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && (IsSpace(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// A '#' at the start of the line or after a blank starts a comment, so a
// text or an object name may still hold a '#' inside a word.
std::string_view StripComment(std::string_view line) {
    // "tap-ui Canvas/Item#2 # second" is cut at the second '#', which follows a blank; the first
    // sits inside a word and stays.
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || IsSpace(line[i - 1]))) return line.substr(0, i);
    }
    return line;
}

// The words are views into `s`, which must outlive them. Text of blanks alone gives no words.
std::vector<std::string_view> Split(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsSpace(s[i])) ++i;
        size_t start = i;
        while (i < s.size() && !IsSpace(s[i])) ++i;
        // Blanks at the end of the text leave `start` at its size; without this test they would
        // add an empty word.
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

// What follows the first `count` words, trimmed.
std::string_view RestAfter(std::string_view s, size_t count) {
    // Unlike joining the words of Split again, this keeps the blanks between the remaining words
    // as written: for "at 5 text a  b" and a count of 3 it gives "a  b" with both blanks.
    size_t i = 0;
    for (size_t w = 0; w < count; ++w) {
        while (i < s.size() && IsSpace(s[i])) ++i;
        while (i < s.size() && !IsSpace(s[i])) ++i;
    }
    return Trim(s.substr(i));
}

// The whole text must be the number: "12x" fails because `ptr` stops at 'x', and a value too large
// for 64 bits fails through `ec`. `out` may already be written when this returns false, so use it
// only after true.
bool ParseInt(std::string_view text, int64_t& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// from_chars also reads "inf" and "nan" as numbers; the isfinite test refuses them, so range
// checks in the callers need not think of NaN.
bool ParseFloat(std::string_view text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool ParsePoint(std::string_view x, std::string_view y, Vector2& out) {
    double fx = 0.0;
    double fy = 0.0;
    if (!ParseFloat(x, fx) || !ParseFloat(y, fy)) return false;
    if (std::fabs(fx) > 1e7 || std::fabs(fy) > 1e7) return false;  // keeps the float conversion exact enough
    out = Vector2(static_cast<float>(fx), static_cast<float>(fy));
    return true;
}

struct KeyName {
    const char* name;
    KeyCode key;
};

// Names longer than one character; single letters and digits are worked out in SessionKeyFromName.
// "back" and "escape" give the same key.
constexpr KeyName kNamedKeys[] = {
    {"back", KeyCode::Escape}, {"escape", KeyCode::Escape},       {"enter", KeyCode::Enter},
    {"space", KeyCode::Space}, {"backspace", KeyCode::Backspace}, {"tab", KeyCode::Tab},
    {"left", KeyCode::Left},   {"right", KeyCode::Right},         {"up", KeyCode::Up},
    {"down", KeyCode::Down},
};

// Parses one non-empty, comment-free line into `cmd` or says what is wrong.
// `isSetting` is set for lines that configure the session instead of adding a command.
bool ParseLine(std::string_view line, SessionCommand& cmd, SessionScript& script, bool& isSetting, std::string& error) {
    // The caller skips empty lines, so there is at least one word and words[0] can be read. When
    // this function returns false `cmd` may be half filled, and the caller drops it.
    std::vector<std::string_view> words = Split(line);
    size_t first = 0;
    if (words[0] == "at") {
        int64_t frame = 0;
        // The word count is tested first, because words[1] does not exist for a bare "at". Whether
        // the frame goes back in time is left to ParseSessionScript, which knows the lines before.
        if (words.size() < 2 || !ParseInt(words[1], frame) || frame < 1 || frame > kMaxSessionFrame) {
            error = "'at' needs a frame number from 1 to " + std::to_string(kMaxSessionFrame);
            return false;
        }
        if (words.size() < 3) {
            error = "'at " + std::string(words[1]) + "' needs a command after it";
            return false;
        }
        cmd.frame = frame;
        first = 2;
    }
    const std::string_view verb = words[first];
    // The verb itself is not counted. "at 40 tap 5 6" has five words and `first` is 2, so argc is
    // 5 - 2 - 1 = 2 and arg(0) is "5".
    const size_t argc = words.size() - first - 1;
    auto arg = [&](size_t i) { return words[first + 1 + i]; };

    if (verb == "tap") {
        if (argc != 2 || !ParsePoint(arg(0), arg(1), cmd.from)) {
            error = "'tap' needs a screen point: tap X Y";
            return false;
        }
        cmd.kind = SessionCommandKind::Tap;
    } else if (verb == "tap-ui") {
        std::string_view path = RestAfter(line, first + 1);
        // Each part between slashes must be non-empty, so "/A", "A/" and "A//B" are refused. The
        // path is the rest of the line rather than one word, so object names may hold blanks.
        bool ok =
            !path.empty() && path.front() != '/' && path.back() != '/' && path.find("//") == std::string_view::npos;
        if (!ok) {
            error = "'tap-ui' needs an object path such as Canvas/Menu/StartButton";
            return false;
        }
        cmd.kind = SessionCommandKind::TapObject;
        cmd.text = std::string(path);
    } else if (verb == "swipe") {
        int64_t frames = 0;
        // argc is tested before the arguments are read, which keeps arg(4) inside the word list.
        // The limit on `frames` also makes the later cast to int lossless.
        bool ok = argc == 5 && ParsePoint(arg(0), arg(1), cmd.from) && ParsePoint(arg(2), arg(3), cmd.to) &&
                  ParseInt(arg(4), frames) && frames >= 1 && frames <= 100000;
        if (!ok) {
            error = "'swipe' needs two points and a frame count from 1 to 100000: swipe X1 Y1 X2 Y2 FRAMES";
            return false;
        }
        cmd.kind = SessionCommandKind::Swipe;
        cmd.frames = static_cast<int>(frames);
    } else if (verb == "key") {
        if (argc < 1 || argc > 2) {
            error = "'key' needs a key name and optionally 'down' or 'up'";
            return false;
        }
        cmd.key = SessionKeyFromName(arg(0));
        // Unknown doubles as the "no such name" answer, so it can never be a key that a script
        // presses.
        if (cmd.key == KeyCode::Unknown) {
            error = "unknown key '" + std::string(arg(0)) + "'";
            return false;
        }
        // With the key name alone keyAction keeps its default, Press.
        if (argc == 2) {
            if (arg(1) == "down") {
                cmd.keyAction = KeyAction::Down;
            } else if (arg(1) == "up") {
                cmd.keyAction = KeyAction::Up;
            } else {
                error = "'key' takes 'down' or 'up' after the key name, not '" + std::string(arg(1)) + "'";
                return false;
            }
        }
        cmd.kind = SessionCommandKind::Key;
    } else if (verb == "text") {
        std::string_view text = RestAfter(line, first + 1);
        if (text.empty()) {
            error = "'text' needs the text to type";
            return false;
        }
        // The script is read as raw bytes, so the encoding is checked before the text is stored;
        // later users of cmd.text then get whole characters.
        if (!IsValidUtf8(text)) {
            error = "'text' is not valid UTF-8";
            return false;
        }
        cmd.kind = SessionCommandKind::Text;
        cmd.text = std::string(text);
    } else if (verb == "wait") {
        if (argc != 2) {
            error = "'wait' needs an amount and a unit: wait N frames, or wait S seconds";
            return false;
        }
        if (arg(1) == "frames" || arg(1) == "frame") {
            int64_t frames = 0;
            // Zero frames is allowed. The upper limit of 1,000,000,000 is below the largest 32-bit
            // int, 2,147,483,647, so the cast below loses nothing.
            if (!ParseInt(arg(0), frames) || frames < 0 || frames > kMaxSessionFrame) {
                error = "'wait' needs a whole number of frames from 0 to " + std::to_string(kMaxSessionFrame);
                return false;
            }
            cmd.kind = SessionCommandKind::WaitFrames;
            cmd.frames = static_cast<int>(frames);
        } else if (arg(1) == "seconds" || arg(1) == "second") {
            double seconds = 0.0;
            if (!ParseFloat(arg(0), seconds) || seconds < 0.0 || seconds > 1e6) {
                error = "'wait' needs a number of seconds from 0 to 1000000";
                return false;
            }
            cmd.kind = SessionCommandKind::WaitSeconds;
            cmd.seconds = seconds;
        } else {
            error = "'wait' counts in 'frames' or 'seconds', not '" + std::string(arg(1)) + "'";
            return false;
        }
    } else if (verb == "expect" || verb == "expect-not") {
        std::string_view text = RestAfter(line, first + 1);
        if (text.empty()) {
            error = "'" + std::string(verb) + "' needs the text a trace line holds";
            return false;
        }
        // The text is searched for in the trace, and its inner blanks count as written.
        if (!IsValidUtf8(text)) {
            error = "'" + std::string(verb) + "' is not valid UTF-8";
            return false;
        }
        cmd.kind = verb == "expect" ? SessionCommandKind::Expect : SessionCommandKind::ExpectNot;
        cmd.text = std::string(text);
    } else if (verb == "service") {
        if (argc < 1) {
            error = "'service' needs a service name";
            return false;
        }
        // Only the presence of a name is checked here, as the parser knows no handlers;
        // SessionRunner::Start compares the names with the registered ones. Arguments are split at
        // blanks, so a single argument cannot hold one.
        cmd.kind = SessionCommandKind::Service;
        cmd.text = std::string(arg(0));
        for (size_t i = 1; i < argc; ++i) cmd.args.emplace_back(arg(i));
    } else if (verb == "quit") {
        if (argc != 0) {
            error = "'quit' takes nothing after it";
            return false;
        }
        cmd.kind = SessionCommandKind::Quit;
    } else if (verb == "seed") {
        int64_t seed = 0;
        // A seed applies to the whole session and has no frame, hence the refusal after "at".
        // Parsing as a signed number limits it to 2^63 - 1, so the cast to uint64_t keeps the
        // value.
        if (first != 0 || argc != 1 || !ParseInt(arg(0), seed) || seed < 0) {
            error = "'seed' needs a whole number of at least 0 and no 'at'";
            return false;
        }
        // A second seed line is an error even when it repeats the same number.
        if (script.seed) {
            error = "the seed is already set";
            return false;
        }
        script.seed = static_cast<uint64_t>(seed);
        // Tells the caller to add no command. `cmd` still has its default kind, Quit, so adding it
        // would end the session at that point.
        isSetting = true;
        return true;
    } else {
        error = "unknown command '" + std::string(verb) + "'";
        return false;
    }
    cmd.source = std::string(Trim(line));
    return true;
}

bool IsWait(SessionCommandKind kind) {
    return kind == SessionCommandKind::WaitFrames || kind == SessionCommandKind::WaitSeconds;
}

bool IsCheck(SessionCommandKind kind) {
    return kind == SessionCommandKind::Expect || kind == SessionCommandKind::ExpectNot;
}

// Checks behind the last wait with nothing but checks (or a quit) after
// them: they make the session run a frame past the wait for themselves, and
// none runs when the game quits during the wait. When another command
// follows, its frame runs anyway and the checks are no later than it.
void WarnOfChecksAfterTheLastWait(const SessionScript& script) {
    std::vector<int> checks;
    int waitLine = 0;
    // Walks from the end, so the first wait met is the last one in the script. "wait 10 frames",
    // "expect a", "quit" leads to the warning; with "tap 5 6" in place of "quit" the walk returns
    // at the tap.
    for (auto it = script.commands.rbegin(); it != script.commands.rend(); ++it) {
        if (IsWait(it->kind)) {
            waitLine = it->line;
            break;
        }
        if (IsCheck(it->kind)) {
            // Inserting at the front undoes the backward walk, so the warning names the lines in
            // script order.
            checks.insert(checks.begin(), it->line);
        } else if (it->kind != SessionCommandKind::Quit) {
            return;
        }
    }
    // Script lines count from 1, so 0 means that no wait was found.
    if (waitLine == 0 || checks.empty()) return;
    std::string lines;
    for (int line : checks) lines += (lines.empty() ? "" : ", ") + std::to_string(line);
    const bool one = checks.size() == 1;
    Log::Warning("session script line" + std::string(one ? " " : "s ") + lines + ": " +
                 (one ? "the check comes" : "the checks come") + " after the last wait (line " +
                 std::to_string(waitLine) + "), so " + (one ? "it runs" : "they run") +
                 " one frame past it, or never when the game quits during the wait; put " + (one ? "it" : "them") +
                 " before the last wait");
}

}  // namespace

// Names are matched exactly, case included: "a" is a key, "A" gives Unknown.
KeyCode SessionKeyFromName(std::string_view name) {
    for (const KeyName& k : kNamedKeys) {
        if (name == k.name) return k.key;
    }
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
        // Counts on KeyCode holding A to Z one after another: "d" becomes A + 3. Reordering the
        // enum would break this silently, and the same goes for the digits below.
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (name[0] - 'a'));
    }
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Digit0) + (name[0] - '0'));
    }
    return KeyCode::Unknown;
}

std::optional<SessionScript> ParseSessionScript(std::string_view text, std::vector<std::string>* errors) {
    SessionScript script;
    bool ok = true;
    // Reports a bad line and clears `ok` without leaving the loop; the `continue` after each call
    // is what skips the line.
    auto fail = [&](int lineNumber, const std::string& what) {
        std::string message = "session script line " + std::to_string(lineNumber) + ": " + what;
        Log::Error(message);
        if (errors) errors->push_back(std::move(message));
        ok = false;
    };

    // The earliest frame the script can have reached, for catching an "at"
    // that goes back in time; waits in seconds add nothing to it here.
    int64_t earliest = 1;
    int lineNumber = 0;
    size_t pos = 0;
    // With "a\nb" (size 3) pos goes 0, 2, 4 and the loop ends. The '<=' lets empty text and text
    // after a final '\n' count as one more empty line, which is skipped.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        // Looks at the raw line, so a NUL inside a comment is refused too.
        if (raw.find('\0') != std::string_view::npos) {
            fail(lineNumber, "holds a NUL byte");
            continue;
        }
        std::string_view line = Trim(StripComment(raw));
        if (line.empty()) continue;

        SessionCommand cmd;
        cmd.line = lineNumber;
        std::string error;
        bool isSetting = false;
        if (!ParseLine(line, cmd, script, isSetting, error)) {
            fail(lineNumber, error);
            continue;
        }
        if (isSetting) continue;
        if (cmd.frame) {
            // The same frame again is fine, so several commands can share one. After "at 20 wait
            // 10 frames" `earliest` is 30: "at 30" is taken and "at 25" is refused.
            if (*cmd.frame < earliest) {
                fail(lineNumber, "frame " + std::to_string(*cmd.frame) + " comes before frame " +
                                     std::to_string(earliest) + ", which the script has already reached");
                continue;
            }
            earliest = *cmd.frame;
        }
        if (cmd.kind == SessionCommandKind::WaitFrames) {
            // Only waits in frames move the bound; a swipe's length does not. Once past the limit
            // the sum is kept, so later waits in frames are reported as well.
            earliest += cmd.frames;
            if (earliest > kMaxSessionFrame) {
                fail(lineNumber, "the script runs past frame " + std::to_string(kMaxSessionFrame));
                continue;
            }
        }
        script.commands.push_back(std::move(cmd));
    }
    // A single bad line discards the commands already gathered; the warning about late checks is
    // therefore given only for a script that is accepted.
    if (!ok) return std::nullopt;
    WarnOfChecksAfterTheLastWait(script);
    return script;
}

std::optional<SessionScript> LoadSessionScript(const std::string& path, std::vector<std::string>* errors) {
    FileRead read = ReadFileBounded(path, kMaxSessionScriptBytes);
    // A file that cannot be read yields one message with the path instead of a line number, in the
    // log and in `errors` alike.
    if (!read.Ok()) {
        std::string message =
            "session script '" + path + "' " +
            (read.status == FileReadStatus::Failed ? read.Problem() : "cannot be read: it " + read.Problem());
        Log::Error(message);
        if (errors) errors->push_back(std::move(message));
        return std::nullopt;
    }
    return ParseSessionScript(read.bytes, errors);
}

}  // namespace engine
