/*
 * Turns the numbers sent by animation clips into changes to the runner, the time scale, the camera
 * and the music. Numbers without a case are ignored, and a missing manager, track or sound manager
 * just leaves out its share.
 */
#include "game/runner/animator_processor.hpp"

#include "game/core/sound_manager.hpp"
#include "game/runner/dynamic_platform.hpp"
#include "game/runner/in_game_time_manager.hpp"
#include "game/runner/jux_in_game_manager.hpp"
#include "game/runner/jux_runner_controller.hpp"

namespace game {

namespace {

void SetMusicPitch(float pitch) {
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->ChangePitch(pitch);
}

}  // namespace

void AnimatorProcessor::Start() { m_gameManager = engine::Ref<JuxInGameManager>(JuxInGameManager::Current()); }

void AnimatorProcessor::AnimationEvent(int32_t type) {
    JuxInGameManager* manager = m_gameManager.Get();
    // A runner of another class gives null. Run and Jump_Down then do nothing, while the special
    // jump still slows time and lowers the music.
    auto* runner = manager ? dynamic_cast<JuxRunnerController*>(manager->m_runner.Get()) : nullptr;
    switch (static_cast<AnimationType>(type)) {
        case AnimationType::Run:
            if (runner) runner->isStartRun = true;
            break;
        case AnimationType::JumpSp_Start:
            if (manager) manager->PlayAnimation("Camera_Jump_Sp", 0.0f);
            // The callback carries the way back to normal pitch, paired with the drop to 0.8 on
            // the next line.
            InGameTimeManager::StartTimeScale(m_StartTimeScale, m_EndTimeScale, [] { SetMusicPitch(1.0f); });
            SetMusicPitch(m_BGMPitchValue);
            if (DynamicPlatform* track = DynamicPlatform::Instance.Get()) {
                track->Blowup(transform().Position(), 30.0f, 2500.0f, 2.0f);
            }
            break;
        case AnimationType::JumpSp_End: InGameTimeManager::FinishTimeScale(); break;
        case AnimationType::Jump_Down:
            // Landing from an ordinary jump must not touch the time scale or the pitch.
            if (runner && runner->GetJumpType() == RunnerController::JUMPTYPE::SPECIAL) {
                runner->SpecialJumpEnd();
                InGameTimeManager::SetTimeScale(1.0f);
                SetMusicPitch(1.0f);
            }
            break;
        default: break;
    }
}

}  // namespace game
