/*
 * Switches the waiting overlays on and off through their objects' active state, and the touch
 * block through its image's enabled flag. Open sets the overlay's flag before activating it,
 * because Awake deactivates an object whose flag is unset.
 */
#include "game/ui/popup/popup_manager.hpp"

namespace game {

void WaitingOverlay::Awake() {
    if (!m_bOpened) gameObject().SetActive(false);
}

void WaitingOverlay::Open() {
    m_bOpened = true;
    gameObject().SetActive(true);
}

void WaitingOverlay::Close() {
    m_bOpened = false;
    gameObject().SetActive(false);
}

void PopupManager::Awake() {
    Instance = engine::Ref<PopupManager>(this);
    SetBlock(false);
}

bool PopupManager::IsBlocking() const {
    const engine::Image* block = imgBlock.Get();
    return block && block->Enabled();
}

void PopupManager::SetBlock(bool block) {
    if (engine::Image* image = imgBlock.Get()) image->SetEnabled(block);
}

void PopupManager::DataClear() { Instance.Reset(); }

}  // namespace game
