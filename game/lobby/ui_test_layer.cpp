/*
 * Shows and hides the layer by switching its game object on and off, pairing the two with a push
 * and a pop of its back-key entry; Open turns touch on because Close refuses to run without it.
 */
#include "game/lobby/ui_test_layer.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "game/ui/popup/back_key.hpp"

namespace game {

void UITestLayer::Open() {
    if (m_isOpened) return;
    gameObject().SetActive(true);
    PushBackKey(this, false, "UITestLayer");
    m_bActivateTouch = true;
    m_isOpened = true;
    engine::Log::Info("UITestLayer::Opened");
}

void UITestLayer::Close() {
    if (!m_bActivateTouch) return;
    PopBackKey(this, "UITestLayer");
    gameObject().SetActive(false);
    m_isOpened = false;
    engine::Log::Info("UITestLayer::Closed");
}

void UITestLayer::Update() {
    if (engine::Input::GetMouseButtonDown(0)) Close();
}

}  // namespace game
