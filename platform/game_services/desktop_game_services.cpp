#include "platform/game_services/desktop_game_services.hpp"

#include <exception>
#include <fstream>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"

namespace platform {
namespace {

constexpr const char* kSection = "game_services";

std::optional<nlohmann::json> ReadSection(const std::filesystem::path& file) {
    std::error_code ec;
    if (file.empty() || !std::filesystem::exists(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    nlohmann::json all;
    try {
        all = nlohmann::json::parse(in, nullptr, false);
    } catch (const std::exception& e) {
        all = nlohmann::json::value_t::discarded;
    }
    if (all.is_discarded() || !all.is_object()) {
        engine::Log::Warning("desktop services: " + file.string() + " is not a JSON object; game services use defaults");
        return std::nullopt;
    }
    auto section = all.find(kSection);
    if (section == all.end()) return std::nullopt;
    if (!section->is_object()) {
        engine::Log::Warning(std::string("desktop services: \"") + kSection + "\" is not an object; defaults used");
        return std::nullopt;
    }
    return *section;
}

void ReadText(const nlohmann::json& section, const char* key, std::string* out) {
    auto it = section.find(key);
    if (it == section.end()) return;
    if (it->is_string()) {
        *out = it->get<std::string>();
    } else {
        engine::Log::Warning(std::string("desktop services: ") + kSection + "." + key + " is not a text; default kept");
    }
}

}  // namespace

DesktopGameServicesOptions LoadDesktopGameServicesOptions(const std::filesystem::path& settingsFile) {
    DesktopGameServicesOptions options;
    std::optional<nlohmann::json> section = ReadSection(settingsFile);
    if (!section) return options;
    std::string signIn;
    ReadText(*section, "sign_in", &signIn);
    if (signIn == "fail") {
        options.signIn = FakeOutcome::Fail;
    } else if (signIn == "cancel") {
        options.signIn = FakeOutcome::Cancel;
    } else if (!signIn.empty() && signIn != "succeed") {
        engine::Log::Warning("desktop services: game_services.sign_in \"" + signIn +
                             "\" is not succeed, fail or cancel; succeed used");
    }
    ReadText(*section, "account_id", &options.account.id);
    ReadText(*section, "display_name", &options.account.displayName);
    return options;
}

std::unique_ptr<FakeGameServices> MakeDesktopGameServices(const DesktopGameServicesOptions& options) {
    auto services = std::make_unique<FakeGameServices>(options.account);
    FakeStep step;
    step.outcome = options.signIn;
    if (options.signIn == FakeOutcome::Fail) step.error = "sign-in set to fail in the desktop settings";
    services->Script(SignInMode::Silent).Always(step);
    services->Script(SignInMode::Interactive).Always(step);
    return services;
}

}  // namespace platform
