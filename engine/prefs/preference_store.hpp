#pragma once
// The durable preference store: texts and 32-bit integers under text keys.
//
// Changes live in memory until Save(), which writes a temporary file, syncs
// it, renames it over the old file and syncs the directory, so a crash at any
// moment leaves either the old or the new contents on disk. Nothing saves by
// itself, not even a world teardown: the game saves on its pause, quit and
// flush paths. Main thread only; never call Save() from a signal handler.
//
// A missing file is an empty store. A file that cannot be read is logged,
// kept aside as "<file>.bad" and the store starts empty.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/durable_file.hpp"

namespace engine {

class PreferenceStore {
public:
    // The points of a save, for tests that stop a process at one of them.
    using SaveStep = DurableWriteStep;
    // Larger files are not read (set aside like a corrupt one) and not
    // written (the save fails), so what is saved can always be read back.
    static constexpr size_t kMaxFileBytes = 8u << 20;

    PreferenceStore() = default;
    // The world's store saves what is left when the world ends; any other
    // store is simply dropped (as a kill would).
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // The world's store (an engine service; the game opens it at start-up).
    static PreferenceStore& Current();

    // Loads `file` and replaces what the store holds. False when the file was
    // there but unreadable or corrupt (the store is then empty; see above).
    bool Open(const std::filesystem::path& file);
    bool IsOpen() const { return !m_path.empty(); }
    const std::filesystem::path& Path() const { return m_path; }

    // A getter of the other type, or of a missing key, gives `fallback`.
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
    // Set replaces a value of either type. A key or text that is not valid
    // UTF-8 is refused with an error line (false), the store unchanged.
    bool SetString(std::string_view key, std::string_view value);
    bool SetInt(std::string_view key, int32_t value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the store if it changed since the last save. False, with an
    // error line, when it could not; the changes stay in memory and dirty.
    bool Save();
    bool Dirty() const { return m_dirty; }
    size_t Size() const { return m_values.size(); }

    void SetSaveStepHookForTest(std::function<void(SaveStep)> hook) { m_stepHook = std::move(hook); }

private:
    using Value = std::variant<std::string, int32_t>;

    void SetAside(const std::string& reason);

    std::filesystem::path m_path;
    std::map<std::string, Value, std::less<>> m_values;  // written in key order
    bool m_dirty = false;
    bool m_saveRefused = false;     // an unreadable file could not be kept aside
    bool m_saveAtWorldEnd = false;  // set on the world's own store
    std::function<void(SaveStep)> m_stepHook;
};

// Where the game keeps its store by default: $XDG_DATA_HOME/<app>, else
// $HOME/.local/share/<app>. Empty when neither is set (a relative
// XDG_DATA_HOME is ignored, as the XDG rules say). The app may pass any other
// path to Open(); tests use a temporary directory.
using EnvironmentLookup = std::function<const char*(const char*)>;
std::filesystem::path DefaultPreferenceDirectory(std::string_view app, const EnvironmentLookup& env = {});
std::filesystem::path DefaultPreferenceFile(std::string_view app, const EnvironmentLookup& env = {});

}  // namespace engine
