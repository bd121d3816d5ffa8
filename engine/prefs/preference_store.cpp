/*
 * Keeps text and 32-bit integer preferences in a sorted map and moves them between memory and one
 * JSON file. Open fixes the path and fills the map, the setters and deleters change the map and
 * mark it dirty, and Save turns the whole map into a document that replaces the file. A file that
 * Open cannot use is renamed out of the way; if that fails, m_saveRefused blocks Save until the
 * next Open. The store handed out by Current also saves its remaining changes when it is
 * destroyed.
 */
#include "engine/prefs/preference_store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>

#include "engine/core/file_read.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/json/json.hpp"
#include "engine/text/encoding.hpp"

// Passes while there is no world, so a store can be used on its own. As an assert it is gone in
// builds that define NDEBUG.
#define PREFS_MAIN_THREAD()                                                                \
    assert((!engine::World::CurrentOrNull() || engine::World::Current().IsMainThread()) && \
           "preferences are main-thread only")

namespace engine {
namespace {

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

// lstat looks at a link itself, so a dangling link counts as taken. So does a failure that does
// not prove the name free, such as EACCES.
bool PathTaken(const std::filesystem::path& p) {
    struct stat info;
    return ::lstat(p.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path out = file;
    out += std::string(suffix);
    return out;
}

}  // namespace

PreferenceStore& PreferenceStore::Current() {
    PreferenceStore& store = World::Current().Service<PreferenceStore>();
    // The flag is set here, so a store that was never reached through Current() is dropped without
    // a save.
    store.m_saveAtWorldEnd = true;
    return store;
}

PreferenceStore::~PreferenceStore() {
    // IsOpen() is asked first because Save() logs an error for a store without a path.
    if (m_saveAtWorldEnd && IsOpen() && m_dirty) Save();
}

bool PreferenceStore::Open(const std::filesystem::path& file) {
    PREFS_MAIN_THREAD();
    // Set before the read because SetAside renames m_path. Unsaved changes from an earlier Open
    // are dropped here, and a save block left by it is lifted.
    m_path = file;
    m_values.clear();
    m_dirty = false;
    m_saveRefused = false;

    FileRead read = ReadFileBounded(file, kMaxFileBytes);
    // The store counts as open all the same, so the first Save() after a change creates the file.
    if (read.status == FileReadStatus::Missing) return true;
    if (!read.Ok()) {
        SetAside(read.Problem());
        return false;
    }

    JsonValue document;
    const std::string what = "preferences " + file.string();
    JsonLimits limits;
    limits.maxBytes = kMaxFileBytes;
    limits.maxDepth = 1;
    limits.logErrors = false;  // said in the one line that sets the file aside
    if (const JsonStatus parsed = ParseJson(read.bytes, document, what, limits); !parsed) {
        SetAside("is not a preference file (" + parsed.error + ")");
        return false;
    }
    if (!document.is_object()) {
        SetAside("holds a JSON " + std::string(JsonTypeName(document)) + ", not an object");
        return false;
    }
    // The parser holds non-negative integers as unsigned and negative ones as signed, so each kind
    // has its own range check: -5 passes the first, 7 the second, while 2147483648, 1.5, true and
    // null reach the refusal.
    for (const auto& [key, value] : document.items()) {
        if (value.is_string()) {
            m_values.emplace(key, value.get<std::string>());
        } else if (value.is_number_integer() && !value.is_number_unsigned() &&
                   std::in_range<int32_t>(value.get<int64_t>())) {
            m_values.emplace(key, static_cast<int32_t>(value.get<int64_t>()));
        } else if (value.is_number_unsigned() && value.get<uint64_t>() <= std::numeric_limits<int32_t>::max()) {
            m_values.emplace(key, static_cast<int32_t>(value.get<uint64_t>()));
        } else {
            // One bad value rejects the whole file. Entries loaded before it are dropped too, so
            // the store never starts from part of a file.
            m_values.clear();
            SetAside("has a value that is neither a text nor a 32-bit integer under \"" +
                     json_detail::Printable(key, 64) + "\"");
            return false;
        }
    }
    return true;
}

void PreferenceStore::SetAside(const std::string& reason) {
    // Never overwrite an earlier kept copy: the player may need both.
    std::filesystem::path aside = WithSuffix(m_path, ".bad");
    // Tries ".bad", then ".bad.1" up to ".bad.99". The loop can also end with the last name taken,
    // so the name is tested again before the rename, which would replace a file already there.
    for (int n = 1; PathTaken(aside) && n < 100; ++n) aside = WithSuffix(m_path, ".bad." + std::to_string(n));
    std::string problem = "no free name next to it";
    if (!PathTaken(aside)) {
        if (::rename(m_path.c_str(), aside.c_str()) == 0) {
            Log::Error("preferences " + m_path.string() + " " + reason + "; kept as " + aside.string() +
                       ", starting with empty preferences");
            return;
        }
        problem = ErrnoText(errno);
    }
    // Saving now would replace the only copy of the player's data.
    m_saveRefused = true;
    Log::Error("preferences " + m_path.string() + " " + reason + " and cannot be kept aside (" + problem +
               "); starting with empty preferences that will not be saved");
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
    PREFS_MAIN_THREAD();
    const auto found = m_values.find(key);
    if (found == m_values.end()) return std::string(fallback);
    // Null when the key holds an integer, which then gives the fallback; nothing is converted
    // between the types.
    if (const std::string* text = std::get_if<std::string>(&found->second)) return *text;
    return std::string(fallback);
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t fallback) const {
    PREFS_MAIN_THREAD();
    const auto found = m_values.find(key);
    if (found == m_values.end()) return fallback;
    if (const int32_t* number = std::get_if<int32_t>(&found->second)) return *number;
    return fallback;
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    PREFS_MAIN_THREAD();
    // Checked here because the map is written as one document: a single bad key or text let in
    // would make each later Save() fail.
    if (!IsValidUtf8(key)) {
        Log::Error("preferences: a key that is not valid UTF-8 was refused");
        return false;
    }
    if (!IsValidUtf8(value)) {
        Log::Error("preferences: the text for \"" + std::string(key) + "\" is not valid UTF-8 and was refused");
        return false;
    }
    m_values.insert_or_assign(std::string(key), Value(std::string(value)));
    // Set even when the new value equals the old one; no comparison is made.
    m_dirty = true;
    return true;
}

bool PreferenceStore::SetInt(std::string_view key, int32_t value) {
    PREFS_MAIN_THREAD();
    if (!IsValidUtf8(key)) {
        Log::Error("preferences: a key that is not valid UTF-8 was refused");
        return false;
    }
    m_values.insert_or_assign(std::string(key), Value(value));
    m_dirty = true;
    return true;
}

bool PreferenceStore::HasKey(std::string_view key) const {
    PREFS_MAIN_THREAD();
    return m_values.find(key) != m_values.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
    PREFS_MAIN_THREAD();
    const auto found = m_values.find(key);
    // A missing key leaves the dirty flag as it was, so deleting it does not cause a write.
    if (found == m_values.end()) return;
    m_values.erase(found);
    m_dirty = true;
}

void PreferenceStore::DeleteAll() {
    PREFS_MAIN_THREAD();
    m_values.clear();
    m_dirty = true;
}

bool PreferenceStore::Save() {
    PREFS_MAIN_THREAD();
    if (m_path.empty()) {
        Log::Error("preferences: save before the store was opened");
        return false;
    }
    // Comes before the dirty test, so a blocked store reports failure even when nothing has
    // changed.
    if (m_saveRefused) {
        Log::Error("preferences " + m_path.string() + ": not saved, the unreadable file there is kept");
        return false;
    }
    // Also taken by a store opened on a missing file and not changed since, so no empty file is
    // made for it.
    if (!m_dirty) return true;

    JsonValue document = JsonValue::object();
    for (const auto& [key, value] : m_values) {
        // Keys of a map are unique.
        if (const std::string* text = std::get_if<std::string>(&value)) {
            json_detail::AppendNewMember(document, key, JsonValue(*text));
        } else {
            json_detail::AppendNewMember(document, key, JsonValue(std::get<int32_t>(value)));
        }
    }
    // Keys and texts were checked on the way in, so this cannot fail on UTF-8.
    const std::optional<std::string> text = WriteJson(document, "preferences " + m_path.string());
    if (!text) return false;
    if (text->size() > kMaxFileBytes) {
        // It could not be read back; the file there now still can.
        Log::Error("preferences " + m_path.string() + ": not saved, " + std::to_string(text->size()) +
                   " bytes is over the limit of " + std::to_string(kMaxFileBytes));
        return false;
    }

    const std::filesystem::path directory = m_path.parent_path();
    if (!directory.empty()) {
        // The error code is not looked at: if the folder is still missing, the write below fails
        // and its step and cause are logged.
        std::error_code ec;
        std::filesystem::create_directories(directory, ec);
    }
    DurableWriteOptions options;
    // Read and write for the owner, nothing for group and others.
    options.mode = 0600;
    options.stepHook = m_stepHook;
    DurableWriteProblem problem;
    if (!WriteFileDurably(m_path, *text, &problem, options)) {
        if (problem.fileReplaced) {
            // The new file is in place but may not survive a power cut; stay
            // dirty so the next save tries again.
            Log::Error("preferences " + m_path.string() + ": saved but the folder could not be synced (" +
                       ErrnoText(problem.error) + ")");
        } else {
            Log::Error("preferences " + m_path.string() + ": not saved, " + problem.step + " failed (" +
                       ErrnoText(problem.error) + ")");
        }
        return false;
    }
    // Cleared last, so a return on any failure above leaves the flag set and the next Save()
    // writes the whole map again.
    m_dirty = false;
    return true;
}

std::filesystem::path DefaultPreferenceDirectory(std::string_view app, const EnvironmentLookup& env) {
    auto lookup = [&](const char* name) -> const char* { return env ? env(name) : std::getenv(name); };
    const char* dataHome = lookup("XDG_DATA_HOME");
    // With app "game", XDG_DATA_HOME "/data" gives "/data/game". Unset, empty or relative, it is
    // passed over, and HOME "/home/u" gives "/home/u/.local/share/game".
    if (dataHome && dataHome[0] == '/') return std::filesystem::path(dataHome) / std::string(app);
    const char* home = lookup("HOME");
    if (home && home[0] != '\0') return std::filesystem::path(home) / ".local" / "share" / std::string(app);
    return {};
}

std::filesystem::path DefaultPreferenceFile(std::string_view app, const EnvironmentLookup& env) {
    std::filesystem::path directory = DefaultPreferenceDirectory(app, env);
    // An empty directory stays empty; joining it would give a relative "preferences.json" in the
    // working directory.
    return directory.empty() ? directory : directory / "preferences.json";
}

}  // namespace engine
