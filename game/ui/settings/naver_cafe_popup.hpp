#pragma once
// The popup that links to the game's fan forum on an outside web portal.

#include "engine/core/component.hpp"
#include "engine/message/message.hpp"
#include "game/ui/popup/back_button_handler.hpp"

namespace game {

class NaverCafePopup : public engine::Behaviour, public BackButtonHandler::IBackButtonReceiver {
    ENGINE_HANDLERS(NaverCafePopup, engine::Behaviour, table) {
        table.Add("Open", &NaverCafePopup::Open);
        table.Add("Close", &NaverCafePopup::Close);
        table.Add("OnClickCafeBtn", &NaverCafePopup::OnClickCafeBtn);
    }

public:
    void Open();
    void Close();
    void OnClick_BackButton() override { Close(); }
    void OnClickCafeBtn();

    bool IsOpened() const { return m_bOpened; }

protected:
    void Awake() override;

private:
    bool m_bOpened = false;
};

}  // namespace game
