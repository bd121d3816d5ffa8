#pragma once
// A world with the shipped tables, the kept SharedData object with billing
// on a fake store, a scriptable device (country code, reachability), the
// boot scenes and small stand-in scenes "Main" and "InGame". The trace is
// recorded line by line, each line led by its frame number.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/prefs/preference_store.hpp"
#include "engine/resource/resources.hpp"
#include "engine/scene/scene_manager.hpp"
#include "game/barber/inventory_registration.hpp"
#include "game/boot/boot_scenes.hpp"
#include "game/boot/boot_setup.hpp"
#include "game/boot/scene_names.hpp"
#include "game/core/player_prefs.hpp"
#include "game/core/shared_data.hpp"
#include "game/data/country_data_manager.hpp"
#include "game/data/load_data.hpp"
#include "game/data/localization/localize_initializer.hpp"
#include "game/data/table_resource_catalog.hpp"
#include "game/profile/progress_table_loaders.hpp"
#include "game/services/in_app_billing.hpp"
#include "platform/billing/fake_billing.hpp"
#include "platform/device/fake_device_info.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/world_fixture.hpp"

namespace boot_test {

using Lines = std::vector<std::string>;

// Stands in for the lobby: traces its start.
class StandInLobby : public engine::Behaviour {
protected:
    void Start() override { engine::Log::Trace("lobby start"); }
};

class BootTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        engine::log_config::SetTraceSink(&RecordTrace, this);
        engine::Resources::SetContentRoot(PELMO_CONTENT_DIR);
        m_device = std::make_shared<platform::FakeDeviceInfo>();
        m_device->SetInternetReachability(platform::NetworkReachability::ViaLocalAreaNetwork);
        m_billing = std::make_shared<platform::FakeBilling>(m_dir.Path() / "billing");
        m_billing->ConnectScript().Always(platform::BillingStep::Ok().AfterFrames(1));

        engine::GameObject* kept = engine::GameObject::Create("SharedData");
        engine::DontDestroyOnLoad(kept);
        kept->AddComponent<game::SharedData>()->SetDeviceInfo(m_device);
        kept->AddComponent<game::PlayerPrefsSaveManager>();
        game::BillingManager::SetClient(m_billing);
        kept->AddComponent<game::BillingManager>();
        game::CountryDataManager::Instance().SetDeviceInfo(m_device);
        game::InstallTableResourceCatalog();
        game::RegisterBarberInventories();

        game::BootSetup& boot = game::BootSetup::Current();
        boot.configureLoadData = [](game::LoadData& loader) {
            game::RegisterProgressTableLoaders(loader);
            loader.SetRestartQuery([] { return game::SharedData::Instance && game::SharedData::Instance->isRestart; });
        };
        boot.openConsent = [this](game::BootSetup::ConsentAnswer answer) {
            ++m_consentOpened;
            engine::Log::Trace("consent open");
            if (m_consentAnswer) answer(*m_consentAnswer);
        };
        game::RegisterBootScenes();
        if (m_withLobby) {
            engine::SceneManager::Register(game::scene_names::kMain,
                                           [] { engine::GameObject::Create("Lobby")->AddComponent<StandInLobby>(); });
        }
    }

    void TearDown() override {
        engine::log_config::SetTraceSink(nullptr, nullptr);
        WorldTest::TearDown();
    }

    // Starts at the permission scene and steps until `done` or the frame cap.
    void Boot(const std::function<bool()>& done = {}, int maxFrames = 600) {
        engine::SceneManager::LoadScene(0);
        RunUntil(
            done ? done : [this] { return Traced("lobby start"); }, maxFrames);
    }

    void RunUntil(const std::function<bool()>& done, int maxFrames = 1800) {
        for (int i = 0; i < maxFrames && !done() && !world().QuitRequested(); ++i) Step();
    }

    bool Traced(const std::string& line) const {
        return std::any_of(m_trace.begin(), m_trace.end(), [&](const auto& l) { return l.text == line; });
    }
    int TraceCount(const std::string& line) const {
        return static_cast<int>(
            std::count_if(m_trace.begin(), m_trace.end(), [&](const auto& l) { return l.text == line; }));
    }
    // The frame of the first line equal to `line`; -1 without one.
    int64_t FrameOf(const std::string& line) const {
        for (const auto& l : m_trace) {
            if (l.text == line) return l.frame;
        }
        return -1;
    }
    // The traced lines that start with `prefix`, in order.
    Lines TracedWith(const std::string& prefix) const {
        Lines out;
        for (const auto& l : m_trace) {
            if (l.text.rfind(prefix, 0) == 0) out.push_back(l.text);
        }
        return out;
    }

    void SetCountry(const std::string& code) { m_device->SetNetworkCountryCode(code); }
    void SetOnline(bool online) {
        m_device->SetInternetReachability(online ? platform::NetworkReachability::ViaLocalAreaNetwork
                                                 : platform::NetworkReachability::NotReachable);
    }

    // A later start: the store has been used, so the first-run wipe is skipped.
    static void UsedStore() { engine::PreferenceStore::Current().SetInt("FirstRun", 1); }

    const std::filesystem::path& SaveDir() const { return m_dir.Path(); }

    // Cleared before SetUp, the lobby scene "Main" is never registered.
    bool m_withLobby = true;
    std::optional<game::ConfirmPopup::RESULT> m_consentAnswer;
    int m_consentOpened = 0;
    std::shared_ptr<platform::FakeDeviceInfo> m_device;
    std::shared_ptr<platform::FakeBilling> m_billing;

private:
    struct TraceLine {
        int64_t frame;
        std::string text;
    };
    static void RecordTrace(void* self, std::string_view line) {
        auto* test = static_cast<BootTest*>(self);
        test->m_trace.push_back({engine::World::Current().FrameCount(), std::string(line)});
    }

    testing_support::TempDir m_dir;
    std::vector<TraceLine> m_trace;
};

}  // namespace boot_test
