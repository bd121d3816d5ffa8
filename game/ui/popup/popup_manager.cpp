#include "game/ui/popup/popup_manager.hpp"

namespace game {

namespace {

void ShowOverlay(engine::Component& overlay, bool show) { overlay.gameObject().SetActive(show); }

}  // namespace

void ConnectBilling::Awake() {
    // An Open that ran before the overlay first woke is kept.
    if (!m_bOpened) ShowOverlay(*this, false);
}

void ConnectBilling::Open() {
    m_bOpened = true;
    ShowOverlay(*this, true);
}

void ConnectBilling::Close() {
    m_bOpened = false;
    ShowOverlay(*this, false);
}

namespace popup {

void LoadingIndicator::Awake() {
    if (!m_bOpened) ShowOverlay(*this, false);
}

void LoadingIndicator::Open() {
    m_bOpened = true;
    ShowOverlay(*this, true);
}

void LoadingIndicator::Close() {
    m_bOpened = false;
    ShowOverlay(*this, false);
}

}  // namespace popup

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
