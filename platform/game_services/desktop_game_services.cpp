/*
 * Reads the desktop's sign-in settings and builds a fake game service that acts on them. Loading
 * starts from the defaults and overwrites only what the section supplies, so its result can always
 * be passed on to MakeDesktopGameServices. That function turns the chosen outcome into script
 * answers.
 */
#include "platform/game_services/desktop_game_services.hpp"

#include <optional>
#include <string>

#include "platform/dispatch/desktop_settings.hpp"

namespace platform {
namespace {

constexpr const char* kSection = "game_services";

}  // namespace

DesktopGameServicesOptions LoadDesktopGameServicesOptions(const std::filesystem::path& settingsFile) {
    DesktopGameServicesOptions options;
    std::optional<nlohmann::json> section =
        ReadDesktopSettingsSection(settingsFile, kSection, "game services use defaults");
    if (!section) return options;
    const std::string signIn = DesktopSettingText(*section, kSection, "sign_in");
    if (signIn == "fail") {
        options.signIn = FakeOutcome::Fail;
    } else if (signIn == "cancel") {
        // An absent or empty value keeps Succeed silently; any other unknown text keeps it too,
        // but with a warning.
        options.signIn = FakeOutcome::Cancel;
    } else if (!signIn.empty() && signIn != "succeed") {
        WarnDesktopSetting("game_services.sign_in \"" + signIn + "\" is not succeed, fail or cancel; succeed used");
    }
    options.account.id = DesktopSettingText(*section, kSection, "account_id", options.account.id);
    options.account.displayName = DesktopSettingText(*section, kSection, "display_name", options.account.displayName);
    return options;
}

std::unique_ptr<FakeGameServices> MakeDesktopGameServices(const DesktopGameServicesOptions& options) {
    auto services = std::make_unique<FakeGameServices>(options.account);
    FakeStep step;
    step.outcome = options.signIn;
    if (options.signIn == FakeOutcome::Fail) step.error = "sign-in set to fail in the desktop settings";
    // A standing answer, not a queued step, so that every sign-in in the session ends the same
    // way, in either mode.
    services->Script(SignInMode::Silent).Always(step);
    services->Script(SignInMode::Interactive).Always(step);
    return services;
}

}  // namespace platform
