#pragma once
// Progress of work that finishes in a later frame (a scene or resource load,
// a web request). The producer advances it; anyone holding the shared
// pointer may poll it once per frame or wait on it in a routine.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AsyncOperation {
public:
    // Done also when it failed; check Failed() for that.
    bool IsDone() const { return m_done; }
    bool Failed() const { return m_failed; }
    const std::string& Error() const { return m_error; }
    float Progress() const { return m_progress; }

    // Producer side.
    void SetProgress(float progress) {
        if (!m_done) m_progress = progress < 0.0f ? 0.0f : (progress > 1.0f ? 1.0f : progress);
    }
    // Ends it as failed, so nobody waits for it forever.
    void Fail(std::string error) {
        if (m_done) return;
        m_failed = true;
        m_error = std::move(error);
        Complete();
    }
    void Complete() {
        if (m_done) return;
        m_done = true;
        m_progress = 1.0f;
        auto callbacks = std::move(m_onDone);
        m_onDone.clear();
        for (auto& cb : callbacks) cb();
    }
    // Runs at once when already done.
    void OnDone(std::function<void()> callback) {
        if (m_done) {
            callback();
        } else {
            m_onDone.push_back(std::move(callback));
        }
    }

private:
    bool m_done = false;
    bool m_failed = false;
    std::string m_error;
    float m_progress = 0.0f;
    std::vector<std::function<void()>> m_onDone;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace engine
