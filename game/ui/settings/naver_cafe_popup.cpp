/*
 * Shows and hides the forum popup, registers it for the back key while it is open, and hands the
 * cafe button's tap to WebLinks.
 */
#include "game/ui/settings/naver_cafe_popup.hpp"

#include "engine/core/log.hpp"
#include "game/services/web_links.hpp"

namespace game {

void NaverCafePopup::Awake() {
    // Open sets the flag before it activates the object, so an Awake set off by that activation
    // leaves the popup visible.
    if (!m_bOpened) gameObject().SetActive(false);
}

void NaverCafePopup::Open() {
    m_bOpened = true;
    gameObject().SetActive(true);
    if (BackButtonHandler* handler = BackButtonHandler::Instance.Get()) {
        handler->Push(this, false);
    } else {
        engine::Log::Warning("NaverCafePopup: no back-key handler; the popup opens without the back key");
    }
}

void NaverCafePopup::Close() {
    m_bOpened = false;
    BackButtonHandler* handler = BackButtonHandler::Instance.Get();
    if (handler && handler->Contains(this)) handler->Pop(this);
    gameObject().SetActive(false);
}

void NaverCafePopup::OnClickCafeBtn() { WebLinks::Open(WebLink::Forum); }

}  // namespace game
