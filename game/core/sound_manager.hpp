#pragma once
// SoundManager: the game's music and sound effects, in every scene.
//
// Three music sources (title, lobby, run), one source per effect id, a few
// item-music sources, and two switches the player sets in the settings,
// saved as the typed preference values "BGMSoundOn" and "EffectSoundOn"
// (1 on, 0 off). Exactly one music source is current at a time: start, stop,
// pitch and fade act on it.
//
// One object lives for the whole process: the first one made becomes
// Instance and survives scene loads; a later one destroys itself. Nothing is
// usable before InitOnLoading (the switches and music sources are made
// there): until then every call does nothing, with one warning line.
//
// ButtonSound sits on a UI button and plays a click effect through it.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/event/event.hpp"
#include "engine/math/vector.hpp"
#include "engine/scene/cloneable.hpp"
#include "engine/text/enum_names.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/selectable.hpp"
#include "game/core/player_prefs.hpp"

namespace game {

class SoundManager : public engine::Behaviour {
public:
    // Each effect source's object is named exactly like its member.
    enum class EFFECT : int32_t {
        Coin = 0,
        UI_Button,
        Start,
        LevelUp,
        UI_Swipe,
        GameOver,
        Jump,
        Slide,
        Landing,
        SideMove,
        Bump,
        BossThrow,
        HR_Button,
        HR_Cut,
        HR_Spray,
        HR_Stars,
        HR_Spin_Stars,
        HR_Success,
        HR_Fail,
        HR_Cash,
        HR_Buy_Interior,
        IG_CRUSH,
        IG_Revival,
        IG_COUNTDOWN,
        IG_GET_MATERIAL,
        IG_THROW_LAND,
        UI_SELECT_CHARACTER_PELMO,
        UI_SELECT_CHARACTER_CC,
        UI_SELECT_CHARACTER_SG,
        UI_SELECT_CHARACTER_DORB,
        UI_SELECT_CHARACTER_BT,
        UI_SELECT_CHARACTER_CH,
        UI_SELECT_CHARACTER_PZ,
        UI_SELECT_CHARACTER_MC,
        IG_COUNTDOWN_HURRY,
        IG_Item_01,
        IG_Item_02,
        LB_CHOCO_ACT,
        LB_DORB_ACT,
        LB_CAR_01,
        LB_CAR_02,
        LB_CAR_03,
        HR_Cut_Ready,
        LB_Customer_Talk,
        IG_Robot_Boost,
        IG_FootStep,
        IG_BoxDown,
        IG_Ball,
        HR_Start,
        HR_Start_Clock,
        IG_Magnet,
        IG_ResultBoxShake,
        IG_ResultBoxBoom,
        IG_ResultBoxShine,
        IG_Explosion_Tunnel,
        UI_Pop_Soboro,
        ChildDonutCry,
        ChildDonutHairCut,
        Roulette,
        Launching,
        Rocket,
        RobotHit,
        RobotStun,
        BossAlert,
    };
    static constexpr int32_t EFFECT_COUNT = 64;

    static constexpr std::string_view BGM_SOUND_ON = "BGMSoundOn";
    static constexpr std::string_view EFFECT_SOUND_ON = "EffectSoundOn";

    // Clips of the sources that Create makes. Effects are under
    // EFFECT_CLIP_FOLDER, named after their member ("Sound/Effect/Coin").
    static constexpr std::string_view BGM_TITLE_CLIP = "Sound/BGM/Title";
    static constexpr std::string_view BGM_LOBBY_CLIP = "Sound/BGM/Lobby";
    static constexpr std::string_view BGM_RUN_CLIP = "Sound/BGM/Run";
    static constexpr std::string_view EFFECT_CLIP_FOLDER = "Sound/Effect/";
    struct ItemMusic {
        std::string_view objectName;
        std::string_view clipPath;
    };
    static constexpr ItemMusic ITEM_BGM[] = {
        {"BGM_Item_01", "Sound/BGM/Item_01"},
        {"BGM_Item_02", "Sound/BGM/Item_02"},
    };
    static std::string EffectClipPath(EFFECT id);

    // The instance in use: the first one made.
    static inline engine::Ref<SoundManager> Instance;
    // The scene's manager plays the effect; without one, nothing happens.
    static void Play(EFFECT id) {
        if (SoundManager* sound = Instance.Get()) sound->PlayEffect(id);
    }

    // Scene data: each music object carries one audio source.
    engine::Ref<engine::GameObject> i_objBGMTitle;
    engine::Ref<engine::GameObject> i_objBGMLobby;
    engine::Ref<engine::GameObject> i_objBGMRun;
    // One source per effect, its object named after the EFFECT member.
    std::vector<engine::Ref<engine::AudioSource>> i_aobjEffectSound;
    // Item music, by index.
    std::vector<engine::Ref<engine::AudioSource>> i_objBGM_Item_;

    // The whole sound object as a root of the active scene: the three music
    // objects, one effect source per id and the item music, with their clips
    // loaded from the paths above (a missing clip is logged and its source
    // stays silent). The manager wakes last, with its fields set; when
    // another instance is live, the new object is already marked for
    // destruction and the handle reads as absent after the frame.
    static engine::Ref<SoundManager> Create();

    // Takes the music sources, makes the title music current, makes the two
    // switch values and records the volume of every effect and item-music
    // source. May run again (every pass through loading): the volumes
    // recorded first are kept.
    void InitOnLoading();

    bool IsBGMSound() const;
    bool IsEffectSound() const;

    void PlayBGMTitle();
    void PlayBGMRUN();
    // Makes the lobby music current even with music off.
    void PlayBGMLOBBY();
    void PlayItemBGM(int index);
    void StartBGM();
    void StopBGM();
    void SwitchBGM();
    void SetPlayOrStopBGM(bool on);
    void PlayOrStopBGM();
    // Effects already playing go on.
    void SwitchEffectSound();

    // A pitch given here stays on the source for later plays without one.
    void PlayEffect(EFFECT id, std::optional<float> pitch = std::nullopt, bool loop = false);
    // Does nothing while effects are switched off, even to a looping effect.
    void StopEffect(EFFECT id);
    void PlayEffect3D(EFFECT id, engine::Vector3 position, std::optional<float> pitch = std::nullopt);

    // Effects and item music silent (volume 0) / back to their recorded
    // volumes. Music is untouched.
    void Mute();
    void UnMute();

    void ChangePitch(float pitch);
    // Fades the current music to `volume` over `duration` seconds of game
    // time, so the fade halts while the time scale is 0.
    void ChangeBGMVolume(float duration, float volume);
    // Both fade to half volume over one second.
    void MuteBGMGradually();
    void UnmuteBGMGradually();
    void OnLobbyMainShow();
    void OnLobbyMainHide();

    // The run-flow hub passes its start-running, resume-running and
    // finish-running events: run music on the first two, stop on the last,
    // until OnLeaveInGameScene.
    void OnEnterInGameScene(engine::Event<>& onStartRunning, engine::Event<>& onResumeRunning,
                            engine::Event<>& onFinishRunning);
    void OnLeaveInGameScene();

protected:
    void Awake() override;
    void Update() override;

private:
    // False, with one warning per instance, until InitOnLoading has run.
    bool Ready(std::string_view call) const;
    void PlayBGM(std::string_view call, const engine::Ref<engine::AudioSource>& wanted);
    engine::AudioSource* FindEffectSource(EFFECT id) const;
    void RecordVolumes(std::span<const engine::Ref<engine::AudioSource>> sources);
    void RestoreVolumes(std::span<const engine::Ref<engine::AudioSource>> sources);
    static engine::Ref<engine::AudioSource> MusicSourceOf(const engine::Ref<engine::GameObject>& object,
                                                          std::string_view what);

    std::unordered_map<std::string, float> original_volume_;

    engine::Ref<engine::AudioSource> m_bgmTitleAudioSource;
    engine::Ref<engine::AudioSource> m_bgmLobbyAudioSource;
    engine::Ref<engine::AudioSource> m_bgmRunAudioSource;
    engine::Ref<engine::AudioSource> m_bgmCurrentAudioSource;

    std::shared_ptr<PlayerPrefsInteger> m_ppnIsBGMSound;
    std::shared_ptr<PlayerPrefsInteger> m_ppnIsEffectSound;

    float bgmStartVolume = 0.0f;
    float bgmEndVolume = 0.0f;
    float bgmTransitionStartTime = 0.0f;
    float bgmTransitionEndTime = 0.0f;  // 0: no fade runs

    engine::Subscription m_onStartRunning;
    engine::Subscription m_onResumeRunning;
    engine::Subscription m_onFinishRunning;

    bool m_bInitialized = false;
    mutable bool m_bNotReadyLogged = false;
};

inline constexpr engine::EnumEntry<SoundManager::EFFECT> kSoundEffectNames[] = {
    {SoundManager::EFFECT::Coin, "Coin"},
    {SoundManager::EFFECT::UI_Button, "UI_Button"},
    {SoundManager::EFFECT::Start, "Start"},
    {SoundManager::EFFECT::LevelUp, "LevelUp"},
    {SoundManager::EFFECT::UI_Swipe, "UI_Swipe"},
    {SoundManager::EFFECT::GameOver, "GameOver"},
    {SoundManager::EFFECT::Jump, "Jump"},
    {SoundManager::EFFECT::Slide, "Slide"},
    {SoundManager::EFFECT::Landing, "Landing"},
    {SoundManager::EFFECT::SideMove, "SideMove"},
    {SoundManager::EFFECT::Bump, "Bump"},
    {SoundManager::EFFECT::BossThrow, "BossThrow"},
    {SoundManager::EFFECT::HR_Button, "HR_Button"},
    {SoundManager::EFFECT::HR_Cut, "HR_Cut"},
    {SoundManager::EFFECT::HR_Spray, "HR_Spray"},
    {SoundManager::EFFECT::HR_Stars, "HR_Stars"},
    {SoundManager::EFFECT::HR_Spin_Stars, "HR_Spin_Stars"},
    {SoundManager::EFFECT::HR_Success, "HR_Success"},
    {SoundManager::EFFECT::HR_Fail, "HR_Fail"},
    {SoundManager::EFFECT::HR_Cash, "HR_Cash"},
    {SoundManager::EFFECT::HR_Buy_Interior, "HR_Buy_Interior"},
    {SoundManager::EFFECT::IG_CRUSH, "IG_CRUSH"},
    {SoundManager::EFFECT::IG_Revival, "IG_Revival"},
    {SoundManager::EFFECT::IG_COUNTDOWN, "IG_COUNTDOWN"},
    {SoundManager::EFFECT::IG_GET_MATERIAL, "IG_GET_MATERIAL"},
    {SoundManager::EFFECT::IG_THROW_LAND, "IG_THROW_LAND"},
    {SoundManager::EFFECT::UI_SELECT_CHARACTER_PELMO, "UI_SELECT_CHARACTER_PELMO"},
    {SoundManager::EFFECT::UI_SELECT_CHARACTER_CC, "UI_SELECT_CHARACTER_CC"},
    {SoundManager::EFFECT::UI_SELECT_CHARACTER_SG, "UI_SELECT_CHARACTER_SG"},
    {SoundManager::EFFECT::UI_SELECT_CHARACTER_DORB, "UI_SELECT_CHARACTER_DORB"},
    {SoundManager::EFFECT::UI_SELECT_CHARACTER_BT, "UI_SELECT_CHARACTER_BT"},
    {SoundManager::EFFECT::UI_SELECT_CHARACTER_CH, "UI_SELECT_CHARACTER_CH"},
    {SoundManager::EFFECT::UI_SELECT_CHARACTER_PZ, "UI_SELECT_CHARACTER_PZ"},
    {SoundManager::EFFECT::UI_SELECT_CHARACTER_MC, "UI_SELECT_CHARACTER_MC"},
    {SoundManager::EFFECT::IG_COUNTDOWN_HURRY, "IG_COUNTDOWN_HURRY"},
    {SoundManager::EFFECT::IG_Item_01, "IG_Item_01"},
    {SoundManager::EFFECT::IG_Item_02, "IG_Item_02"},
    {SoundManager::EFFECT::LB_CHOCO_ACT, "LB_CHOCO_ACT"},
    {SoundManager::EFFECT::LB_DORB_ACT, "LB_DORB_ACT"},
    {SoundManager::EFFECT::LB_CAR_01, "LB_CAR_01"},
    {SoundManager::EFFECT::LB_CAR_02, "LB_CAR_02"},
    {SoundManager::EFFECT::LB_CAR_03, "LB_CAR_03"},
    {SoundManager::EFFECT::HR_Cut_Ready, "HR_Cut_Ready"},
    {SoundManager::EFFECT::LB_Customer_Talk, "LB_Customer_Talk"},
    {SoundManager::EFFECT::IG_Robot_Boost, "IG_Robot_Boost"},
    {SoundManager::EFFECT::IG_FootStep, "IG_FootStep"},
    {SoundManager::EFFECT::IG_BoxDown, "IG_BoxDown"},
    {SoundManager::EFFECT::IG_Ball, "IG_Ball"},
    {SoundManager::EFFECT::HR_Start, "HR_Start"},
    {SoundManager::EFFECT::HR_Start_Clock, "HR_Start_Clock"},
    {SoundManager::EFFECT::IG_Magnet, "IG_Magnet"},
    {SoundManager::EFFECT::IG_ResultBoxShake, "IG_ResultBoxShake"},
    {SoundManager::EFFECT::IG_ResultBoxBoom, "IG_ResultBoxBoom"},
    {SoundManager::EFFECT::IG_ResultBoxShine, "IG_ResultBoxShine"},
    {SoundManager::EFFECT::IG_Explosion_Tunnel, "IG_Explosion_Tunnel"},
    {SoundManager::EFFECT::UI_Pop_Soboro, "UI_Pop_Soboro"},
    {SoundManager::EFFECT::ChildDonutCry, "ChildDonutCry"},
    {SoundManager::EFFECT::ChildDonutHairCut, "ChildDonutHairCut"},
    {SoundManager::EFFECT::Roulette, "Roulette"},
    {SoundManager::EFFECT::Launching, "Launching"},
    {SoundManager::EFFECT::Rocket, "Rocket"},
    {SoundManager::EFFECT::RobotHit, "RobotHit"},
    {SoundManager::EFFECT::RobotStun, "RobotStun"},
    {SoundManager::EFFECT::BossAlert, "BossAlert"},
};
constexpr std::span<const engine::EnumEntry<SoundManager::EFFECT>> EnumNamesOf(SoundManager::EFFECT) {
    return kSoundEffectNames;
}
static_assert(std::size(kSoundEffectNames) == SoundManager::EFFECT_COUNT);
static_assert(static_cast<int32_t>(SoundManager::EFFECT::BossAlert) == SoundManager::EFFECT_COUNT - 1);

// On a UI button: plays `sound_type_` on a click, unless the button was
// inactive or not interactable when it was pressed.
class ButtonSound : public engine::Cloneable<ButtonSound>,
                    public engine::PointerDownHandler,
                    public engine::PointerClickHandler {
public:
    ButtonSound() = default;
    ButtonSound(const ButtonSound& other)
        : Cloneable(other),
          engine::PointerDownHandler(),
          engine::PointerClickHandler(),
          sound_type_(other.sound_type_) {}

    SoundManager::EFFECT sound_type_ = SoundManager::EFFECT::UI_Button;

    void VisitReferences(engine::ReferenceVisitor& v) override { v(m_btn); }

    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerClick(const engine::PointerEventData& data) override;

protected:
    void Start() override;

private:
    engine::Ref<engine::Button> m_btn;
    bool m_bInhibitClickSound = false;
};

}  // namespace game
