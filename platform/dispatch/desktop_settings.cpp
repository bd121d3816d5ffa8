#include "platform/dispatch/desktop_settings.hpp"

#include <exception>
#include <fstream>
#include <system_error>

#include "engine/core/log.hpp"

namespace platform {

void WarnDesktopSetting(const std::string& text) { engine::Log::Warning("desktop services: " + text); }

std::optional<nlohmann::json> ReadDesktopSettingsSection(const std::filesystem::path& file, std::string_view section,
                                                         std::string_view usesDefaults) {
    std::error_code ec;
    if (file.empty() || !std::filesystem::exists(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    nlohmann::json all;
    try {
        all = nlohmann::json::parse(in, nullptr, false);
    } catch (const std::exception&) {
        all = nlohmann::json::value_t::discarded;
    }
    if (all.is_discarded() || !all.is_object()) {
        WarnDesktopSetting(file.string() + " is not a JSON object; " + std::string(usesDefaults));
        return std::nullopt;
    }
    auto found = all.find(std::string(section));
    if (found == all.end()) return std::nullopt;
    if (!found->is_object()) {
        WarnDesktopSetting("\"" + std::string(section) + "\" is not an object; defaults used");
        return std::nullopt;
    }
    return *found;
}

std::string DesktopSettingText(const nlohmann::json& object, std::string_view where, const char* key,
                               std::string fallback) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (it->is_string()) return it->get<std::string>();
    WarnDesktopSetting(std::string(where) + "." + key + " is not a text; default kept");
    return fallback;
}

}  // namespace platform
