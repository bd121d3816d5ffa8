#pragma once
// InGameManager: the run's state and its broadcast. Every change of the state
// is sent as "OnStateChanged" (the state as its one argument) to the
// manager's object and everything below it, synchronously and in scene-tree
// order; components without the handler are skipped.
//
// Instance is the run manager of the loaded scene (the run scene's, or the
// lobby's); it reads null once that manager is gone.

#include <cstdint>
#include <optional>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/text/enum_names.hpp"

namespace game {

class InGameManager : public engine::Behaviour {
public:
    // Compared by number throughout the runner: the values are fixed.
    enum class STATE : int32_t {
        UNINIT = 0,
        INITIALIZED = 1,
        LOBBY = 2,
        START_INGAME = 3,
        PLAYING = 4,
        GAME_END = 5,
    };

    static inline engine::Ref<InGameManager> Instance;

    // The state of the live run manager; none without one.
    static std::optional<STATE> CurrentState();

    STATE GetState() const { return m_state; }
    // Stores the state, then broadcasts it.
    void SetState(STATE s);
    bool isPlaying() const { return m_state == STATE::PLAYING; }

    virtual void StartGame() = 0;
    virtual void EndGame() = 0;
    virtual void Pause(bool pause) = 0;
    virtual void AddScore(float s) = 0;

protected:
    STATE m_state = STATE::UNINIT;
};

inline constexpr engine::EnumEntry<InGameManager::STATE> kInGameStateNames[] = {
    {InGameManager::STATE::UNINIT, "UNINIT"},   {InGameManager::STATE::INITIALIZED, "INITIALIZED"},
    {InGameManager::STATE::LOBBY, "LOBBY"},     {InGameManager::STATE::START_INGAME, "START_INGAME"},
    {InGameManager::STATE::PLAYING, "PLAYING"}, {InGameManager::STATE::GAME_END, "GAME_END"},
};
inline std::span<const engine::EnumEntry<InGameManager::STATE>> EnumNamesOf(InGameManager::STATE) {
    return kInGameStateNames;
}

}  // namespace game
