#pragma once
// A world with the store on a temporary file, the UI phrases of the
// settings popups, a scripted input back end and the popup layer (an
// unanimated confirm dialog, so answers close it at once).

#include <string>
#include <utility>

#include "engine/input/scripted_input.hpp"
#include "game/data/localization/localization_manager.hpp"
#include "game/ui/popup/popup_factory.hpp"
#include "tests/game/core/prefs_fixture.hpp"

namespace settings_test {

class SettingsTest : public game_test::PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        m_input = &engine::ScriptedInput::Install();
        game::LocalizationManager& phrases = game::LocalizationManager::Instance();
        phrases.AddLanguage("English");
        phrases.AddCategory("UI");
        for (const auto& [key, text] : kPhrases) phrases.AddTextPhrase("English", "UI", key, text);
        phrases.SetLanguage("English");
        layer = game::BuildPopupLayer({.animated = false});
    }

    engine::Transform& Canvas() { return layer.uiManager->i_cvsPopup->transform(); }
    game::BackButtonHandler& Handler() { return *layer.handler; }
    game::ConfirmPopup& Confirm() { return *layer.confirm.popup; }

    void PressBack() {
        const int64_t frame = world().FrameCount() + 1;
        m_input->Key(frame, engine::KeyCode::Escape, true);
        m_input->Key(frame + 1, engine::KeyCode::Escape, false);
        Step(2);
    }

    static constexpr std::pair<const char*, const char*> kPhrases[] = {
        {"BUTTON_CONFIRM", "OK"},
        {"EXIT_CANCEL", "Cancel"},
        {"SETTING_LANGUAGE", "English"},
        {"SETTING_LANGUAGE_SELECT_CONFIRM", "Change the language to {0}?"},
    };

    game::PopupLayer layer;

private:
    engine::ScriptedInput* m_input = nullptr;
};

}  // namespace settings_test
