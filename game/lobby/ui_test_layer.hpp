#pragma once
// A full-screen layer that closes on the first press or on the back key,
// unless touch has been switched off.

#include "engine/message/message.hpp"
#include "engine/scene/cloneable.hpp"
#include "game/ui/popup/back_button_handler.hpp"

namespace game {

class UITestLayer : public engine::Cloneable<UITestLayer>, public BackButtonHandler::IBackButtonReceiver {
    ENGINE_HANDLERS(UITestLayer, engine::Behaviour, table) {
        table.Add("EnableTouch", &UITestLayer::EnableTouch);
        table.Add("DisableTouch", &UITestLayer::DisableTouch);
    }

public:
    // Nothing when already open, so the stack never holds it twice.
    void Open();
    // Nothing while touch is off.
    void Close();
    void EnableTouch() { m_bActivateTouch = true; }
    void DisableTouch() { m_bActivateTouch = false; }

    bool IsOpened() const { return m_isOpened; }
    bool IsTouchActive() const { return m_bActivateTouch; }

    void OnClick_BackButton() override { Close(); }

    void VisitReferences(engine::ReferenceVisitor&) override {}

protected:
    void Update() override;

private:
    bool m_bActivateTouch = false;
    bool m_isOpened = false;
};

}  // namespace game
