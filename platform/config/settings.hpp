#pragma once
// The program's settings file: "key = value" lines, read over built-in
// defaults. Keys are declared with their kind and default; a file can only
// change declared keys.
//
//   # a comment (only at the start of a line, so values may hold '#')
//   reward_server.host = rewards.example.org
//   reward_server.port = 8080
//
// Keys are letters, digits and "._-". The value is the rest of the line
// with surrounding blanks trimmed; it may be empty. A bad line is skipped
// with a warning that names the line (and the key, when it is a valid one),
// never the value, so a mistyped secret does not reach the log.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A text that must not be logged or shown: readable only through Reveal().
class SecretText {
public:
    SecretText() = default;
    explicit SecretText(std::string value) : m_value(std::move(value)) {}
    std::string_view Reveal() const { return m_value; }
    bool Empty() const { return m_value.empty(); }
    bool operator==(const SecretText&) const = default;

private:
    std::string m_value;
};

class Settings {
public:
    void DeclareText(std::string key, std::string defaultValue);
    void DeclareInteger(std::string key, int64_t defaultValue, int64_t min, int64_t max);
    void DeclareSecret(std::string key, std::string defaultValue);

    // A settings file is a few lines; a larger one is refused.
    static constexpr size_t kMaxFileBytes = 1u << 20;

    // Applies a file over the current values (so later files win). A missing
    // file is not an error (false, no log); one that cannot be read (also a
    // folder, FIFO or device in its place, or one over the cap) is logged.
    bool LoadFile(const std::filesystem::path& file);
    // `source` names the text in log lines.
    void LoadText(std::string_view text, std::string_view source);

    // A key that is not declared with that kind logs an error and gives an
    // empty text, 0 or an empty secret. Text() never hands out a secret.
    std::string Text(std::string_view key) const;
    int64_t Integer(std::string_view key) const;
    SecretText Secret(std::string_view key) const;
    // True when a file set the key (else it holds its default).
    bool SetByFile(std::string_view key) const;

private:
    enum class Kind { Text, Integer, Secret };
    struct Entry {
        Kind kind = Kind::Text;
        std::string text;
        int64_t integer = 0;
        int64_t min = 0;
        int64_t max = 0;
        bool setByFile = false;
    };
    const Entry* Find(std::string_view key, Kind kind) const;

    std::map<std::string, Entry, std::less<>> m_entries;
};

// The files read at start-up, in order: "<content>/settings.cfg", then the
// user's "$XDG_CONFIG_HOME/<app>/settings.cfg" (else "$HOME/.config/<app>/...").
using EnvironmentLookup = std::function<const char*(const char*)>;
std::vector<std::filesystem::path> SettingsFiles(const std::filesystem::path& contentDir, std::string_view app,
                                                 const EnvironmentLookup& env = {});

}  // namespace platform
