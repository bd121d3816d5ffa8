/*
 * Keeps a set of granted names that tests edit directly and that scripted answers extend; a
 * request takes one step per name, which the responder later applies and reports.
 */
#include "platform/permissions/fake_permissions.hpp"

namespace platform {

void FakePermissions::SetGranted(const std::string& permission, bool granted) {
    if (granted) {
        m_granted.insert(permission);
    } else {
        m_granted.erase(permission);
    }
}

PlatformKind FakePermissions::Platform() const {
    m_calls.Record("Platform", {});
    return m_kind;
}

bool FakePermissions::IsGranted(std::string_view permission) const {
    m_calls.Record("IsGranted", {permission});
    return m_granted.find(permission) != m_granted.end();
}

void FakePermissions::Request(const std::vector<std::string>& permissions, PermissionCallbacks callbacks) {
    m_calls.Record(FormatCall("Request", permissions));
    for (const std::string& name : permissions) {
        auto script = m_scripts.find(name);
        // Looked up with find, so a request does not create an empty script; a null step means the
        // default answer.
        std::optional<PermissionStep> scripted = script != m_scripts.end() ? script->second.Next() : std::nullopt;
        PermissionStep step = scripted ? *scripted : m_default;
        m_responder.Answer(step.timing, [this, callbacks, name, result = step.result]() {
            // Inserted before the callback runs, so IsGranted is already true inside it.
            if (result == PermissionResult::Granted) m_granted.insert(name);
            DeliverPermissionResult(callbacks, name, result);
        });
    }
}

}  // namespace platform
