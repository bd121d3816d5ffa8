/*
 * Records a share, writes or at least checks its content, then lets the script choose the result
 * that the responder delivers.
 */
#include "platform/share/fake_share.hpp"

#include "engine/core/log.hpp"

namespace platform {

void FakeShare::Share(const ShareContent& content, engine::Callback<ShareResult> done) {
    std::string image = content.HasImage()
                            ? std::to_string(content.image.width) + "x" + std::to_string(content.image.height)
                            : std::string("no image");
    m_calls.Record("Share", {SanitizeShareName(content.name), image});
    m_shared.push_back(content);

    ShareFiles files;
    bool written = true;
    // The writer checks the content and logs a refusal itself; without one the same check is made
    // here.
    if (m_writer) {
        written = m_writer->Write(content, &files);
    } else if (std::string why; !IsShareableContent(content, &why)) {
        engine::Log::Error("share: " + why);
        written = false;
    }
    // Added even after a failure, so entry i here belongs to entry i of m_shared.
    m_files.push_back(files);

    // Taken even when writing failed, so such a share still uses up a scripted step.
    FakeStep step = m_script.Next().value_or(FakeStep::Succeed());
    ShareResult result = ShareResult::Shared;
    if (!written || step.outcome == FakeOutcome::Fail) {
        result = ShareResult::Failed;
    } else if (step.outcome == FakeOutcome::Cancel) {
        result = ShareResult::Dismissed;
    }
    m_responder.Answer(step.timing, [done = std::move(done), result]() { done.Invoke(result); });
}

}  // namespace platform
