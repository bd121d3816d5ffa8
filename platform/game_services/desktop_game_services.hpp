#pragma once
// The desktop build has no game-services platform: it runs the fakes,
// set up from the "game_services" section of a JSON file of desktop
// service settings. Without the file or the section every sign-in
// succeeds with a local account. Keys:
//
//   "sign_in":      "succeed" (default), "fail" or "cancel"; both modes
//   "account_id":   text (default "desktop-player")
//   "display_name": text (default "Player")
//
// Saved games on the desktop are FakeSavedGames on a folder of the app's
// own; they need no settings.

#include <filesystem>
#include <memory>

#include "platform/game_services/fake_game_services.hpp"

namespace platform {

struct DesktopGameServicesOptions {
    FakeOutcome signIn = FakeOutcome::Succeed;
    PlayerAccount account{"desktop-player", "Player"};
};

// A missing file or section gives the defaults; a broken file or a bad
// value a warning and the defaults for what could not be read.
DesktopGameServicesOptions LoadDesktopGameServicesOptions(const std::filesystem::path& settingsFile);
std::unique_ptr<FakeGameServices> MakeDesktopGameServices(const DesktopGameServicesOptions& options);

}  // namespace platform
