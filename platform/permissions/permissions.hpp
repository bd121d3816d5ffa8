#pragma once
// Runtime permissions. Only Android asks the player; game code checks the
// platform kind first and skips the whole popup path elsewhere.

#include <string>
#include <string_view>
#include <vector>

#include "engine/event/event.hpp"
#include "platform/app/platform_kind.hpp"

namespace platform {

enum class PermissionResult { Granted, Denied, DeniedForGood };

const char* PermissionResultName(PermissionResult result);

// One callback per outcome, each given the permission's name. Bound weakly:
// a callback whose owner is gone does nothing.
struct PermissionCallbacks {
    engine::Callback<std::string> granted;
    engine::Callback<std::string> denied;
    engine::Callback<std::string> deniedForGood;  // denied with "don't ask again"
};

class Permissions {
public:
    virtual ~Permissions() = default;

    virtual PlatformKind Platform() const = 0;
    virtual bool IsGranted(std::string_view permission) const = 0;
    // Asks for each permission in the list. Each one's answer arrives on the
    // main thread at a dispatcher drain, never inside this call, through the
    // callback of its outcome.
    virtual void Request(const std::vector<std::string>& permissions, PermissionCallbacks callbacks) = 0;
};

// Calls the callback that matches `result`.
void DeliverPermissionResult(const PermissionCallbacks& callbacks, const std::string& permission,
                             PermissionResult result);

// A desktop has no runtime permissions: everything is granted.
class DesktopPermissions : public Permissions {
public:
    PlatformKind Platform() const override { return PlatformKind::Desktop; }
    bool IsGranted(std::string_view) const override { return true; }
    void Request(const std::vector<std::string>& permissions, PermissionCallbacks callbacks) override;
};

}  // namespace platform
