#pragma once
// A booted game on the shipped content with the real lobby and run scenes
// (the run's hero is the scripted test hero unless a test selects the real
// one), and test panels plugged into the run's hub: a HUD and a continue popup
// that record what the hub asks of them (the continue popup's answer is the
// test's), and a result screen that records its openings.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/scene/scene_manager.hpp"
#include "game/boot/boot_scenes.hpp"
#include "game/lobby/lobby_scene.hpp"
#include "game/lobby/lobby_ui_manager.hpp"
#include "game/profile/inventory.hpp"
#include "game/runner/game_data_manager.hpp"
#include "game/runner/game_ui_manager.hpp"
#include "game/runner/in_game_scene.hpp"
#include "game/runner/in_game_time_manager.hpp"
#include "game/runner/jux_in_game_manager.hpp"
#include "tests/game/boot/boot_fixture.hpp"

namespace runner_test {

using Lines = std::vector<std::string>;

// Every call of the hub on a panel, as "<panel>.<call>", in order.
inline Lines& PanelCalls() {
    static Lines calls;
    return calls;
}

class TestRunning : public engine::Behaviour, public game::IRunningUI {
public:
    void Open() override {
        Note("Open");
        m_shown = true;
    }
    void Close() override {
        Note("Close");
        m_shown = false;
    }
    bool IsShown() const override { return m_shown; }
    void OnJuxDead() override { Note("OnJuxDead"); }
    void ContinueRunning() override { Note("ContinueRunning"); }
    void OnUseVehicle(game::Item&, int64_t) override { Note("OnUseVehicle"); }
    void UseDisableVehicle() override { Note("UseDisableVehicle"); }

private:
    static void Note(const char* call) { PanelCalls().push_back(std::string("Running.") + call); }
    bool m_shown = false;
};

class TestContinue : public engine::Behaviour, public game::IContinueUI {
public:
    void Init(OnClose onClose, int64_t peanut, int32_t price, float) override {
        PanelCalls().push_back("Continue.Init " + std::to_string(peanut) + " " + std::to_string(price));
        m_onClose = std::move(onClose);
    }
    // Answers the open popup as its buttons would.
    void Answer(bool bContinue) {
        OnClose close = std::move(m_onClose);
        m_onClose = nullptr;
        if (close) close(bContinue);
    }
    bool Waiting() const { return static_cast<bool>(m_onClose); }

private:
    OnClose m_onClose;
};

class TestResult : public engine::Behaviour, public game::IResultUI {
public:
    void Open() override { PanelCalls().push_back("Result.Open"); }
    void CloseForce() override { PanelCalls().push_back("Result.CloseForce"); }
    void AddADRewardTripleCoin(int64_t coins) override {
        PanelCalls().push_back("Result.AddADRewardTripleCoin " + std::to_string(coins));
    }
    void DisableCoinAdButton() override { PanelCalls().push_back("Result.DisableCoinAdButton"); }
};

class RunTest : public boot_test::BootTest {
protected:
    void SetUp() override {
        BootTest::SetUp();
        PanelCalls().clear();
        game::RegisterLobbyScene();
        game::RegisterInGameScene();
        // These tests walk the run flow on the scripted hero's schedule; a test
        // of the real hero selects it before the run scene is built.
        game::SetInGameHero(game::HeroKind::Test);
        game::SetInGameSceneExtension([this](game::InGameScene& scene) { ExtendAsRunTest(scene); });
    }

    // What this fixture adds to each build of the run scene: the start-up
    // loader of a direct start and, unless the scene's own panels are kept,
    // the recording panels.
    void ExtendAsRunTest(game::InGameScene& scene) {
        game::AddDirectStartLoader();
        if (m_realPanels) return;
        // The recording panels stand in for the scene's HUD and continue
        // popup, which go, so that only the recording ones follow the run.
        for (engine::Component* real : {static_cast<engine::Component*>(scene.panels.running.Get()),
                                        static_cast<engine::Component*>(scene.panels.continuePopup.Get())}) {
            if (real) engine::DestroyImmediate(&real->gameObject());
        }
        game::GameUIManager* hub = scene.hub.Get();
        if (!m_withPanels) {
            hub->i_objRunningUI.Reset();
            hub->i_objContinue.Reset();
            hub->i_objPauseUI.Reset();
            hub->i_objCountdown.Reset();
            return;
        }
        engine::GameObject* canvas = hub->i_cvsGame.Get();
        hub->i_objRunningUI = engine::Ref<game::IRunningUI>(Make<TestRunning>("Running", canvas));
        hub->i_objContinue = engine::Ref<game::IContinueUI>(Make<TestContinue>("Continue", canvas));
        hub->i_objResultUI = engine::Ref<game::IResultUI>(Make<TestResult>("Result", canvas));
    }

    template <class T>
    static T* Make(const char* name, engine::GameObject* parent) {
        return engine::GameObject::Create(name, parent ? &parent->transform() : nullptr)->AddComponent<T>();
    }

    // Boots to the real lobby.
    void BootToLobby() {
        UsedStore();
        Boot();
        ASSERT_TRUE(game::LobbyUIManager::Instance) << "the lobby did not open";
    }

    // The lobby's start, then frames until the run plays.
    void StartRunFromLobby() {
        game::LobbyUIManager::Instance->OnClick_StartGame();
        RunUntil([] { return Playing(); });
        ASSERT_TRUE(Playing()) << "the run never reached PLAYING";
    }

    static bool Playing() {
        return engine::SceneManager::ActiveSceneName() == "InGame" &&
               game::InGameManager::CurrentState() == game::InGameManager::STATE::PLAYING;
    }

    static game::TestRunnerController* Hero() { return engine::FindObjectOfType<game::TestRunnerController>(); }
    static TestContinue* ContinuePopup() { return engine::FindObjectOfType<TestContinue>(); }
    static game::GameUIManager* Hub() { return game::GameUIManager::Instance.Get(); }
    static game::JuxInGameManager* Manager() { return game::JuxInGameManager::Current(); }
    static std::shared_ptr<game::RunningData> Run() { return game::GameDataManager::Instance().GetRunningData(); }
    static int64_t Held(game::ITEM_PREDEFINED_ID id) {
        const auto item = game::Inventory::Instance().GetItem(id);
        return item ? item->Count() : 0;
    }

    bool m_withPanels = true;
    // The scene's own panels instead of the recording ones.
    bool m_realPanels = false;
};

}  // namespace runner_test
