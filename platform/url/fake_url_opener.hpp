#pragma once
// Links for tests: records every Open call in order (refused ones too) and
// the links it accepted, applying the same rule as the desktop opener.

#include <string>
#include <vector>

#include "platform/dispatch/fake_script.hpp"
#include "platform/url/url_opener.hpp"

namespace platform {

class FakeUrlOpener : public UrlOpener {
public:
    bool Open(std::string_view url) override;

    // When false, accepted links report that they could not be handed on
    // (no browser, say).
    void SetHandOnSucceeds(bool succeeds) { m_handOn = succeeds; }

    const std::vector<std::string>& Opened() const { return m_opened; }
    std::vector<std::string> Calls() const { return m_calls.Calls(); }

private:
    bool m_handOn = true;
    std::vector<std::string> m_opened;
    CallLog m_calls;
};

}  // namespace platform
