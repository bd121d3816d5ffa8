#pragma once
// A world with the UI phrases the popups read, a scripted input back end,
// the trace recorded, and small screens that sit on the back-key stack and
// write what happens to them into one shared event list.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/input/scripted_input.hpp"
#include "game/data/localization/localization_manager.hpp"
#include "game/ui/popup/back_button_handler.hpp"
#include "tests/game/ui/popup/ui_test_helpers.hpp"
#include "tests/support/world_fixture.hpp"

namespace popup_test {

using Events = std::vector<std::string>;

// A popup: its back action closes it at once (pops it) unless told to stay.
class TestPopup : public engine::Behaviour, public game::BackButtonHandler::IBackButtonReceiver {
public:
    Events* events = nullptr;
    bool closesAtOnce = true;

    void OnClick_BackButton() override {
        events->push_back(Name() + ".back");
        if (closesAtOnce) Close();
    }
    void Open(bool isPrevClose = false) { game::BackButtonHandler::Instance->Push(this, isPrevClose); }
    void Close() { game::BackButtonHandler::Instance->Pop(this); }
};

// The lobby controller as the stack sees it.
class TestLobby : public engine::Behaviour, public game::BackButtonHandler::ILobbyReceiver {
public:
    Events* events = nullptr;

    void OnClick_BackButton() override { events->push_back("lobby.back"); }
    void OnLobbyMainShow() override { events->push_back("show"); }
    void OnLobbyMainHide() override { events->push_back("hide"); }
};

class PopupTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        engine::log_config::SetTraceSink(&RecordTrace, this);
        m_input = &engine::ScriptedInput::Install();
        LoadPhrases();
    }

    void TearDown() override {
        engine::log_config::SetTraceSink(nullptr, nullptr);
        WorldTest::TearDown();
    }

    // A new process: a new world with its input and phrases.
    void Fresh() {
        ResetWorld();
        m_input = &engine::ScriptedInput::Install();
        LoadPhrases();
        events.clear();
    }

    void LoadPhrases() { ui_test::LoadEnglishUI(kPhrases); }

    game::BackButtonHandler& MakeHandler() {
        auto* handler = engine::GameObject::Create("BackButtonHandler")->AddComponent<game::BackButtonHandler>();
        return *handler;
    }
    game::BackButtonHandler& Handler() { return *game::BackButtonHandler::Instance; }

    TestPopup& MakePopup(const std::string& name, bool closesAtOnce = true) {
        auto* popup = engine::GameObject::Create(name)->AddComponent<TestPopup>();
        popup->events = &events;
        popup->closesAtOnce = closesAtOnce;
        return *popup;
    }
    TestLobby& MakeLobby() {
        auto* lobby = engine::GameObject::Create("Lobby")->AddComponent<TestLobby>();
        lobby->events = &events;
        return *lobby;
    }

    void PressBack() { ui_test::PressBack(world(), *m_input); }

    // Trace lines that start with `prefix`.
    std::vector<std::string> TraceLines(std::string_view prefix) const {
        std::vector<std::string> out;
        for (const auto& line : m_trace) {
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        }
        return out;
    }

    Events events;

    static constexpr std::pair<const char*, const char*> kPhrases[] = {
        {"BUTTON_CONFIRM", "OK"},
        {"EXIT_CANCEL", "Cancel"},
        {"EXIT_ASK", "Leave the game?"},
        {"NOTIFY_NETWORK_CONNECT", "Please connect to the network."},
        {"NOTIFY_REVIEW", "Please rate us."},
    };

private:
    static void RecordTrace(void* self, std::string_view line) {
        static_cast<PopupTest*>(self)->m_trace.emplace_back(line);
    }

    engine::ScriptedInput* m_input = nullptr;
    std::vector<std::string> m_trace;
};

}  // namespace popup_test
