/*
 * Routes each permission outcome to its callback and supplies the desktop's answer, a grant for
 * each name asked for.
 */
#include "platform/permissions/permissions.hpp"

#include "platform/dispatch/main_thread.hpp"

namespace platform {

const char* PermissionResultName(PermissionResult result) {
    switch (result) {
        case PermissionResult::Granted: return "granted";
        case PermissionResult::Denied: return "denied";
        case PermissionResult::DeniedForGood: return "denied-for-good";
    }
    // Reached only by a value that is none of the enumerators.
    return "?";
}

void DeliverPermissionResult(const PermissionCallbacks& callbacks, const std::string& permission,
                             PermissionResult result) {
    switch (result) {
        case PermissionResult::Granted: callbacks.granted.Invoke(permission); return;
        case PermissionResult::Denied: callbacks.denied.Invoke(permission); return;
        case PermissionResult::DeniedForGood: callbacks.deniedForGood.Invoke(permission); return;
    }
}

void DesktopPermissions::Request(const std::vector<std::string>& permissions, PermissionCallbacks callbacks) {
    for (const std::string& name : permissions) {
        // One post per name, so an empty list calls nothing back. The callbacks and the name are
        // copied because the caller's list may be gone when the closure runs.
        PostToMainThread(engine::Receiver(),
                         [callbacks, name]() { DeliverPermissionResult(callbacks, name, PermissionResult::Granted); });
    }
}

}  // namespace platform
