/*
 * Reads one service's section from a shared JSON file, then single texts from such a section. Each
 * problem turns into a warning plus an empty result or fallback, so a bad file does not stop the
 * caller. The file is read and parsed anew for each section requested.
 */
#include "platform/dispatch/desktop_settings.hpp"

#include "engine/core/file_read.hpp"
#include "engine/core/log.hpp"
#include "engine/json/json.hpp"

namespace platform {

void WarnDesktopSetting(const std::string& text) { engine::Log::Warning("desktop services: " + text); }

std::optional<nlohmann::json> ReadDesktopSettingsSection(const std::filesystem::path& file, std::string_view section,
                                                         std::string_view usesDefaults) {
    if (file.empty()) return std::nullopt;
    engine::FileRead read = engine::ReadFileBounded(file, kMaxDesktopSettingsBytes);
    // An absent file is normal and stays silent; other read failures are reported.
    if (read.status == engine::FileReadStatus::Missing) return std::nullopt;
    if (!read.Ok()) {
        WarnDesktopSetting(file.string() + " " + read.Problem() + "; " + std::string(usesDefaults));
        return std::nullopt;
    }
    engine::JsonValue all;
    engine::JsonLimits limits;
    limits.maxBytes = kMaxDesktopSettingsBytes;
    limits.logErrors = false;  // the warning below says it, with what follows
    if (const engine::JsonStatus parsed =
            engine::ParseJson(read.bytes, all, "desktop services " + file.string(), limits);
        !parsed) {
        WarnDesktopSetting(file.string() + " is not a JSON object (" + parsed.error + "); " +
                           std::string(usesDefaults));
        return std::nullopt;
    }
    // Valid JSON may still be an array or a plain value, which has no sections to look up.
    if (!all.is_object()) {
        WarnDesktopSetting(file.string() + " is not a JSON object; " + std::string(usesDefaults));
        return std::nullopt;
    }
    auto found = all.find(std::string(section));
    if (found == all.end()) return std::nullopt;
    if (!found->is_object()) {
        WarnDesktopSetting("\"" + std::string(section) + "\" is not an object; defaults used");
        return std::nullopt;
    }
    // Returns a copy, since the parsed document is local and ends with this call.
    return nlohmann::json(*found);
}

// A missing key gives the fallback silently, while a value of another type also warns. An empty
// string is a valid value and does not bring in the fallback.
std::string DesktopSettingText(const nlohmann::json& object, std::string_view where, const char* key,
                               std::string fallback) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (it->is_string()) return it->get<std::string>();
    WarnDesktopSetting(std::string(where) + "." + key + " is not a text; default kept");
    return fallback;
}

}  // namespace platform
