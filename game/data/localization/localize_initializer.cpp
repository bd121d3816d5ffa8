/*
 * Turns a saved language name or the device's locale code into the language that the phrase store
 * is set up with. The static StartUp does the whole job in one call. A component reaches the same
 * code through Start and the Init routine, which waits a frame, stores the result in the component
 * and then reports it to the callback.
 */
#include "game/data/localization/localize_initializer.hpp"

#include <utility>

#include "engine/core/log.hpp"
#include "engine/text/strings.hpp"
#include "game/core/player_prefs.hpp"
#include "game/data/localization/display_string_manager.hpp"
#include "game/data/localization/localization_manager.hpp"
#include "game/data/player_prefs_key.hpp"
#include "platform/device/device_info.hpp"

namespace game {

namespace {

struct CodeName {
    std::string_view code;
    std::string_view name;
};

// Codes match as a whole, not by prefix: "pt-br" gives Portuguese because it is listed, while
// "ko-kr" would fall through to English.
constexpr CodeName kCodes[] = {
    {"ko", "Korean"},
    {"en", "English"},
    {"ja", "Japanese"},
    {"zh", "ChineseSimplified"},
    {"zh-hans", "ChineseSimplified"},
    {"zh-hant", "ChineseTraditional"},
    {"zh-Hant", "ChineseTraditional"},
    {"zh-Hant-TW", "ChineseTraditional"},
    {"de", "German"},
    {"it", "Italian"},
    {"es", "Spanish"},
    {"fr", "French"},
    {"pt", "Portuguese"},
    {"pt-br", "Portuguese"},
    {"tr", "Turkish"},
    {"ru", "Russian"},
};

}  // namespace

std::string LocalizeInitializer::GetStringByLanguage(std::string_view code) {
    for (const CodeName& entry : kCodes) {
        if (engine::EqualsIgnoreCase(entry.code, code)) return std::string(entry.name);
    }
    return "English";
}

std::string LocalizeInitializer::GetLocalLanguage(const platform::DeviceInfo* device) {
    std::optional<std::string> code;
    if (device) code = device->DefaultLocaleLanguage();
    // A null device and a failed query both leave the code empty, so both end as "en".
    const std::string lower = engine::ToLowerInvariant(code.value_or("en"));
    engine::Log::Info("langCode : " + lower);
    return GetStringByLanguage(lower);
}

std::string LocalizeInitializer::StartUp(const platform::DeviceInfo* device) {
    PlayerPrefsManager& prefs = PlayerPrefsManager::Instance();
    std::string chosen;
    // The saved value is already a language name and skips the code table.
    if (prefs.HasKey(PlayerPrefsKey::SELECT_LANGUAGE)) {
        chosen = prefs.GetString(PlayerPrefsKey::SELECT_LANGUAGE);
    } else {
        chosen = GetLocalLanguage(device);
    }
    DisplayStringManager::Instance().Setup(chosen, true);
    // Read after Setup, so the caller gets the manager's current language and not merely the
    // requested one.
    return LocalizationManager::Instance().Language();
}

void LocalizeInitializer::Start() { m_init = engine::StartRoutine(*this, Init()); }

engine::Routine LocalizeInitializer::Init() {
    // The device and callback are read after this wait, so setters called in the meantime still
    // count.
    co_await engine::NextFrame{};
    language = StartUp(m_device.get());
    // Copied: the callback may replace itself.
    if (const auto done = m_onStartedUp) done(language);
}

}  // namespace game
