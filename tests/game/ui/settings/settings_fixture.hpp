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
#include "tests/game/ui/popup/ui_test_helpers.hpp"

namespace settings_test {

class SettingsTest : public game_test::PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        m_input = &engine::ScriptedInput::Install();
        ui_test::LoadEnglishUI(kPhrases);
        layer = game::BuildPopupLayer({.animated = false});
    }

    engine::Transform& Canvas() { return layer.uiManager->i_cvsPopup->transform(); }
    game::BackButtonHandler& Handler() { return *layer.handler; }
    game::ConfirmPopup& Confirm() { return *layer.confirm.popup; }

    void PressBack() { ui_test::PressBack(world(), *m_input); }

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
