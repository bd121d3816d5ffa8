#pragma once
// Sharing for tests. Every share is recorded; with a folder it is also
// written there as the desktop does. The result comes from the script
// (succeed: shared, fail: failed, cancel: dismissed; default: shared) with
// its timing; content that cannot be written fails whatever the script says.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch/fake_script.hpp"
#include "platform/share/share.hpp"

namespace platform {

class FakeShare : public ShareService {
public:
    FakeShare() = default;
    explicit FakeShare(std::filesystem::path directory) : m_writer(ShareWriter(std::move(directory))) {}

    void Share(const ShareContent& content, engine::Callback<ShareResult> done) override;

    FakeScript<FakeStep>& Script() { return m_script; }
    const std::vector<ShareContent>& Shared() const { return m_shared; }
    // What each share wrote, in order (empty paths without a folder).
    const std::vector<ShareFiles>& Files() const { return m_files; }
    std::vector<std::string> Calls() const { return m_calls.Calls(); }
    FakeResponder& Responder() { return m_responder; }

private:
    std::optional<ShareWriter> m_writer;
    FakeScript<FakeStep> m_script;
    std::vector<ShareContent> m_shared;
    std::vector<ShareFiles> m_files;
    CallLog m_calls;
    FakeResponder m_responder;  // last: joins its workers first
};

}  // namespace platform
