/*
 * Shows the consent question, stores the answer and reports it to whoever opened the popup. Open
 * registers for the back key, keeps the variant and the callback, then draws the question. The
 * agree and refuse paths write the store before they call Close, which reads it back for the
 * callback. In the settings variant a refusal first swaps the question for the leave question, and
 * consent is withdrawn only on its yes.
 */
#include "game/ui/settings/gdpr_popup.hpp"

#include "engine/core/log.hpp"
#include "game/core/shared_data.hpp"
#include "game/services/web_links.hpp"

namespace game {

void GDPR::Show(const engine::Ref<engine::GameObject>& go, bool show) {
    if (engine::GameObject* g = go.Get()) g->SetActive(show);
}

void GDPR::Open(OpenType openType, ON_CLOSE_GDPRPOPUP fnOnClosePopup) {
    engine::Log::Trace("consent popup open");
    if (BackButtonHandler* handler = BackButtonHandler::Instance.Get()) {
        handler->Push(this, false);
    } else {
        engine::Log::Warning("GDPR: no back-key handler; the popup opens without the back key");
    }
    gameObject().SetActive(true);
    m_openType = openType;
    m_fnOnClosePopup = std::move(fnOnClosePopup);
    // Needs m_openType set above, since it picks which pair of answer buttons is shown.
    SetGDPR_UI();
}

void GDPR::Close() {
    BackButtonHandler* handler = BackButtonHandler::Instance.Get();
    if (handler && handler->Contains(this)) handler->Pop(this);
    gameObject().SetActive(false);
    // The answer is what the store holds now, not what was clicked.
    const ConfirmPopup::RESULT result =
        SharedData::isGDPRAgreed() ? ConfirmPopup::RESULT::OK : ConfirmPopup::RESULT::CANCEL;
    // Comes last, when the popup is already off the back-key handler and hidden.
    m_fnOnClosePopup.Invoke(result);
}

void GDPR::OnClick_Agree() {
    SharedData::SetGDPRAgreed(true);
    Close();
}

void GDPR::OnClick_Disagree(bool isClose) {
    switch (m_openType) {
        case OpenType::Tile:
            // The close button counts as a refusal here, whatever isClose says. The back key calls
            // Close directly and leaves the stored answer as it was.
            SharedData::SetGDPRAgreed(false);
            Close();
            break;
        case OpenType::Option:
            if (isClose) {
                // The store is not touched, so a player who had agreed before still yields OK.
                Close();
            } else {
                SetQuit_UI();
            }
            break;
        default: break;
    }
}

void GDPR::OnClick_Quit_Yes() {
    SharedData::SetGDPRAgreed(false);
    Close();
}

void GDPR::OnClick_LearnMore() { WebLinks::Open(WebLink::PrivacyPolicy); }

void GDPR::SetGDPR_UI() {
    Show(i_objCloseButton, true);
    Show(i_objQuitButton, false);
    Show(i_objTitleButton, m_openType == OpenType::Tile);
    Show(i_objOptionButton, m_openType == OpenType::Option);
    if (engine::Text* t = i_txtTitle.Get()) t->text = kTitle;
    if (engine::Text* t = i_txtContent.Get()) {
        t->text = kContent;
        // SetQuit_UI centres this same text, so coming back through OnClick_Quit_No has to restore
        // the alignment.
        t->alignment = engine::TextAnchor::UpperLeft;
    }
}

void GDPR::SetQuit_UI() {
    Show(i_objCloseButton, false);
    Show(i_objTitleButton, false);
    Show(i_objOptionButton, false);
    Show(i_objQuitButton, true);
    if (engine::Text* t = i_txtTitle.Get()) t->text = kQuitTitle;
    if (engine::Text* t = i_txtContent.Get()) {
        t->text = kQuitContent;
        t->alignment = engine::TextAnchor::MiddleCenter;
    }
}

}  // namespace game
