#pragma once
// The desktop services settings file: one JSON object with a section per
// service ("ads", "billing", "game_services"). A missing file, section or
// key means defaults; anything unreadable warns ("desktop services: ...")
// and falls back to the defaults too.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

// The file holds a few settings; a larger one is refused (defaults used).
inline constexpr size_t kMaxDesktopSettingsBytes = 1u << 20;

// A warning line "desktop services: <text>".
void WarnDesktopSetting(const std::string& text);

// The object `section` of `file`; none when either is missing, or, with a
// warning, when the file cannot be read (also a folder, FIFO or device in
// its place, or one over the cap), is not a JSON object within the engine's
// JSON limits ("...; <usesDefaults>"), or the section is not an object.
std::optional<nlohmann::json> ReadDesktopSettingsSection(const std::filesystem::path& file, std::string_view section,
                                                         std::string_view usesDefaults);

// The text under `key` of `object`, else `fallback`; a value that is not a
// text warns as "<where>.<key>".
std::string DesktopSettingText(const nlohmann::json& object, std::string_view where, const char* key,
                               std::string fallback = {});

}  // namespace platform
