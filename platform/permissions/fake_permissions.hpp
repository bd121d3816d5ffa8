#pragma once
// Permissions for tests. The platform kind is settable, so a test can take
// the Android popup path. Each permission has its own script of answers
// (granted, denied, denied for good, with timing); an unscripted one gets
// the default answer. A granted answer makes the permission count as
// granted from then on. Every call is recorded.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/dispatch/fake_script.hpp"
#include "platform/permissions/permissions.hpp"

namespace platform {

struct PermissionStep : Timed<PermissionStep> {
    PermissionResult result = PermissionResult::Granted;

    static PermissionStep Grant() { return PermissionStep(); }
    static PermissionStep Deny() { return With(PermissionResult::Denied); }
    static PermissionStep DenyForGood() { return With(PermissionResult::DeniedForGood); }

private:
    static PermissionStep With(PermissionResult r) {
        PermissionStep s;
        s.result = r;
        return s;
    }
};

class FakePermissions : public Permissions {
public:
    explicit FakePermissions(PlatformKind kind = PlatformKind::Desktop) : m_kind(kind) {}

    void SetPlatform(PlatformKind kind) { m_kind = kind; }
    void SetGranted(const std::string& permission, bool granted);
    FakeScript<PermissionStep>& Script(const std::string& permission) { return m_scripts[permission]; }
    void SetDefaultAnswer(PermissionStep step) { m_default = std::move(step); }

    PlatformKind Platform() const override;
    bool IsGranted(std::string_view permission) const override;
    void Request(const std::vector<std::string>& permissions, PermissionCallbacks callbacks) override;

    std::vector<std::string> Calls() const { return m_calls.Calls(); }
    // Held (pending) answers are released or dropped here.
    FakeResponder& Responder() { return m_responder; }

private:
    PlatformKind m_kind;
    std::set<std::string, std::less<>> m_granted;
    std::map<std::string, FakeScript<PermissionStep>> m_scripts;
    PermissionStep m_default;
    mutable CallLog m_calls;
    FakeResponder m_responder;  // last: joins its workers first
};

}  // namespace platform
