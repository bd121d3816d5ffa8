#pragma once
// An ads listener that keeps to the threading rule: on whatever thread it is
// called it only appends under a lock, notes whether it was off the main
// thread, and posts the event to the main thread, where `MainSeen` collects
// it at a drain.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/ads.hpp"
#include "platform/dispatch/main_thread.hpp"

namespace ads_test {

class RecordingListener : public platform::AdsListener {
public:
    RecordingListener()
        : m_mainThread(std::this_thread::get_id()),
          m_poster(platform::MainThreadPoster::ForCurrentWorld()),
          m_mainSeen(std::make_shared<std::vector<std::string>>()) {}

    std::vector<std::string> Events() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_events;
    }
    size_t Count() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_events.size();
    }
    int OffMainCalls() const { return m_offMain.load(); }
    int OnMainCalls() const { return m_onMain.load(); }
    // Main thread only.
    const std::vector<std::string>& MainSeen() const { return *m_mainSeen; }

    void OnInterstitialReady() override { Note("interstitial-ready"); }
    void OnInterstitialLoadFailed(const platform::AdError& e) override {
        Note("interstitial-load-failed:" + e.message);
    }
    void OnInterstitialOpened() override { Note("interstitial-opened"); }
    void OnInterstitialShown() override { Note("interstitial-shown"); }
    void OnInterstitialShowFailed(const platform::AdError& e) override {
        Note("interstitial-show-failed:" + e.message);
    }
    void OnInterstitialClicked() override { Note("interstitial-clicked"); }
    void OnInterstitialClosed() override { Note("interstitial-closed"); }
    void OnRewardedAvailabilityChanged(bool available) override { Note(available ? "available" : "unavailable"); }
    void OnRewardedOpened() override { Note("opened"); }
    void OnRewardedStarted() override { Note("started"); }
    void OnRewardedEnded() override { Note("ended"); }
    void OnRewarded(const std::string& placement) override { Note("rewarded:" + placement); }
    void OnRewardedClosed() override { Note("closed"); }
    void OnRewardedShowFailed(const platform::AdError& e) override { Note("show-failed:" + e.message); }

private:
    void Note(std::string event) {
        (std::this_thread::get_id() == m_mainThread ? m_onMain : m_offMain)++;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_events.push_back(event);
        }
        m_poster.Post([seen = m_mainSeen, event] { seen->push_back(event); });
    }

    const std::thread::id m_mainThread;
    const platform::MainThreadPoster m_poster;
    // Touched only by the tasks posted to the main thread.
    const std::shared_ptr<std::vector<std::string>> m_mainSeen;
    mutable std::mutex m_lock;
    std::vector<std::string> m_events;
    std::atomic<int> m_onMain{0};
    std::atomic<int> m_offMain{0};
};

}  // namespace ads_test
