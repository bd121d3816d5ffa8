/*
 * Keeps a table of declared settings, each with a kind and a current value, lays "key = value"
 * text over it, and hands the values out by kind. Declaring comes first, because it fixes the kind
 * and default and because loading changes declared keys only. A faulty line is logged and skipped
 * without stopping the rest, and the setting keeps what it had. Reads go through Find, which
 * reports a wrong key or kind in the log, and the caller then gets an empty value or 0.
 */
#include "platform/config/settings.hpp"

#include <charconv>
#include <cstdlib>

#include "engine/core/file_read.hpp"
#include "engine/core/log.hpp"

namespace platform {
namespace {

// Strips spaces and tabs only, and returns a view into the same text. For " a b " begin is 1 and
// end is 3, so three characters remain: "a b".
std::string_view Trim(std::string_view text) {
    const size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    const size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// Spelled-out ranges keep the result independent of the locale. LoadText relies on the empty key
// being refused.
bool ValidKey(std::string_view key) {
    if (key.empty()) return false;
    for (char c : key) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '.' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

// Declaring a key again replaces its whole entry, including a value already loaded from a file.
// The other two Declare methods work the same way.
void Settings::DeclareText(std::string key, std::string defaultValue) {
    Entry entry;
    entry.kind = Kind::Text;
    entry.text = std::move(defaultValue);
    m_entries.insert_or_assign(std::move(key), std::move(entry));
}

// Both bounds are inclusive and are applied to values from files; the default is stored as given.
void Settings::DeclareInteger(std::string key, int64_t defaultValue, int64_t min, int64_t max) {
    Entry entry;
    entry.kind = Kind::Integer;
    entry.integer = defaultValue;
    entry.min = min;
    entry.max = max;
    m_entries.insert_or_assign(std::move(key), std::move(entry));
}

// The value sits in the same member as a plain text; only the kind differs, and it makes Text
// refuse the key.
void Settings::DeclareSecret(std::string key, std::string defaultValue) {
    Entry entry;
    entry.kind = Kind::Secret;
    entry.text = std::move(defaultValue);
    m_entries.insert_or_assign(std::move(key), std::move(entry));
}

bool Settings::LoadFile(const std::filesystem::path& file) {
    engine::FileRead read = engine::ReadFileBounded(file, kMaxFileBytes);
    // No file there is normal (no user settings); anything else is not.
    if (read.status == engine::FileReadStatus::Missing) return false;
    // False covers both a missing and an unusable file; only the second is logged as an error.
    if (!read.Ok()) {
        engine::Log::Error("settings " + file.string() + " " + read.Problem() + "; not used");
        return false;
    }
    // Bad lines do not change the result: true means the file was read, not that every line was
    // accepted.
    LoadText(read.bytes, file.string());
    engine::Log::Info("settings read from " + file.string());
    return true;
}

void Settings::LoadText(std::string_view text, std::string_view source) {
    // Skips a UTF-8 byte order mark, which would otherwise become part of the first key and make
    // it invalid.
    if (text.substr(0, 3) == "\xef\xbb\xbf") text.remove_prefix(3);
    // Starts empty on each call, so a key repeated within one text is warned about, while a later
    // file overriding an earlier one is not.
    std::map<std::string, int, std::less<>> seen;  // key -> line, within this text
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const size_t newline = text.find('\n');
        // Without a newline, substr takes all that is left, so an unterminated last line still
        // counts. For "a=1\nb=2" the newline is at 3, the line is "a=1" and four characters are
        // removed.
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        // Accepts files with Windows line ends. It must run before Trim, which does not strip
        // '\r'.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = Trim(line);
        // '#' starts a comment only at the front of a line; after a value it belongs to the value.
        if (line.empty() || line.front() == '#') continue;

        const std::string where = std::string(source) + ":" + std::to_string(lineNumber);
        // Splits at the first '=', so a value may contain more of them: "k = a=b" gives "a=b".
        const size_t equals = line.find('=');
        const std::string_view key =
            equals == std::string_view::npos ? std::string_view() : Trim(line.substr(0, equals));
        // Also catches a line without '=', whose key is empty. The value below is cut at equals +
        // 1 and needs a real position.
        if (!ValidKey(key)) {
            engine::Log::Warning("settings " + where + ": not a \"key = value\" line; skipped");
            continue;
        }
        const std::string_view value = Trim(line.substr(equals + 1));
        const auto found = m_entries.find(key);
        if (found == m_entries.end()) {
            engine::Log::Warning("settings " + where + ": unknown setting \"" + std::string(key) + "\"; skipped");
            continue;
        }
        if (const auto earlier = seen.find(key); earlier != seen.end()) {
            engine::Log::Warning("settings " + where + ": \"" + std::string(key) + "\" was already set on line " +
                                 std::to_string(earlier->second) + "; the later line wins");
        }
        seen.insert_or_assign(std::string(key), lineNumber);

        Entry& entry = found->second;
        if (entry.kind == Kind::Integer) {
            int64_t number = 0;
            // from_chars stops at the first character it cannot use, so the end is compared too:
            // "80x" is refused, and so are an empty value and "+80".
            const auto parsed = std::from_chars(value.data(), value.data() + value.size(), number);
            if (parsed.ec != std::errc() || parsed.ptr != value.data() + value.size() || number < entry.min ||
                number > entry.max) {
                engine::Log::Warning("settings " + where + ": \"" + std::string(key) +
                                     "\" is not a whole number from " + std::to_string(entry.min) + " to " +
                                     std::to_string(entry.max) + "; keeping " + std::to_string(entry.integer));
                continue;
            }
            entry.integer = number;
        } else {
            entry.text = std::string(value);
        }
        // A refused number has already left through continue, so the flag means that a file's
        // value was really taken.
        entry.setByFile = true;
    }
}

// Null for an undeclared key or another kind, each logged by name and without the value. The entry
// stays owned by m_entries.
const Settings::Entry* Settings::Find(std::string_view key, Kind kind) const {
    const auto found = m_entries.find(key);
    if (found == m_entries.end()) {
        engine::Log::Error("settings: \"" + std::string(key) + "\" is not declared");
        return nullptr;
    }
    if (found->second.kind != kind) {
        // Indexed by the number behind Kind, so the order must follow the enum, and a new kind
        // needs a name here.
        static const char* const kNames[] = {"a text", "an integer", "a secret"};
        engine::Log::Error("settings: \"" + std::string(key) + "\" is " + kNames[static_cast<int>(found->second.kind)] +
                           ", read as " + kNames[static_cast<int>(kind)]);
        return nullptr;
    }
    return &found->second;
}

// Returns a copy. An empty result can be a real value or a failed lookup; only the log tells them
// apart.
std::string Settings::Text(std::string_view key) const {
    const Entry* entry = Find(key, Kind::Text);
    return entry ? entry->text : std::string();
}

int64_t Settings::Integer(std::string_view key) const {
    const Entry* entry = Find(key, Kind::Integer);
    return entry ? entry->integer : 0;
}

SecretText Settings::Secret(std::string_view key) const {
    const Entry* entry = Find(key, Kind::Secret);
    return entry ? SecretText(entry->text) : SecretText();
}

// Looks the key up directly, without Find: the kind does not matter, and an undeclared key is
// simply false with no log line.
bool Settings::SetByFile(std::string_view key) const {
    const auto found = m_entries.find(key);
    return found != m_entries.end() && found->second.setByFile;
}

// Lists the content folder's file first and the user's second, so loading them in order lets the
// user's values win. Whether the files exist is not checked here.
std::vector<std::filesystem::path> SettingsFiles(const std::filesystem::path& contentDir, std::string_view app,
                                                 const EnvironmentLookup& env) {
    // A given `env` replaces the process environment completely; getenv is used only when it is
    // empty.
    auto lookup = [&](const char* name) -> const char* { return env ? env(name) : std::getenv(name); };
    std::vector<std::filesystem::path> files{contentDir / "settings.cfg"};
    const char* configHome = lookup("XDG_CONFIG_HOME");
    const char* home = lookup("HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the XDG rules ask, and HOME is tried instead. With
    // "/cfg" and app "game" the file is "/cfg/game/settings.cfg"; with neither variable usable,
    // only the content file is listed.
    if (configHome && configHome[0] == '/') {
        files.push_back(std::filesystem::path(configHome) / std::string(app) / "settings.cfg");
    } else if (home && home[0] != '\0') {
        files.push_back(std::filesystem::path(home) / ".config" / std::string(app) / "settings.cfg");
    }
    return files;
}

}  // namespace platform
