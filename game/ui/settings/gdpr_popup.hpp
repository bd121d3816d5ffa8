#pragma once
// GDPR: the privacy-consent popup. The start-up variant (Tile) asks players
// of consent countries at the loading step; the settings variant (Option)
// lets them withdraw, behind a leave question. Its close callback gets OK
// when consent is stored as granted, else CANCEL; what a refusal leads to
// (the app ends, the game restarts) is the caller's.

#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world_local.hpp"
#include "engine/event/event.hpp"
#include "engine/message/message.hpp"
#include "engine/ui/graphic.hpp"
#include "game/ui/popup/back_button_handler.hpp"
#include "game/ui/popup/confirm_popup.hpp"

namespace game {

class GDPR : public engine::Behaviour, public BackButtonHandler::IBackButtonReceiver {
    ENGINE_HANDLERS(GDPR, engine::Behaviour, table) {
        table.Add("OnClick_Agree", &GDPR::OnClick_Agree);
        // Scene buttons pass the close flag as 0 or 1.
        table.Add("OnClick_Disagree", &GDPR::OnClickDisagreeArg);
        table.Add("OnClick_Quit_Yes", &GDPR::OnClick_Quit_Yes);
        table.Add("OnClick_Quit_No", &GDPR::OnClick_Quit_No);
        table.Add("OnClick_LearnMore", &GDPR::OnClick_LearnMore);
    }

public:
    enum class OpenType : int32_t { Tile = 0, Option = 1 };
    using ON_CLOSE_GDPRPOPUP = engine::Callback<ConfirmPopup::RESULT>;

    static constexpr const char* kTitle = "Privacy Policy(GDPR)";
    static constexpr const char* kContent =
        "Your agreement is required about service terms and privacy policy to use this app.";
    static constexpr const char* kQuitTitle = "NOTICE";
    static constexpr const char* kQuitContent = "The game won't able to use any longer, will you proceed it?";

    // Scene data.
    engine::Ref<engine::Text> i_txtTitle;
    engine::Ref<engine::Text> i_txtContent;
    engine::Ref<engine::GameObject> i_objTitleButton;   // start-up answers
    engine::Ref<engine::GameObject> i_objOptionButton;  // settings answers
    engine::Ref<engine::GameObject> i_objCloseButton;
    engine::Ref<engine::GameObject> i_objQuitButton;  // yes and no of the leave question

    void Open(OpenType openType, ON_CLOSE_GDPRPOPUP fnOnClosePopup);
    void Close();
    void OnClick_BackButton() override { Close(); }

    void OnClick_Agree();
    // The scene passes whether the button is the close button.
    void OnClick_Disagree(bool isClose);
    void OnClick_Quit_Yes();
    void OnClick_Quit_No() { SetGDPR_UI(); }
    void OnClick_LearnMore();

    void SetGDPR_UI();
    void SetQuit_UI();

    OpenType openType() const { return m_openType; }

private:
    void OnClickDisagreeArg(int isClose) { OnClick_Disagree(isClose != 0); }
    static void Show(const engine::Ref<engine::GameObject>& go, bool show);

    OpenType m_openType = OpenType::Tile;
    engine::CallbackField<ConfirmPopup::RESULT> m_fnOnClosePopup;
};

}  // namespace game
