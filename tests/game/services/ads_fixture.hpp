#pragma once
// A world with the store and SharedData (see PrefsTest), the fake ad SDK
// installed, and one object carrying the four ad components as the scene
// sets them up. Frame time 1/30 s, the frame time the ad waits are checked at.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "game/services/ad_interstitial.hpp"
#include "game/services/ad_mediation_manager.hpp"
#include "game/services/ad_reward_video.hpp"
#include "game/services/perform_main_thread.hpp"
#include "platform/ads/fake_ads.hpp"
#include "tests/game/core/prefs_fixture.hpp"

namespace ads_test {

class AdsTest : public game_test::PrefsTest {
protected:
    static constexpr double kAdFrameTime = 1.0 / 30.0;

    engine::WorldConfig Config() const override {
        engine::WorldConfig config = PrefsTest::Config();
        config.frameTime = kAdFrameTime;
        return config;
    }

    void SetUp() override {
        PrefsTest::SetUp();
        SetUpAds();
    }

    void TearDown() override {
        TearDownAds();
        PrefsTest::TearDown();
    }

    // A new process with a new fake SDK (for table rows).
    void Fresh() {
        TearDownAds();
        Restart();
        SetUpAds();
        m_selfRemovingRuns = 0;
        m_endRuns = 0;
        m_results.clear();
        m_resultOnMain.clear();
    }

    void SetUpAds() {
        game::PerformMainThread::Clear();
        m_ads = std::make_shared<platform::FakeAds>();
        game::AdMediationManager::SetAdsService(m_ads);
        game::AdMediationManager::SetAppKey("1a2b3c4d");
    }

    void TearDownAds() {
        if (m_ads) m_ads->Responder().JoinWorkers();
        game::AdMediationManager::SetAdsService(nullptr);
        m_ads.reset();
        game::PerformMainThread::Clear();
    }

    // The ad object of a scene; the SDK starts as it wakes.
    void MakeAdObject() {
        m_object = engine::GameObject::Create("Ads");
        m_object->AddComponent<game::PerformMainThread>();
        m_object->AddComponent<game::AdMediationManager>();
        m_interstitial = engine::Ref<game::AdInterstitial>(m_object->AddComponent<game::AdInterstitial>());
        m_reward = engine::Ref<game::AdRewardVideo>(m_object->AddComponent<game::AdRewardVideo>());
        Step();  // starts
    }

    // A listener that takes itself off when it runs, as callers add them.
    void AddSelfRemovingListener() {
        m_selfRemoving = Interstitial().Callback_OnClosed_Ad_.Subscribe([this] {
            ++m_selfRemovingRuns;
            m_selfRemoving.Reset();
        });
    }
    // Counts every run of the interstitial's end.
    void CountEnds() {
        m_endCounter = Interstitial().Callback_OnClosed_Ad_.Subscribe([this] { ++m_endRuns; });
    }

    game::AdInterstitial& Interstitial() { return *m_interstitial; }
    game::AdRewardVideo& Reward() { return *m_reward; }
    game::AdsEventHub& Sdk() { return game::AdMediationManager::Events(); }

    // A request whose results are recorded.
    void RequestReward() {
        Reward().ShowIfPossible(engine::Callback<bool>::Free([this](bool result) {
            m_results.push_back(result);
            m_resultOnMain.push_back(engine::World::Current().IsMainThread());
        }));
    }

    std::shared_ptr<platform::FakeAds> m_ads;
    engine::GameObject* m_object = nullptr;
    engine::Ref<game::AdInterstitial> m_interstitial;
    engine::Ref<game::AdRewardVideo> m_reward;
    engine::Subscription m_selfRemoving;
    engine::Subscription m_endCounter;
    int m_selfRemovingRuns = 0;
    int m_endRuns = 0;
    std::vector<bool> m_results;
    std::vector<bool> m_resultOnMain;
};

}  // namespace ads_test
