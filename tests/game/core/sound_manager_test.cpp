/*
 * Drives the sound object through whole sessions and checks it by the audio log, the saved
 * preferences and the warnings it writes. The fixture writes a clip manifest into a temporary
 * directory, points the resource loader at it and creates the object; a test then calls Load,
 * acts, and compares Heard with the expected play and stop lines. Heard empties the shared audio
 * log, so a comparison covers what happened since the log was last cleared. Steps are frames of
 * 1/64 s, which is why fades and clip lengths appear as frame counts. The button tests at the end
 * reach the same object through a simulated tap on a canvas.
 */
#include "game/core/sound_manager.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/core/time.hpp"
#include "engine/resource/resources.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"
#include "tests/game/core/prefs_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace game_test {
namespace {

using engine::AudioLog;
using engine::AudioSource;
using game::SoundManager;
using EFFECT = SoundManager::EFFECT;

// Every clip the sound object asks for: music loops for minutes, effects last
// a quarter of a second (16 frames).
std::string Manifest() {
    std::string entries;
    // The comma goes in front of an entry when something is already there, so the list never ends
    // in a comma, which JSON would not accept.
    auto add = [&entries](std::string_view path, const char* entry) {
        if (!entries.empty()) entries += ",\n";
        entries += "\"" + std::string(path) + "\": " + entry;
    };
    const char* music = R"({ "kind": "clip", "length": 120, "loop": true })";
    add(SoundManager::BGM_TITLE_CLIP, music);
    add(SoundManager::BGM_LOBBY_CLIP, music);
    add(SoundManager::BGM_RUN_CLIP, music);
    for (const auto& item : SoundManager::ITEM_BGM) add(item.clipPath, music);
    // Walking the enum table gives a newly added effect its clip entry without an edit here.
    for (const auto& entry : engine::EnumTable<EFFECT>()) {
        add(SoundManager::EffectClipPath(entry.value), R"({ "kind": "clip", "length": 0.25 })");
    }
    return "{ \"resources\": {\n" + entries + "\n} }";
}

// Holds the content directory for the whole test, so a restart finds the same manifest unless
// UseContent has replaced it. The accessors look the sources up again on each call and therefore
// stay valid after RestartWith has made a new sound object; a reference kept from before a restart
// does not.
class SoundManagerTest : public PrefsTest {
protected:
    // The manifest has to be on disk before MakeSound, because clips are looked up while the sound
    // object is being created.
    void SetUp() override {
        PrefsTest::SetUp();
        m_content.Write("manifest.json", Manifest());
        MakeSound();
    }

    // The sound object over the content, as the boot scene makes it.
    void MakeSound() {
        engine::Resources::SetContentRoot(m_content.Path());
        ASSERT_TRUE(SoundManager::Create());
        // Drops what creation may have logged, so the first Heard of a test starts from an empty
        // log.
        AudioLog::Clear();
    }
    // A new process on the same preference file; `stored` goes into the
    // store before the sound object is made.
    void RestartWith(const char* key = nullptr, const char* stored = nullptr) {
        Restart();
        // Written after the restart, into the new process's store, and before Load reads the
        // switches. With a null value nothing is written and a key saved earlier in the same test
        // stays as it was.
        if (key && stored) Store().SetString(key, stored);
        MakeSound();
    }
    void UseContent(const std::string& manifest) { m_content.Write("manifest.json", manifest); }

    SoundManager& Sound() { return *SoundManager::Instance; }
    AudioSource& Title() { return *Sound().i_objBGMTitle->GetComponent<AudioSource>(); }
    AudioSource& Lobby() { return *Sound().i_objBGMLobby->GetComponent<AudioSource>(); }
    AudioSource& Run() { return *Sound().i_objBGMRun->GetComponent<AudioSource>(); }
    // The item entries refer to the sources themselves, unlike the three objects above. A bad
    // index throws from at() instead of reading past the end.
    AudioSource& Item(size_t i) { return *Sound().i_objBGM_Item_.at(i); }
    // Finds the source by comparing object names with the enum name and takes the first match in
    // array order, the same rule the sound object is tested for below. Empty references are
    // skipped.
    AudioSource& Effect(EFFECT id) {
        for (const auto& ref : Sound().i_aobjEffectSound) {
            if (ref && ref->gameObject().Name() == engine::EnumName(id)) return *ref;
        }
        ADD_FAILURE() << "no source for " << engine::EnumName(id);
        // A reference has to refer to something, so after the recorded failure the title source
        // stands in and the test can run on to its end.
        return Title();
    }

    // The loading step's two calls.
    void Load() {
        // The order matters: until InitOnLoading has run, PlayBGMTitle does nothing but warn.
        Sound().InitOnLoading();
        Sound().PlayBGMTitle();
    }

    // The play and stop lines since the last call.
    std::vector<std::string> Heard() {
        std::vector<std::string> out;
        for (const std::string& line : AudioLog::Lines()) {
            // rfind with position 0 is a prefix test. Lines of other kinds, such as "pitch Bump
            // 0.5" or "clipatpoint ...", are dropped here, so a test that needs them reads
            // AudioLog::Lines itself.
            if (line.rfind("play ", 0) == 0 || line.rfind("stop ", 0) == 0) out.push_back(line);
        }
        AudioLog::Clear();
        return out;
    }

    // Counts lines, not occurrences: a line that holds the fragment twice still adds one.
    size_t LinesContaining(const std::string& fragment) const {
        size_t n = 0;
        for (const auto& line : LogLines()) n += line.text.find(fragment) != std::string::npos ? 1 : 0;
        return n;
    }

    using Lines = std::vector<std::string>;

private:
    testing_support::TempDir m_content{"game-sound"};
};

// Runs the table of calls on an object that has not been loaded. They must make no sound, save no
// preference and share a single warning between them, however many calls are made.
TEST_F(SoundManagerTest, BeforeInitOnLoadingEveryCallDoesNothingWithOneWarning) {
    engine::Event<> start, resume, finish;
    const std::vector<std::function<void(SoundManager&)>> calls = {
        [](SoundManager& s) { s.PlayBGMTitle(); },
        [](SoundManager& s) { s.PlayBGMRUN(); },
        [](SoundManager& s) { s.PlayBGMLOBBY(); },
        [](SoundManager& s) { s.PlayItemBGM(0); },
        [](SoundManager& s) { s.StartBGM(); },
        [](SoundManager& s) { s.StopBGM(); },
        [](SoundManager& s) { s.SwitchBGM(); },
        [](SoundManager& s) { s.SetPlayOrStopBGM(true); },
        [](SoundManager& s) { s.PlayOrStopBGM(); },
        [](SoundManager& s) { s.SwitchEffectSound(); },
        [](SoundManager& s) { s.PlayEffect(EFFECT::Coin, 2.0f, true); },
        [](SoundManager& s) { s.StopEffect(EFFECT::Coin); },
        [](SoundManager& s) {
            s.PlayEffect3D(EFFECT::Coin, {1, 2, 3});
        },
        [](SoundManager& s) { s.Mute(); },
        [](SoundManager& s) { s.UnMute(); },
        [](SoundManager& s) { s.ChangePitch(0.8f); },
        [](SoundManager& s) { s.ChangeBGMVolume(1.0f, 0.0f); },
        [](SoundManager& s) { s.MuteBGMGradually(); },
        [](SoundManager& s) { s.UnmuteBGMGradually(); },
        [](SoundManager& s) { s.OnLobbyMainShow(); },
        [&](SoundManager& s) { s.OnEnterInGameScene(start, resume, finish); },
    };
    for (const auto& call : calls) call(Sound());
    // A direct start into the run scene: the hub's events reach handlers
    // that do nothing yet.
    start.Raise();
    resume.Raise();
    // 80 frames are 1.25 s, longer than the one-second fades asked for above, so a fade that had
    // started after all would have run its course.
    Step(80);

    EXPECT_FALSE(Sound().IsBGMSound());
    EXPECT_FALSE(Sound().IsEffectSound());
    EXPECT_TRUE(AudioLog::Lines().empty());
    EXPECT_FALSE(Store().HasKey("BGMSoundOn"));
    EXPECT_FALSE(Store().HasKey("EffectSoundOn"));
    EXPECT_EQ(LinesContaining("before InitOnLoading"), 1u);
    // Music calls that are really carried out write a "BGM: " line, as the one after Load does;
    // none may appear for the calls that were ignored.
    EXPECT_EQ(LinesContaining("BGM: "), 0u);

    // Nothing asked for earlier was kept for later: loading gives one play line, for the title
    // music, and at pitch 1 although ChangePitch(0.8f) was called before.
    Load();
    EXPECT_TRUE(Title().IsPlaying());
    EXPECT_EQ(Heard(), Lines{"play BGM_Title clip=Title pitch=1 volume=1"});
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "BGM: PlayBGMTitle"));
    // The run the loading chain then starts has its music: the scene was
    // entered before the sound was ready, and its handlers stayed.
    start.Raise();
    EXPECT_TRUE(Run().IsPlaying());
}

TEST_F(SoundManagerTest, SwitchesAreSavedPreferencesReadAtInitOnLoading) {
    struct Case {
        const char* stored;  // nullptr: never saved
        bool musicOn;
        const char* afterSwitch;
    };
    // The absent case must stay first. RestartWith keeps the preference file and writes nothing
    // for a null value, so after any other row the key would still hold that row's result.
    const Case cases[] = {
        {nullptr, true, "0"},
        {"1", true, "0"},
        {"0", false, "1"},
        {"2", false, "1"},  // only 1 counts as on, and a flip turns it on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "absent");
        RestartWith("BGMSoundOn", c.stored);
        Load();
        EXPECT_EQ(Sound().IsBGMSound(), c.musicOn);
        EXPECT_EQ(Title().IsPlaying(), c.musicOn);
        EXPECT_TRUE(Sound().IsEffectSound());
        // Effects are not switched in this test, so the "1" on disk is the default that loading
        // itself has saved.
        EXPECT_EQ(OnDisk("EffectSoundOn"), "1");

        Sound().SwitchBGM();
        EXPECT_EQ(OnDisk("BGMSoundOn"), c.afterSwitch);
        // The flipped value must be visible through the shared data as well as on disk. A missing
        // key is reported and the row is left with continue, so the pointer is not used while null
        // and the remaining rows still run.
        EXPECT_NE(Shared().GetLocalDataKey("BGMSoundOn"), nullptr);
        if (!Shared().GetLocalDataKey("BGMSoundOn")) continue;
        // A value that is no integer turns into -1, which matches neither "0" nor "1" and so fails
        // the row.
        EXPECT_EQ(std::to_string(Shared().GetLocalDataKey("BGMSoundOn")->AsInt64().value_or(-1)), c.afterSwitch);
    }
}

TEST_F(SoundManagerTest, SwitchingMusicOffStopsAtOnceAndOnPlaysFromTheStart) {
    Load();
    Step(10);
    AudioLog::Clear();

    Sound().SwitchBGM();
    EXPECT_FALSE(Title().IsPlaying());
    EXPECT_EQ(Heard(), Lines{"stop BGM_Title"});

    Sound().SwitchBGM();
    EXPECT_TRUE(Title().IsPlaying());
    EXPECT_EQ(Heard(), Lines{"play BGM_Title clip=Title pitch=1 volume=1"});

    // Setting the switch directly saves it just as a flip does; the two flips above had left it
    // on.
    Sound().SetPlayOrStopBGM(false);
    EXPECT_FALSE(Title().IsPlaying());
    EXPECT_EQ(OnDisk("BGMSoundOn"), "0");
}

// Even with music off, Load leaves the title music as the current one. The run and title calls do
// not change that, so switching on plays the title in both rows, while the lobby call replaces it
// and is what the switch then plays.
TEST_F(SoundManagerTest, WithMusicOffOnlyTheLobbyMusicBecomesCurrent) {
    struct Case {
        const char* name;
        void (SoundManager::*call)();
        const char* playsWhenSwitchedOn;
    };
    const Case cases[] = {
        {"run", &SoundManager::PlayBGMRUN, "play BGM_Title clip=Title pitch=1 volume=1"},
        {"title", &SoundManager::PlayBGMTitle, "play BGM_Title clip=Title pitch=1 volume=1"},
        {"lobby", &SoundManager::PlayBGMLOBBY, "play BGM_Lobby clip=Lobby pitch=1 volume=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a new object with music off again, because the row before ended by
        // switching it on and perhaps changing the current music.
        RestartWith("BGMSoundOn", "0");
        Load();
        AudioLog::Clear();

        (Sound().*c.call)();
        EXPECT_EQ(Heard(), Lines{});
        Sound().SwitchBGM();
        EXPECT_EQ(Heard(), Lines{c.playsWhenSwitchedOn});
    }
}

TEST_F(SoundManagerTest, RunMusicIsNotRestartedButReplacesOtherMusic) {
    Load();
    Sound().PlayBGMLOBBY();
    Step(10);
    AudioLog::Clear();

    Sound().PlayBGMRUN();
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments;
    // lists with one line do not need them.
    EXPECT_EQ(Heard(), (Lines{"stop BGM_Lobby", "play BGM_Run clip=Run pitch=1 volume=1"}));
    Step(10);
    // Three calls give one change of music: asking for the run track while it plays adds no line,
    // the first lobby call swaps the two, and the second finds the lobby already playing.
    Sound().PlayBGMRUN();
    Sound().PlayBGMLOBBY();
    Sound().PlayBGMLOBBY();
    EXPECT_EQ(Heard(), (Lines{"stop BGM_Run", "play BGM_Lobby clip=Lobby pitch=1 volume=1"}));
    EXPECT_TRUE(Lobby().IsPlaying());
    EXPECT_FALSE(Run().IsPlaying());
    EXPECT_FALSE(Title().IsPlaying());
}

TEST_F(SoundManagerTest, ItemMusicActsLikeRunMusicAndABadIndexChangesNothing) {
    Load();
    AudioLog::Clear();
    // Items 0 and 1 exist, so 2 is just past the end and -1 just before the start. Both must leave
    // the title music running.
    Sound().PlayItemBGM(2);
    Sound().PlayItemBGM(-1);
    EXPECT_EQ(Heard(), Lines{});
    EXPECT_TRUE(Title().IsPlaying());
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "PlayItemBGM index 2"));

    Sound().PlayItemBGM(1);
    // The index counts from 0 and the object names from 01, so index 1 plays BGM_Item_02.
    EXPECT_EQ(Heard(), (Lines{"stop BGM_Title", "play BGM_Item_02 clip=Item_02 pitch=1 volume=1"}));
    // Item music has become the current music, which is why the plain StopBGM reaches it.
    Sound().StopBGM();
    EXPECT_FALSE(Item(1).IsPlaying());
}

TEST_F(SoundManagerTest, StopAndStartActOnTheCurrentMusic) {
    Load();
    AudioLog::Clear();
    Sound().StopBGM();
    Sound().StopBGM();  // not playing: nothing to stop
    EXPECT_EQ(Heard(), Lines{"stop BGM_Title"});
    Sound().StartBGM();
    EXPECT_EQ(Heard(), Lines{"play BGM_Title clip=Title pitch=1 volume=1"});

    Sound().SetPlayOrStopBGM(false);
    Sound().StartBGM();  // music off: stays silent
    EXPECT_FALSE(Title().IsPlaying());
    // Music has to be on again before PlayBGMRUN below, since with music off that call would leave
    // the title as the current music.
    Sound().SetPlayOrStopBGM(true);

    Sound().ChangePitch(0.8f);
    EXPECT_EQ(Title().Pitch(), 0.8f);
    Sound().PlayBGMRUN();
    EXPECT_EQ(Run().Pitch(), 1.0f);  // the pitch stays on the source it was set on
    EXPECT_EQ(Title().Pitch(), 0.8f);
}

TEST_F(SoundManagerTest, WithEffectsOffStopEffectLeavesALoopingEffectPlaying) {
    Load();
    Sound().PlayEffect(EFFECT::IG_Magnet, std::nullopt, true);
    // 40 frames against a clip of 16: a source that still plays can do so only because it loops.
    Step(40);  // well past the clip's length
    EXPECT_TRUE(Effect(EFFECT::IG_Magnet).IsPlaying());

    Sound().SwitchEffectSound();
    EXPECT_EQ(OnDisk("EffectSoundOn"), "0");
    EXPECT_TRUE(Effect(EFFECT::IG_Magnet).IsPlaying());  // switching off silences nothing
    AudioLog::Clear();
    // StopEffect does nothing while effects are off, just like PlayEffect. A caller that wants a
    // loop to end must stop it before switching effects off, or after switching them on again.
    Sound().StopEffect(EFFECT::IG_Magnet);
    Sound().PlayEffect(EFFECT::Coin);
    EXPECT_EQ(Heard(), Lines{});
    EXPECT_TRUE(Effect(EFFECT::IG_Magnet).IsPlaying());

    Sound().SwitchEffectSound();
    Sound().StopEffect(EFFECT::IG_Magnet);
    EXPECT_FALSE(Effect(EFFECT::IG_Magnet).IsPlaying());
}

TEST_F(SoundManagerTest, EffectPitchStaysForLaterCallsAndLoopFollowsEachCall) {
    Load();
    AudioLog::Clear();
    // The second Jump call names no pitch and keeps the 1.5 from the first. Its line ends in
    // "restart" because the source was still playing. Coin has a source of its own and stays at 1.
    Sound().PlayEffect(EFFECT::Jump, 1.5f, true);
    Sound().PlayEffect(EFFECT::Jump);
    Sound().PlayEffect(EFFECT::Coin);
    EXPECT_EQ(Heard(),
              (Lines{"play Jump clip=Jump pitch=1.5 volume=1", "play Jump clip=Jump pitch=1.5 volume=1 restart",
                     "play Coin clip=Coin pitch=1 volume=1"}));
    EXPECT_FALSE(Effect(EFFECT::Jump).Loop());
    // The clip lasts 16 frames, so one more is enough to show that the second call cleared the
    // loop.
    Step(17);
    EXPECT_FALSE(Effect(EFFECT::Jump).IsPlaying());
}

TEST_F(SoundManagerTest, EffectSourceIsTheFirstOfItsNameInArrayOrder) {
    // Scene data out of order: a second "Coin" ahead of the first, no "Jump".
    AudioSource& coin = Effect(EFFECT::Coin);
    auto* extra = engine::GameObject::Create("Coin")->AddComponent<AudioSource>();
    extra->SetClip(engine::Resources::LoadClip(SoundManager::EffectClipPath(EFFECT::Coin)));
    auto& sources = Sound().i_aobjEffectSound;
    sources.insert(sources.begin(), engine::Ref<AudioSource>(extra));
    std::erase_if(sources, [](const engine::Ref<AudioSource>& s) { return s->gameObject().Name() == "Jump"; });
    Load();
    AudioLog::Clear();

    Sound().PlayEffect(EFFECT::Coin);
    EXPECT_TRUE(extra->IsPlaying());
    EXPECT_FALSE(coin.IsPlaying());
    Sound().StopEffect(EFFECT::Coin);
    EXPECT_FALSE(extra->IsPlaying());

    AudioLog::Clear();
    // Two different cases stay silent here: Jump is a known effect whose source was removed from
    // the array, while 64 and -1 are no effect ids at all.
    Sound().PlayEffect(EFFECT::Jump);
    Sound().PlayEffect(static_cast<EFFECT>(64));
    Sound().StopEffect(static_cast<EFFECT>(-1));
    EXPECT_TRUE(AudioLog::Lines().empty());
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "unknown effect id 64"));
}

// Volumes set before Load are the ones recorded. Coin goes from 0.8 to 0.3 afterwards, yet UnMute
// brings back 0.8.
TEST_F(SoundManagerTest, UnMuteRestoresTheVolumesRecordedAtInitOnLoading) {
    Effect(EFFECT::Coin).SetVolume(0.8f);
    Item(0).SetVolume(0.6f);
    Title().SetVolume(0.9f);
    Load();
    Effect(EFFECT::Coin).SetVolume(0.3f);  // changed after loading

    Sound().Mute();
    EXPECT_EQ(Effect(EFFECT::Coin).Volume(), 0.0f);
    EXPECT_EQ(Effect(EFFECT::BossAlert).Volume(), 0.0f);
    EXPECT_EQ(Item(0).Volume(), 0.0f);
    // Mute reaches the effect and item sources but not the title source, which keeps both its
    // volume and its playback.
    EXPECT_EQ(Title().Volume(), 0.9f);
    EXPECT_TRUE(Title().IsPlaying());

    Sound().UnMute();
    EXPECT_EQ(Effect(EFFECT::Coin).Volume(), 0.8f);
    EXPECT_EQ(Effect(EFFECT::BossAlert).Volume(), 1.0f);
    EXPECT_EQ(Item(0).Volume(), 0.6f);
}

TEST_F(SoundManagerTest, SecondInitOnLoadingCompletesAndKeepsTheFirstVolumes) {
    Effect(EFFECT::Coin).SetVolume(0.8f);
    Item(1).SetVolume(0.6f);
    Load();
    Sound().Mute();  // an ad was on screen when the game restarted

    // The sources stand at volume 0 when loading runs again. If the volumes were recorded a second
    // time, 0 would be stored and UnMute would leave everything silent.
    Load();
    EXPECT_TRUE(Title().IsPlaying());
    Sound().UnMute();
    EXPECT_EQ(Effect(EFFECT::Coin).Volume(), 0.8f);
    EXPECT_EQ(Item(1).Volume(), 0.6f);
}

TEST_F(SoundManagerTest, SecondInitOnLoadingLeavesNoOtherMusicPlaying) {
    Load();
    Sound().PlayBGMLOBBY();
    ASSERT_TRUE(Lobby().IsPlaying());

    // Loading makes the title music current again. Were the lobby music left running, it would no
    // longer be the current music, and switching music off would not reach it.
    Load();
    EXPECT_FALSE(Lobby().IsPlaying());
    EXPECT_TRUE(Title().IsPlaying());
    Sound().SwitchBGM();
    EXPECT_FALSE(Title().IsPlaying());
    EXPECT_FALSE(Lobby().IsPlaying());
}

TEST_F(SoundManagerTest, FadeIsLinearOnGameTimeAndHaltsAtTimeScaleZero) {
    Load();
    Step(3);
    // The fade runs from 1 to 0 over 64 frames, so after 16 frames the volume is 1 - 16/64 = 0.75.
    Sound().ChangeBGMVolume(1.0f, 0.0f);
    Step(16);  // a quarter of the way
    EXPECT_FLOAT_EQ(Title().Volume(), 0.75f);

    engine::Time::SetTimeScale(0.0f);
    // As many frames as the whole fade takes: if it ran on real time, it would have finished here.
    Step(64);
    EXPECT_FLOAT_EQ(Title().Volume(), 0.75f);

    engine::Time::SetTimeScale(1.0f);
    Sound().PlayBGMRUN();  // the fade follows the current source
    // The fade is now 32 of 64 frames old, giving 0.5. It writes its own value to whichever source
    // is current, so the run source joins halfway and the title source keeps its last 0.75.
    Step(16);
    EXPECT_FLOAT_EQ(Run().Volume(), 0.5f);
    EXPECT_FLOAT_EQ(Title().Volume(), 0.75f);

    // 32 frames are left, so 40 go well past the end.
    Step(40);
    EXPECT_EQ(Run().Volume(), 0.0f);
    Run().SetVolume(0.4f);  // the fade is over and leaves the volume alone
    Step(5);
    EXPECT_EQ(Run().Volume(), 0.4f);
}

// Both calls head for 0.5 from wherever the volume stands, so the halfway values are (1 + 0.5) / 2
// = 0.75 and (0.2 + 0.5) / 2 = 0.35. Neither call ends in silence or at full volume.
TEST_F(SoundManagerTest, GradualMuteAndUnmuteBothFadeToHalfVolumeInOneSecond) {
    struct Case {
        const char* name;
        void (SoundManager::*call)();
        float startVolume;
        float halfway;
    };
    const Case cases[] = {
        {"MuteBGMGradually", &SoundManager::MuteBGMGradually, 1.0f, 0.75f},
        {"UnmuteBGMGradually", &SoundManager::UnmuteBGMGradually, 0.2f, 0.35f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartWith();
        Load();
        // Set before the call, because the fade starts from the volume the source has at that
        // point.
        Title().SetVolume(c.startVolume);
        (Sound().*c.call)();
        EXPECT_TRUE(LogContains(engine::LogLevel::Warning, std::string("BGM: ") + c.name));
        // Half of the 64 frames; the 40 that follow end 8 frames past the fade.
        Step(32);
        EXPECT_FLOAT_EQ(Title().Volume(), c.halfway);
        Step(40);
        EXPECT_FLOAT_EQ(Title().Volume(), 0.5f);
    }
}

TEST_F(SoundManagerTest, RunEventsDriveTheMusicOnlyBetweenEnterAndLeave) {
    engine::Event<> start, resume, finish;
    Load();
    Sound().OnEnterInGameScene(start, resume, finish);
    Sound().OnEnterInGameScene(start, resume, finish);  // entering twice adds nothing
    AudioLog::Clear();

    start.Raise();
    EXPECT_EQ(Heard(), (Lines{"stop BGM_Title", "play BGM_Run clip=Run pitch=1 volume=1"}));
    finish.Raise();
    EXPECT_EQ(Heard(), Lines{"stop BGM_Run"});
    // Finish had stopped the run track, so resume is expected to start it with a new play line.
    resume.Raise();
    EXPECT_EQ(Heard(), Lines{"play BGM_Run clip=Run pitch=1 volume=1"});

    // Leaving cuts the handlers off but does not touch the music: the run track goes on, and a
    // later finish no longer stops it.
    Sound().OnLeaveInGameScene();
    finish.Raise();
    EXPECT_EQ(Heard(), Lines{});
    EXPECT_TRUE(Run().IsPlaying());

    // A manager that goes away leaves nothing behind in the hub's events.
    Sound().OnEnterInGameScene(start, resume, finish);
    // Destroyed while still subscribed. The handlers must go with the object, or the events raised
    // next would call into one that no longer exists.
    engine::DestroyImmediate(&Sound().gameObject());
    start.Raise();
    finish.Raise();
    EXPECT_EQ(start.Count(), 0u);
}

TEST_F(SoundManagerTest, FirstInstanceStaysAndSurvivesSceneLoads) {
    SoundManager* first = SoundManager::Instance.Get();
    // Held as a Ref and not as a plain pointer, so that the test can ask later whether the second
    // object is gone.
    engine::Ref<SoundManager> second = SoundManager::Create();
    EXPECT_EQ(SoundManager::Instance.Get(), first);
    // The scene builds nothing, so a manager found after the load must have survived it.
    engine::SceneManager::Register("Main", [] {});
    engine::SceneManager::LoadScene("Main");
    Step(2);
    EXPECT_FALSE(second);
    EXPECT_EQ(SoundManager::Instance.Get(), first);
    EXPECT_EQ(engine::SceneManager::FindObjectsOfType<SoundManager>().size(), 1u);

    Load();
    EXPECT_TRUE(Title().IsPlaying());
}

TEST_F(SoundManagerTest, MissingClipsAreLoggedAndTheirSourcesStaySilent) {
    UseContent(R"({ "resources": {
        "Sound/BGM/Title": { "kind": "clip", "length": 120, "loop": true } } })");
    // The object has to be made again for the reduced manifest to count. The warnings are already
    // there before Load, since creation is what looks the clips up.
    RestartWith();
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "no clip \"Sound/Effect/Coin\""));
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "no clip \"Sound/BGM/Lobby\""));
    Load();
    Sound().PlayEffect(EFFECT::Coin);
    Sound().PlayBGMLOBBY();
    EXPECT_FALSE(Effect(EFFECT::Coin).IsPlaying());
    EXPECT_FALSE(Lobby().IsPlaying());
    Sound().PlayBGMTitle();
    EXPECT_TRUE(Title().IsPlaying());
}

TEST_F(SoundManagerTest, PositionalEffectPlaysTheSourceClipOnceWhenEffectsAreOn) {
    Load();
    AudioLog::Clear();
    Sound().PlayEffect3D(EFFECT::Bump, {1, 2, 3}, 0.5f);
    // The source gets the pitch but is not played itself: its clip is sounded at the given point,
    // so no play line appears and the whole log is compared.
    EXPECT_EQ(AudioLog::Lines(), (Lines{"pitch Bump 0.5", "clipatpoint clip=Bump position=1,2,3 volume=1"}));
    Sound().SwitchEffectSound();
    AudioLog::Clear();
    Sound().PlayEffect3D(EFFECT::Bump, {1, 2, 3});
    EXPECT_TRUE(AudioLog::Lines().empty());
}

class ButtonSoundTest : public SoundManagerTest {
protected:
    // A screen-space canvas on the default 1080x1920 screen, and a button
    // over its centre.
    engine::GameObject* MakeButton(bool withButton) {
        engine::GameObject* canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* go = engine::GameObject::Create("Button", &canvas->transform());
        go->AddComponent<engine::RectTransform>()->sizeDelta = {200, 100};
        // Added with or without a button, so the "no button" row differs from the plain one in the
        // missing Button alone.
        go->AddComponent<engine::Image>();
        if (withButton) go->AddComponent<engine::Button>();
        go->AddComponent<game::ButtonSound>();
        return go;
    }
    // Half of 1080 by 1920, the middle of the button made above.
    static constexpr engine::Vector2 kCentre{540, 960};
};

// A button that is switched off in either way keeps the click silent. An object without any button
// has nothing to forbid the sound, so it plays.
TEST_F(ButtonSoundTest, ClickSoundsOnlyOnAButtonThatCanBePressed) {
    struct Case {
        const char* name;
        bool withButton;
        bool interactable;
        bool enabled;
        bool sounds;
    };
    const Case cases[] = {
        {"plain", true, true, true, true},
        {"not interactable", true, false, true, false},
        {"disabled", true, true, false, false},
        {"no button", false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartWith();
        Load();
        engine::GameObject* go = MakeButton(c.withButton);
        Step();  // the button is looked up when the component starts
        // Null in the "no button" row. The state is changed after the component has started, so
        // the sound must follow the button as it is at the click and not as it was at the start.
        if (auto* button = go->GetComponent<engine::Button>()) {
            button->SetInteractable(c.interactable);
            button->SetEnabled(c.enabled);
        }
        AudioLog::Clear();
        engine::EventSystem::Tap(kCentre);
        EXPECT_EQ(Effect(EFFECT::UI_Button).IsPlaying(), c.sounds);
    }
}

TEST_F(ButtonSoundTest, EachButtonPlaysItsOwnEffect) {
    Load();
    engine::GameObject* go = MakeButton(true);
    // Replaces the UI_Button effect that the test above hears from an unchanged component.
    go->GetComponent<game::ButtonSound>()->sound_type_ = EFFECT::HR_Button;
    Step();
    AudioLog::Clear();
    engine::EventSystem::Tap(kCentre);
    EXPECT_EQ(Heard(), Lines{"play HR_Button clip=HR_Button pitch=1 volume=1"});
}

}  // namespace
}  // namespace game_test
