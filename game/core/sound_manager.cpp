/*
 * Plays music and sound effects through audio sources attached to one long-lived object. Awake
 * claims Instance, then InitOnLoading resolves the music sources, makes the saved switches and
 * records volumes; the playback calls check Ready first and return early until that has happened.
 * Music calls meet in one current source, which they stop or replace before starting another,
 * while effects are found by the name of their object. A fade is only noted down by
 * ChangeBGMVolume, and Update carries it out frame by frame. During a run, the start, resume and
 * finish events drive the same public music methods.
 */
#include "game/core/sound_manager.hpp"

#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/math/mathf.hpp"
#include "engine/resource/resources.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/text/number.hpp"

namespace game {

namespace {

constexpr float kGradualFadeSeconds = 1.0f;
// Both gradual fades end here, muting as well as unmuting.
constexpr float kGradualFadeVolume = 0.5f;

// PlayBGM logs before it looks at the music switch, so a request made with music off still shows
// in the log.
void LogBGM(std::string_view call) { engine::Log::Warning("BGM: " + std::string(call)); }

// Accepts null, so callers can pass the result of Ref::Get() without testing whether the source
// still exists.
void StopIfPlaying(engine::AudioSource* source) {
    if (source && source->IsPlaying()) source->Stop();
}

// Switch values: 1 on, 0 off; a flip turns anything but 1 on.
int32_t Flipped(int32_t value) { return value == 1 ? 0 : 1; }

}  // namespace

std::string SoundManager::EffectClipPath(EFFECT id) { return std::string(EFFECT_CLIP_FOLDER) + engine::EnumName(id); }

engine::Ref<SoundManager> SoundManager::Create() {
    // Built inactive so that the manager wakes with its fields set, as it
    // would when its scene is loaded.
    engine::GameObject* root = engine::GameObject::Create("SoundManager", nullptr, false);
    // Collected while the sources are made and logged after the last one, one line per path.
    std::vector<std::string> missing;
    // The object name given here is more than a label: FindEffectSource looks effects up by it,
    // and original_volume_ uses it as its key.
    auto makeSource = [&missing](std::string name, engine::Transform& parent, std::string_view clipPath, bool loop) {
        engine::GameObject* go = engine::GameObject::Create(std::move(name), &parent);
        auto* source = go->AddComponent<engine::AudioSource>();
        if (auto clip = engine::Resources::LoadClip(clipPath)) {
            source->SetClip(std::move(clip));
        } else {
            // The source is still returned without a clip, so the lists keep their positions and
            // item indices do not shift.
            missing.emplace_back(clipPath);
        }
        if (loop) source->SetLoop(true);
        return source;
    };

    auto* bgmTitle = makeSource("BGM_Title", root->transform(), BGM_TITLE_CLIP, true);
    auto* bgmLobby = makeSource("BGM_Lobby", root->transform(), BGM_LOBBY_CLIP, true);
    auto* bgmRun = makeSource("BGM_Run", root->transform(), BGM_RUN_CLIP, true);

    engine::GameObject* effects = engine::GameObject::Create("EffectSound", &root->transform());
    std::vector<engine::Ref<engine::AudioSource>> effectSources;
    for (const auto& entry : engine::EnumTable<EFFECT>()) {
        effectSources.emplace_back(
            makeSource(std::string(entry.name), effects->transform(), EffectClipPath(entry.value), false));
    }

    engine::GameObject* items = engine::GameObject::Create("BGM_Item", &root->transform());
    std::vector<engine::Ref<engine::AudioSource>> itemSources;
    // The order of ITEM_BGM becomes the index that PlayItemBGM takes: 0 is BGM_Item_01, 1 is
    // BGM_Item_02.
    for (const ItemMusic& item : ITEM_BGM) {
        itemSources.emplace_back(makeSource(std::string(item.objectName), items->transform(), item.clipPath, true));
    }

    for (const std::string& path : missing) {
        engine::Log::Warning("SoundManager: no clip \"" + path + "\"; its source stays silent");
    }

    auto* manager = root->AddComponent<SoundManager>();
    manager->i_objBGMTitle = &bgmTitle->gameObject();
    manager->i_objBGMLobby = &bgmLobby->gameObject();
    manager->i_objBGMRun = &bgmRun->gameObject();
    manager->i_aobjEffectSound = std::move(effectSources);
    manager->i_objBGM_Item_ = std::move(itemSources);
    engine::Ref<SoundManager> handle(manager);
    // Awake runs on this activation, so every field must be assigned above this line.
    root->SetActive(true);
    return handle;
}

void SoundManager::Awake() {
    // Once the earlier instance is gone its Ref tests false, and the next manager to wake takes
    // its place. Comparing with this keeps the instance in use from destroying itself.
    if (Instance && Instance.Get() != this) {
        engine::Destroy(&gameObject());
        return;
    }
    Instance = engine::Ref<SoundManager>(this);
    // Only a root object can be kept across scene loads by itself; a child shares the fate of its
    // parent.
    if (transform().Parent() == nullptr) {
        engine::SceneManager::DontDestroyOnLoad(&gameObject());
    } else {
        engine::Log::Warning("SoundManager: '" + gameObject().Name() +
                             "' is not a root object, so it goes with its scene");
    }
}

// The guard in front of the switch pointers, which are null until InitOnLoading. The log flag is
// shared by all calls, so only the first early one is named: PlayBGMLOBBY followed by StopBGM
// gives a single line, for PlayBGMLOBBY. The flag is mutable because const getters come through
// here too.
bool SoundManager::Ready(std::string_view call) const {
    if (m_bInitialized) return true;
    if (!m_bNotReadyLogged) {
        m_bNotReadyLogged = true;
        engine::Log::Warning("SoundManager: " + std::string(call) +
                             " before InitOnLoading; sound calls do nothing until then");
    }
    return false;
}

// An absent object and an object without an audio source end the same way: an error line and an
// empty Ref. Users of the result therefore test it before playing.
engine::Ref<engine::AudioSource> SoundManager::MusicSourceOf(const engine::Ref<engine::GameObject>& object,
                                                             std::string_view what) {
    engine::AudioSource* source = object ? object->GetComponent<engine::AudioSource>() : nullptr;
    if (!source) engine::Log::Error("SoundManager: no " + std::string(what) + " music source; it stays silent");
    return engine::Ref<engine::AudioSource>(source);
}

// Effects and item music share one map keyed by object name, so two sources with the same name
// would share the volume recorded first. For example, Coin found at 0.8 and then muted reads 0 on
// the next pass, but its entry stays 0.8.
void SoundManager::RecordVolumes(std::span<const engine::Ref<engine::AudioSource>> sources) {
    for (const auto& ref : sources) {
        if (engine::AudioSource* source = ref.Get()) {
            // A later pass keeps the volume found first: by then Mute may
            // have left the sources at 0.
            original_volume_.try_emplace(source->gameObject().Name(), source->Volume());
        }
    }
}

void SoundManager::InitOnLoading() {
    m_bgmTitleAudioSource = MusicSourceOf(i_objBGMTitle, "title");
    m_bgmLobbyAudioSource = MusicSourceOf(i_objBGMLobby, "lobby");
    m_bgmRunAudioSource = MusicSourceOf(i_objBGMRun, "run");

    // On a later pass the lobby or run music may still be playing; once the
    // title is current nothing would reach it, not even the music switch.
    engine::AudioSource* previous = m_bgmCurrentAudioSource.Get();
    // On the first pass previous is null and nothing is stopped. Title music that is already
    // current plays on without a break.
    if (previous != m_bgmTitleAudioSource.Get()) StopIfPlaying(previous);
    m_bgmCurrentAudioSource = m_bgmTitleAudioSource;

    m_ppnIsBGMSound = PlayerPrefsInteger::Create(std::string(BGM_SOUND_ON), 1);
    m_ppnIsEffectSound = PlayerPrefsInteger::Create(std::string(EFFECT_SOUND_ON), 1);

    RecordVolumes(i_aobjEffectSound);
    RecordVolumes(i_objBGM_Item_);
    // Set last, because from here on Ready lets calls through to the switch pointers and recorded
    // volumes made above.
    m_bInitialized = true;
}

bool SoundManager::IsBGMSound() const {
    if (!Ready("IsBGMSound")) return false;
    return m_ppnIsBGMSound->Value() == 1;
}

bool SoundManager::IsEffectSound() const {
    if (!Ready("IsEffectSound")) return false;
    return m_ppnIsEffectSound->Value() == 1;
}

// Common path for title, run and item music. With music off it returns before touching the current
// source: if the title is current and the run music is asked for, the title stays current, and it
// is what plays when music is switched on again.
void SoundManager::PlayBGM(std::string_view call, const engine::Ref<engine::AudioSource>& wanted) {
    if (!Ready(call)) return;
    LogBGM(call);
    if (!IsBGMSound()) return;
    if (!wanted) {
        engine::Log::Warning("SoundManager: " + std::string(call) + " has no music source; nothing changes");
        return;
    }
    engine::AudioSource* current = m_bgmCurrentAudioSource.Get();
    if (current != wanted.Get()) StopIfPlaying(current);
    // The wanted music, already current and playing, is not restarted.
    if (current && current->IsPlaying()) return;
    // Reached when the former music has just been stopped, when there was none, or when the wanted
    // source was already current but idle.
    m_bgmCurrentAudioSource = wanted;
    wanted->Play();
}

void SoundManager::PlayBGMTitle() { PlayBGM("PlayBGMTitle", m_bgmTitleAudioSource); }

void SoundManager::PlayBGMRUN() { PlayBGM("PlayBGMRUN", m_bgmRunAudioSource); }

void SoundManager::PlayItemBGM(int index) {
    if (!Ready("PlayItemBGM")) return;
    // The negative test comes before the cast to an unsigned type. With two items, index 2 is
    // refused and logged as out of 0..1; the size is cast to int before 1 is subtracted, so an
    // empty list reads 0..-1 instead of wrapping round.
    if (index < 0 || static_cast<size_t>(index) >= i_objBGM_Item_.size()) {
        engine::Log::Warning("SoundManager: PlayItemBGM index " + std::to_string(index) + " out of 0.." +
                             std::to_string(static_cast<int>(i_objBGM_Item_.size()) - 1) + "; ignored");
        return;
    }
    PlayBGM("PlayItemBGM", i_objBGM_Item_[static_cast<size_t>(index)]);
}

// Does not go through PlayBGM, which would leave the current source unchanged while music is off.
void SoundManager::PlayBGMLOBBY() {
    if (!Ready("PlayBGMLOBBY")) return;
    LogBGM("PlayBGMLOBBY");
    if (!m_bgmLobbyAudioSource) {
        engine::Log::Warning("SoundManager: PlayBGMLOBBY has no music source; nothing changes");
        return;
    }
    engine::AudioSource* current = m_bgmCurrentAudioSource.Get();
    if (current != m_bgmLobbyAudioSource.Get()) StopIfPlaying(current);
    // Current even with music off, so switching music on in the lobby plays it.
    m_bgmCurrentAudioSource = m_bgmLobbyAudioSource;
    // The IsPlaying test lets the lobby be shown again without restarting its music.
    if (IsBGMSound() && !m_bgmLobbyAudioSource->IsPlaying()) m_bgmLobbyAudioSource->Play();
}

void SoundManager::StartBGM() {
    if (!Ready("StartBGM")) return;
    LogBGM("StartBGM");
    if (!IsBGMSound()) return;
    // Unlike PlayBGM, this calls Play without asking whether the source is already playing.
    if (engine::AudioSource* current = m_bgmCurrentAudioSource.Get()) current->Play();
}

void SoundManager::StopBGM() {
    if (!Ready("StopBGM")) return;
    LogBGM("StopBGM");
    // The source stays current after stopping, so StartBGM or the music switch can start it again.
    StopIfPlaying(m_bgmCurrentAudioSource.Get());
}

void SoundManager::SwitchBGM() {
    if (!Ready("SwitchBGM")) return;
    m_ppnIsBGMSound->SetValue(Flipped(m_ppnIsBGMSound->Value()));
    PlayOrStopBGM();
}

void SoundManager::SetPlayOrStopBGM(bool on) {
    if (!Ready("SetPlayOrStopBGM")) return;
    // The value must be written before PlayOrStopBGM, which reads it back through IsBGMSound to
    // decide what to do.
    m_ppnIsBGMSound->SetValue(on ? 1 : 0);
    PlayOrStopBGM();
}

void SoundManager::PlayOrStopBGM() {
    if (!Ready("PlayOrStopBGM")) return;
    engine::AudioSource* current = m_bgmCurrentAudioSource.Get();
    if (!current) return;
    if (IsBGMSound()) {
        current->Play();
    } else {
        current->Stop();
    }
}

void SoundManager::SwitchEffectSound() {
    if (!Ready("SwitchEffectSound")) return;
    m_ppnIsEffectSound->SetValue(Flipped(m_ppnIsEffectSound->Value()));
}

// A linear search by object name, so the list may be in any order and have gaps. An id outside the
// name table, such as 64, is warned about; a known id without a source returns null without a log
// line.
engine::AudioSource* SoundManager::FindEffectSource(EFFECT id) const {
    const auto name = engine::FindEnumName(id);
    if (!name) {
        engine::Log::Warning("SoundManager: unknown effect id " + std::to_string(static_cast<int32_t>(id)) +
                             "; nothing plays");
        return nullptr;
    }
    for (const auto& ref : i_aobjEffectSound) {
        engine::AudioSource* source = ref.Get();
        if (source && source->gameObject().Name() == *name) return source;
    }
    return nullptr;
}

void SoundManager::PlayEffect(EFFECT id, std::optional<float> pitch, bool loop) {
    if (!Ready("PlayEffect")) return;
    if (m_ppnIsEffectSound->Value() == 0) return;
    engine::AudioSource* source = FindEffectSource(id);
    if (!source) return;
    // Set on every play, so an earlier looping call does not leave the next plain one looping.
    // Pitch differs: after a play at 1.2, a call without a pitch still sounds at 1.2.
    source->SetLoop(loop);
    if (pitch) source->SetPitch(*pitch);
    source->Play();
}

void SoundManager::StopEffect(EFFECT id) {
    if (!Ready("StopEffect")) return;
    // The switch gates new calls only: with effects off a looping effect
    // started earlier goes on.
    if (m_ppnIsEffectSound->Value() == 0) return;
    if (engine::AudioSource* source = FindEffectSource(id)) source->Stop();
}

void SoundManager::PlayEffect3D(EFFECT id, engine::Vector3 position, std::optional<float> pitch) {
    if (!Ready("PlayEffect3D")) return;
    if (m_ppnIsEffectSound->Value() == 0) return;
    engine::AudioSource* source = FindEffectSource(id);
    if (!source) return;
    if (pitch) source->SetPitch(*pitch);
    // The effect's own source only supplies the clip here and is not started, so StopEffect, which
    // acts on that source, does not end this sound.
    engine::AudioSource::PlayClipAtPoint(source->Clip(), position);
}

// Works on volume alone: sources keep playing unheard and the saved switches are not changed.
// PlayEffect does not set a volume, so effects started after this stay silent until UnMute.
void SoundManager::Mute() {
    if (!Ready("Mute")) return;
    for (const auto* list : {&i_aobjEffectSound, &i_objBGM_Item_}) {
        for (const auto& ref : *list) {
            if (engine::AudioSource* source = ref.Get()) source->SetVolume(0.0f);
        }
    }
}

void SoundManager::RestoreVolumes(std::span<const engine::Ref<engine::AudioSource>> sources) {
    for (const auto& ref : sources) {
        engine::AudioSource* source = ref.Get();
        if (!source) continue;
        auto found = original_volume_.find(source->gameObject().Name());
        // Happens for a source that was not in the lists when InitOnLoading last ran, or whose
        // object was renamed since.
        if (found == original_volume_.end()) {
            engine::Log::Warning("SoundManager: no recorded volume for '" + source->gameObject().Name() +
                                 "'; its volume stays");
            continue;
        }
        source->SetVolume(found->second);
    }
}

void SoundManager::UnMute() {
    if (!Ready("UnMute")) return;
    RestoreVolumes(i_aobjEffectSound);
    RestoreVolumes(i_objBGM_Item_);
}

void SoundManager::ChangePitch(float pitch) {
    if (!Ready("ChangePitch")) return;
    // The pitch belongs to the source that is current now; music that replaces it plays at its own
    // pitch.
    if (engine::AudioSource* current = m_bgmCurrentAudioSource.Get()) current->SetPitch(pitch);
}

// Only stores the start and end of the fade. A call during a running fade replaces it.
void SoundManager::ChangeBGMVolume(float duration, float volume) {
    if (!Ready("ChangeBGMVolume")) return;
    engine::AudioSource* current = m_bgmCurrentAudioSource.Get();
    if (!current) {
        engine::Log::Warning("SoundManager: ChangeBGMVolume without a current music source; no fade");
        return;
    }
    const float now = engine::Time::ScaledTime();
    bgmTransitionStartTime = now;
    bgmTransitionEndTime = now + duration;
    // Starting from the volume reached so far avoids a jump when one fade interrupts another.
    bgmStartVolume = current->Volume();
    bgmEndVolume = volume;
}

void SoundManager::MuteBGMGradually() {
    if (!Ready("MuteBGMGradually")) return;
    LogBGM("MuteBGMGradually");
    ChangeBGMVolume(kGradualFadeSeconds, kGradualFadeVolume);
}

void SoundManager::UnmuteBGMGradually() {
    if (!Ready("UnmuteBGMGradually")) return;
    LogBGM("UnmuteBGMGradually");
    ChangeBGMVolume(kGradualFadeSeconds, kGradualFadeVolume);
}

void SoundManager::OnLobbyMainShow() {
    // Must come before the fade, which takes its starting volume from the current source.
    PlayBGMLOBBY();
    MuteBGMGradually();
}

void SoundManager::OnLobbyMainHide() { UnmuteBGMGradually(); }

void SoundManager::Update() {
    if (bgmTransitionEndTime <= 0.0f) return;
    const float now = engine::Time::ScaledTime();
    engine::AudioSource* current = m_bgmCurrentAudioSource.Get();
    if (bgmTransitionEndTime > now) {
        // Here the end lies after now, so the divisor is above zero. A fade from 1.0 to 0.5 begun
        // at 10 s and lasting 1 s has t = 0.25 at 10.25 s, giving 0.875. The volume goes to
        // whichever source is current in this frame, even if the music changed since the fade
        // began.
        const float t = (now - bgmTransitionStartTime) / (bgmTransitionEndTime - bgmTransitionStartTime);
        if (current) current->SetVolume(engine::Mathf::Lerp(bgmStartVolume, bgmEndVolume, t));
    } else {
        // Sets the exact target, since the last frame seldom falls on the end time. Clearing the
        // end time then makes later updates return at once.
        if (current) current->SetVolume(bgmEndVolume);
        bgmTransitionEndTime = 0.0f;
    }
}

void SoundManager::OnEnterInGameScene(engine::Event<>& onStartRunning, engine::Event<>& onResumeRunning,
                                      engine::Event<>& onFinishRunning) {
    // Subscribed even before InitOnLoading: a direct start in the run scene
    // enters it before the loading chain has prepared the sound, and the
    // run that chain then starts must still get its music. The handlers
    // check readiness themselves. Tokens: entering twice does not double
    // the handlers, and a manager that goes away takes its handlers with it.
    m_onStartRunning = onStartRunning.Subscribe(this, &SoundManager::PlayBGMRUN);
    // Resuming uses the same handler as starting: PlayBGMRUN leaves run music that is still
    // playing alone and starts it if it was stopped.
    m_onResumeRunning = onResumeRunning.Subscribe(this, &SoundManager::PlayBGMRUN);
    m_onFinishRunning = onFinishRunning.Subscribe(this, &SoundManager::StopBGM);
}

// Ends the subscriptions only; music that is playing goes on.
void SoundManager::OnLeaveInGameScene() {
    m_onStartRunning.Reset();
    m_onResumeRunning.Reset();
    m_onFinishRunning.Reset();
}

void ButtonSound::Start() { m_btn = engine::Ref<engine::Button>(GetComponent<engine::Button>()); }

void ButtonSound::OnPointerDown(const engine::PointerEventData&) {
    engine::Button* button = m_btn.Get();
    // The state is taken at the press, so a button that its own click turns off still sounds.
    // Without a Button component the flag is false and clicks are heard.
    m_bInhibitClickSound = button && (!button->IsActiveAndEnabled() || !button->Interactable());
}

void ButtonSound::OnPointerClick(const engine::PointerEventData&) {
    if (m_bInhibitClickSound) return;
    SoundManager* manager = SoundManager::Instance.Get();
    if (!manager) {
        engine::Log::Debug("ButtonSound: no SoundManager; the click is silent");
        return;
    }
    manager->PlayEffect(sound_type_);
}

}  // namespace game
