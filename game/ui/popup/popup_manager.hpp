#pragma once
// PopupManager: the scene's holder of the shared popups and of imgBlock, the
// full-screen image whose enabled flag blocks every touch to the UI while a
// popup plays its closing motion. One per scene that has popups; the newest
// one is Instance.
//
// The two waiting overlays (the store is being contacted; something is
// loading) are visible exactly while they are open.

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/graphic.hpp"

namespace game {

// A full-screen overlay that waits with the player; an Open before it
// first woke is kept.
class WaitingOverlay : public engine::Behaviour {
public:
    void Open();
    void Close();
    bool IsOpened() const { return m_bOpened; }

protected:
    void Awake() override;

private:
    bool m_bOpened = false;
};

// "Contacting the store" overlay, around purchases and cloud saves.
class ConnectBilling : public WaitingOverlay {};

namespace popup {

// The scene's loading overlay (PopupManager's), around ad waits, purchases
// and cloud loads.
class LoadingIndicator : public WaitingOverlay {};

}  // namespace popup

class PopupManager : public engine::Behaviour {
public:
    static inline engine::Ref<PopupManager> Instance;

    // Scene data. The shared popups of other screens are held by their
    // objects until their own types come.
    engine::Ref<engine::GameObject> i_objOpenMysteryBox;
    engine::Ref<engine::GameObject> i_objNotEnoughAsset;
    engine::Ref<ConnectBilling> i_objConnectBilling;
    engine::Ref<popup::LoadingIndicator> i_objLoadingIndicator;
    engine::Ref<engine::GameObject> i_objStorePopup;
    engine::Ref<engine::GameObject> i_objADRewardPopup;
    engine::Ref<engine::GameObject> i_objPackagePopup;
    engine::Ref<engine::Image> imgBlock;

    // Whether touches are blocked now (false without a block image).
    bool IsBlocking() const;
    void SetBlock(bool block);

    void DataClear();

protected:
    void Awake() override;
};

}  // namespace game
