#pragma once
// The run-scene panels the hub drives, as the hub sees them. The HUD, the
// pause popup, the resume countdown, the continue popup and the result
// screen implement these on their components and are set into the hub's
// scene fields; a panel the scene lacks is skipped (logged once per hub).

#include <cstdint>
#include <functional>

#include "engine/event/event.hpp"

namespace game {

class Item;

// The HUD ("Running").
class IRunningUI {
public:
    // Back-key receiver, panel hidden until the play starts, slots cleared.
    virtual void Open() = 0;
    // Off the back-key stack and hidden.
    virtual void Close() = 0;
    virtual bool IsShown() const = 0;
    // Dead flag set, item timers held, start-item buttons removed.
    virtual void OnJuxDead() = 0;
    // Dead flag cleared, item timers released.
    virtual void ContinueRunning() = 0;
    // The ride item was spent (the inventory's CONSUME of T_USE_RIDE).
    virtual void OnUseVehicle(Item& item, int64_t count) = 0;
    // The ride slot shown as not available.
    virtual void UseDisableVehicle() = 0;

protected:
    ~IRunningUI() = default;
};

// The continue popup ("Continue").
class IContinueUI {
public:
    using OnClose = std::function<void(bool bContinue)>;
    // Opens with a close callback, the player's PEANUT, the price and the
    // seconds the back key stays locked.
    virtual void Init(OnClose onClose, int64_t peanut, int32_t price, float backKeyLock) = 0;

protected:
    ~IContinueUI() = default;
};

// The pause popup ("Pause").
class IPauseUI {
public:
    virtual void CloseForce() = 0;

protected:
    ~IPauseUI() = default;
};

// The resume countdown ("Countdown").
class ICountdownUI {
public:
    // Raised when a resume countdown has run out.
    static constinit inline engine::StaticEvent<> OnFinishCountdown{};

    virtual void Close() = 0;
    virtual void StartResumeCountDown() = 0;

protected:
    ~ICountdownUI() = default;
};

// The result screen ("Result").
class IResultUI {
public:
    virtual void Open() = 0;
    virtual void CloseForce() = 0;
    // The rewarded triple-coin video paid: the score shows the tripled
    // coins, and the coin-ad button goes off.
    virtual void AddADRewardTripleCoin(int64_t addedCoins) = 0;
    virtual void DisableCoinAdButton() = 0;

protected:
    ~IResultUI() = default;
};

}  // namespace game
