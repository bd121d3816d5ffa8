/*
 * Tests audio sources against the null audio backend, which keeps time without making sound. Each
 * test loads clips through a manifest written to a temporary content folder, sets up sources on
 * game objects and steps frames of 1/64 s to see when they fall silent. Three views are checked
 * against each other: the source's own state, the backend's voices, and the text log with a line
 * per call. Resetting the world needs the content root set again before more clips are loaded,
 * which the fixture's helper does.
 */
#include "engine/audio/audio_source.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/backends.hpp"
#include "engine/backend/null_backend.hpp"
#include "engine/scene/instantiate.hpp"
#include "tests/support/world_fixture.hpp"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Clips come from a small manifest, as in the game: the two "tap" clips
// share a name but not a length.
constexpr const char* kManifest = R"({ "resources": {
  "Sound/Bgm/title": { "kind": "clip", "length": 92.5, "loop": true },
  "Sound/Se/tap":    { "kind": "clip", "length": 0.25 },
  "Sound/Ui/tap":    { "kind": "clip", "length": 0.5 },
  "Sound/Se/ding":   { "kind": "clip", "length": 0.125 }
} })";

class AudioTest : public testing_support::WorldTest {
protected:
    // The base fixture goes first so that a world exists before the content root is set. The
    // folder name holds the process id and the test name, so test processes running side by side
    // do not overwrite each other's manifest.
    void SetUp() override {
        WorldTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_root = fs::temp_directory_path() / ("engine_audio_" + std::to_string(::getpid()) + "_" + info->name());
        fs::create_directories(m_root);
        // The temporary stream closes at the end of this statement, so the manifest is complete on
        // disk before the content root points at it.
        std::ofstream(m_root / "manifest.json") << kManifest;
        Resources::SetContentRoot(m_root);
    }
    void TearDown() override {
        WorldTest::TearDown();
        // With an error code remove_all reports failure instead of throwing, so a leftover folder
        // cannot fail the test.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    void ResetWorldWithContent() {
        ResetWorld();
        Resources::SetContentRoot(m_root);
    }

    // The reference stays usable while the object and its world live; a world reset ends it.
    AudioSource& MakeSource(const std::string& name, bool active = true) {
        GameObject* go = world().CreateGameObject(name, nullptr, active);
        return *go->AddComponent<AudioSource>();
    }
    static std::shared_ptr<const AudioClip> Clip(const char* path) {
        auto clip = Resources::LoadClip(path);
        EXPECT_TRUE(clip) << path;
        return clip;
    }
    // Frames stepped until the source stops, or -1 when it still plays after `limit`.
    int FramesUntilSilent(const AudioSource& source, int limit = 200) {
        // The check follows the step, so the result counts the frames stepped, including the one
        // on which the source stopped. A source that is already silent gives 1, not 0.
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (!source.IsPlaying()) return i;
        }
        return -1;
    }
    // Casting to a reference throws std::bad_cast if some other backend is installed, so a wrong
    // setup fails loudly.
    const NullAudioBackend& Backend() { return dynamic_cast<NullAudioBackend&>(Backends::Audio()); }

private:
    fs::path m_root;
};

}  // namespace

TEST_F(AudioTest, PlayRestartsAPlayingSourceFromTheStart) {
    AudioSource& music = MakeSource("Music");
    music.SetClip(Clip("Sound/Se/tap"));  // 0.25 s = 16 frames
    music.Play();
    Step(8);
    ASSERT_TRUE(music.IsPlaying());
    music.Play();
    // Without the restart it would end 8 frames from here.
    EXPECT_EQ(FramesUntilSilent(music), 16);
    // The trailing word marks a Play that cut off a sound still running. The first Play, found at
    // index 1 because the clip line comes before it, lacks that word.
    EXPECT_EQ(AudioLog::Lines().back(), "play Music clip=tap pitch=1 volume=1 restart");
    EXPECT_EQ(AudioLog::Lines()[1], "play Music clip=tap pitch=1 volume=1");
}

TEST_F(AudioTest, PlayingEndsAfterTheClipLengthInUnscaledTimeUnlessLooping) {
    struct Case {
        const char* name;
        const char* clip;
        bool loop;
        float pitch;
        float timeScale;
        int framesUntilSilent;  // -1: still playing after 200 frames
    };
    // Expected frames are clip length divided by pitch, times 64: 0.25 s gives 16, at pitch 2 it
    // gives 8, and 0.5 s gives 32. The time scale does not enter. Looping can come from the source
    // or from the clip, and either one is enough.
    const Case cases[] = {
        {"plain", "Sound/Se/tap", false, 1.0f, 1.0f, 16},
        {"paused game", "Sound/Se/tap", false, 1.0f, 0.0f, 16},
        {"slow motion", "Sound/Se/tap", false, 1.0f, 0.25f, 16},
        {"double pitch", "Sound/Se/tap", false, 2.0f, 1.0f, 8},
        {"source loops", "Sound/Se/tap", true, 1.0f, 1.0f, -1},
        {"clip loops", "Sound/Bgm/title", false, 1.0f, 1.0f, -1},
        {"same name, other clip", "Sound/Ui/tap", false, 1.0f, 1.0f, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps the time scale and sources of one row out of the next.
        ResetWorldWithContent();
        world().SetTimeScale(c.timeScale);
        Step();
        AudioSource& source = MakeSource("Effect");
        source.SetClip(Clip(c.clip));
        source.SetLoop(c.loop);
        source.SetPitch(c.pitch);
        source.Play();
        EXPECT_EQ(FramesUntilSilent(source), c.framesUntilSilent);
    }
}

// Playing both "tap" clips in one world must not mix up their lengths.
TEST_F(AudioTest, ClipsWithTheSameNameKeepTheirOwnLengths) {
    AudioSource& a = MakeSource("A");
    AudioSource& b = MakeSource("B");
    a.SetClip(Clip("Sound/Se/tap"));
    b.SetClip(Clip("Sound/Ui/tap"));
    a.Play();
    b.Play();
    // Both sources advance during this wait, so b is already 16 frames into its 32 when its own
    // count starts. Had it taken the shorter length, the next call would return 1.
    EXPECT_EQ(FramesUntilSilent(a), 16);
    EXPECT_EQ(FramesUntilSilent(b), 16);  // 32 frames in all
}

TEST_F(AudioTest, PitchVolumeAndMuteStayOnTheSourceForLaterPlays) {
    AudioSource& effect = MakeSource("Effect");
    effect.SetClip(Clip("Sound/Se/ding"));
    effect.SetPitch(1.3f);
    effect.SetVolume(1.5f);  // clamped
    effect.SetMute(true);
    effect.Play();
    // At pitch 1.3 the 0.125 s clip lasts a little over 6 frames, so 20 frames let it finish. The
    // second Play therefore starts from silence and its log line has no restart mark.
    Step(20);
    effect.Play();
    EXPECT_EQ(AudioLog::Lines().back(), "play Effect clip=ding pitch=1.3 volume=1 muted");
    EXPECT_EQ(effect.Pitch(), 1.3f);
    EXPECT_EQ(effect.Volume(), 1.0f);
    ASSERT_EQ(Backend().VoiceCount(), 1u);
    // Ids start at 0, and playing twice reuses the one voice, as the count of 1 shows. The pointer
    // is read again after unmuting, so it must show the live state and not a snapshot.
    const NullAudioBackend::Voice* voice = Backend().FindVoice(0);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->pitch, 1.3f);
    EXPECT_EQ(voice->volume, 0.0f);  // muted: silent, but the volume is kept
    EXPECT_EQ(voice->playCount, 2);
    // Unmuting reaches the voice at once, without another Play, and brings back the kept volume.
    effect.SetMute(false);
    EXPECT_EQ(voice->volume, 1.0f);
}

TEST_F(AudioTest, EveryCallIsRecordedInOrder) {
    AudioSource& music = MakeSource("Music");
    AudioSource& effect = MakeSource("Effect");
    music.SetClip(Clip("Sound/Bgm/title"));
    music.SetLoop(true);
    music.SetVolume(0.5f);
    music.Play();
    effect.SetPitch(1.3f);
    // The one-shot takes its pitch from the source, 1.3 here, while the 0.5 is the volume passed
    // with the call. PlayClipAtPoint has no source, so its line names a position instead of an
    // object.
    effect.PlayOneShot(Clip("Sound/Se/tap"), 0.5f);
    AudioSource::PlayClipAtPoint(Clip("Sound/Se/ding"), {1.0f, -2.5f, 0.0f}, 1.0f);
    music.SetMute(true);
    music.Stop();
    EXPECT_EQ(AudioLog::Lines(), (std::vector<std::string>{
                                     "clip Music title",
                                     "loop Music on",
                                     "volume Music 0.5",
                                     "play Music clip=title pitch=1 volume=0.5",
                                     "pitch Effect 1.3",
                                     "oneshot Effect clip=tap pitch=1.3 volume=0.5",
                                     "clipatpoint clip=ding position=1,-2.5,0 volume=1",
                                     "mute Music on",
                                     "stop Music",
                                 }));
    AudioLog::Clear();
    EXPECT_TRUE(AudioLog::Lines().empty());
}

TEST_F(AudioTest, TheRecordKeepsTheNewestLinesOfALongSession) {
    AudioSource& music = MakeSource("Music");
    const size_t calls = AudioLog::kMaxLines * 2 + 7;
    // Values alternate between 0 and 1, so each call after the first really changes the volume.
    // The loop makes more than twice as many calls as the log may hold.
    for (size_t i = 0; i < calls; ++i) music.SetVolume(static_cast<float>(i % 2));
    music.Stop();
    const std::vector<std::string>& lines = AudioLog::Lines();
    EXPECT_LE(lines.size(), AudioLog::kMaxLines);
    // The lower bound allows old lines to be dropped in batches, up to a quarter of the limit at a
    // time, but not the whole log to be emptied.
    EXPECT_GE(lines.size(), AudioLog::kMaxLines * 3 / 4);
    EXPECT_EQ(lines.back(), "stop Music");
}

TEST_F(AudioTest, OneShotsPlayOnTopWithoutChangingTheClip) {
    AudioSource& effect = MakeSource("Effect");
    effect.SetClip(Clip("Sound/Bgm/title"));
    effect.SetPitch(2.0f);
    effect.PlayOneShot(Clip("Sound/Se/tap"));
    EXPECT_EQ(effect.Clip()->name, "title");
    // The one-shot alone makes the source count as playing, since the title clip was set but never
    // started. 0.25 s at pitch 2 is 0.125 s, or 8 frames.
    EXPECT_EQ(FramesUntilSilent(effect), 8);  // the one-shot at the source's pitch
    effect.PlayOneShot(Clip("Sound/Se/tap"));
    // Stop ends one-shots too, not just the source's main clip.
    effect.Stop();
    EXPECT_FALSE(effect.IsPlaying());
    // Finished one-shot voices are given back.
    AudioSource::PlayClipAtPoint(Clip("Sound/Se/ding"), {}, 1.0f);
    // Eight frames are the full 0.125 s of the clip. If its voice were kept, the next call would
    // bring the count to 2.
    Step(8);
    AudioSource::PlayClipAtPoint(Clip("Sound/Se/ding"), {}, 1.0f);
    EXPECT_EQ(Backend().VoiceCount(), 1u);
}

TEST_F(AudioTest, UnplayableRequestsWarnAndPlayNothing) {
    AudioSource& empty = MakeSource("Empty");
    empty.Play();
    EXPECT_FALSE(empty.IsPlaying());
    EXPECT_TRUE(LogContains(LogLevel::Warning, "'Empty': Play without a clip"));

    AudioSource& hidden = MakeSource("Hidden", false);
    hidden.SetClip(Clip("Sound/Se/tap"));
    hidden.Play();
    EXPECT_FALSE(hidden.IsPlaying());
    EXPECT_TRUE(LogContains(LogLevel::Warning, "'Hidden': Play on an inactive or disabled source"));

    AudioSource& effect = MakeSource("Effect");
    // Neither NaN nor infinity gets through: both settings still read 1 afterwards.
    effect.SetPitch(std::nanf(""));
    effect.SetVolume(std::numeric_limits<float>::infinity());
    EXPECT_EQ(effect.Pitch(), 1.0f);
    EXPECT_EQ(effect.Volume(), 1.0f);
    EXPECT_TRUE(LogContains(LogLevel::Error, "pitch must be finite"));
    effect.PlayOneShot(nullptr);
    AudioSource::PlayClipAtPoint(nullptr, {}, 1.0f);
    // Three sources exist by now, yet there is no voice: a source does not take one when it is
    // created, and a refused request does not take one either.
    EXPECT_EQ(Backend().VoiceCount(), 0u);
    EXPECT_EQ(AudioLog::Lines().back(), "clipatpoint clip=none position=0,0,0 volume=1 ignored");
}

TEST_F(AudioTest, DeactivatingTheObjectSilencesTheSource) {
    AudioSource& music = MakeSource("Music");
    music.SetClip(Clip("Sound/Bgm/title"));
    music.Play();
    music.PlayOneShot(Clip("Sound/Se/tap"));
    // Deactivating must end both the looping main clip and the one-shot, as IsPlaying covers the
    // two together.
    music.gameObject().SetActive(false);
    EXPECT_FALSE(music.IsPlaying());
    music.gameObject().SetActive(true);
    EXPECT_FALSE(music.IsPlaying()) << "sound does not resume by itself";
}

// A copy has the settings but a voice of its own.
TEST_F(AudioTest, CopiedSourceHasItsOwnVoice) {
    AudioSource& music = MakeSource("Music");
    music.SetClip(Clip("Sound/Bgm/title"));
    music.SetPitch(0.5f);
    music.Play();
    AudioSource* copy = Instantiate(music.gameObject())->GetComponent<AudioSource>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Pitch(), 0.5f);
    EXPECT_EQ(copy->Clip(), music.Clip());
    EXPECT_FALSE(copy->IsPlaying());
    copy->Play();
    copy->Stop();
    EXPECT_TRUE(music.IsPlaying());
    // The copy's object is gone after the next step, and its voice with it. The one voice left
    // belongs to the original, which must not be stopped by the copy's end.
    Destroy(&copy->gameObject());
    Step();
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_EQ(Backend().VoiceCount(), 1u);
}

TEST_F(AudioTest, HeldClipsDoNotPinAWorldAndPlayInTheNextOne) {
    std::shared_ptr<const AudioClip> kept = Clip("Sound/Se/tap");
    // Held weakly, so nothing in this test keeps the clip alive once the source is gone. The other
    // clip is held strongly to show that it outlives the world it was loaded in.
    std::weak_ptr<const AudioClip> played = Clip("Sound/Se/ding");
    AudioSource& source = MakeSource("Effect");
    source.SetClip(played.lock());
    source.Play();
    source.PlayOneShot(kept);
    // The earlier source reference belongs to the old world and must not be used after this.
    ResetWorldWithContent();
    EXPECT_TRUE(played.expired()) << "the old world's source or audio state still holds its clip";
    AudioSource& next = MakeSource("Effect");
    next.SetClip(kept);
    next.Play();
    EXPECT_EQ(FramesUntilSilent(next), 16);
    // The log starts afresh with the new world, so the calls made before the reset are not in it.
    EXPECT_EQ(AudioLog::Lines(),
              (std::vector<std::string>{"clip Effect tap", "play Effect clip=tap pitch=1 volume=1"}));
}
