#pragma once
// OpeningContorller (so spelled): the opening of every run, replays
// included. The camera starts at the boss, follows it as it runs off
// ahead, swings back to the hero, who catches up at triple speed, and turns
// to the running view while the boss turns round; then the run enters
// PLAYING and the hub raises OnStartPlaying. It sits under the run manager
// for the state broadcast; the boss reads its step on every physics step.
// Its timers and waits run on scaled time, so a pause holds it.

#include <cstdint>
#include <span>

#include "engine/core/component.hpp"
#include "engine/message/message.hpp"
#include "engine/routine/routine.hpp"
#include "engine/text/enum_names.hpp"
#include "game/runner/in_game_manager.hpp"

namespace game {

class OpeningContorller : public engine::Behaviour {
    ENGINE_HANDLERS(OpeningContorller, engine::Behaviour, table) {
        table.Add("OnStateChanged", &OpeningContorller::OnStateChanged);
    }

public:
    enum class OpeningState : int32_t { None = 0, Start = 1, Boss = 2, RunnerFromBoss = 3, Runner = 4, End = 5 };

    float bossFollowTime = -1.0f;
    float runnerFollowTime = -1.0f;
    float bossInDistanceGap = 5.0f;
    float bossOutDistanceGap = 50.0f;

    OpeningState openingState() const { return m_openingState; }
    void openingState(OpeningState state) { m_openingState = state; }

    void OnStateChanged(InGameManager::STATE state);
    void Step(OpeningState state);
    // One frame of a step timer: counts `time` down by the scaled frame
    // time; once it reaches 0 the callback (if any) runs and `next` follows.
    template <class Callback>
    void Timer(float& time, OpeningState next, Callback&& callback) {
        if (!TimerTick(time)) return;
        callback();
        Step(next);
    }
    void Timer(float& time, OpeningState next) {
        if (TimerTick(time)) Step(next);
    }

private:
    bool TimerTick(float& time);
    engine::Routine UpdateState();
    engine::Routine EndAnimation();
    OpeningState m_openingState = OpeningState::None;
};

inline constexpr engine::EnumEntry<OpeningContorller::OpeningState> kOpeningStateNames[] = {
    {OpeningContorller::OpeningState::None, "None"},
    {OpeningContorller::OpeningState::Start, "Start"},
    {OpeningContorller::OpeningState::Boss, "Boss"},
    {OpeningContorller::OpeningState::RunnerFromBoss, "RunnerFromBoss"},
    {OpeningContorller::OpeningState::Runner, "Runner"},
    {OpeningContorller::OpeningState::End, "End"},
};
inline std::span<const engine::EnumEntry<OpeningContorller::OpeningState>> EnumNamesOf(
    OpeningContorller::OpeningState) {
    return kOpeningStateNames;
}

}  // namespace game
