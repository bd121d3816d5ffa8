/*
 * Tests the registry of render, input and audio backends, the null versions a world starts with,
 * and the screen values. The null backends stand in for devices by keeping records: audio counts
 * down voices in unscaled time, input hands out queued frames, and render keeps counts and its
 * last snapshot. Tests act through the registry or the null types and then read those records
 * back. A world reset restores the defaults, so ids and references taken before it do not carry
 * over.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/backend/backends.hpp"
#include "engine/backend/null_backend.hpp"
#include "engine/backend/screen.hpp"
#include "tests/support/world_fixture.hpp"

using engine::Backends;
using engine::NullAudioBackend;
using engine::NullInputBackend;
using engine::NullRenderBackend;

namespace {

// Counts frame starts so that a test can tell whether a call reached the installed backend. The
// other methods do the least the interface allows; ReadPixels reports failure and leaves its
// outputs untouched.
class CountingRender : public engine::RenderBackend {
public:
    void BeginFrame() override { ++begun; }
    void Submit(const engine::RenderSnapshot&) override {}
    void Present() override {}
    bool ReadPixels(int, int&, int&, std::vector<uint8_t>&) override { return false; }
    void DeclareRenderTexture(int, int, int) override {}
    int begun = 0;
};

class BackendTest : public testing_support::WorldTest {
protected:
    // Looked up on each call and not stored, because a world reset puts another backend in place.
    NullAudioBackend& Audio() { return dynamic_cast<NullAudioBackend&>(Backends::Audio()); }
};

TEST_F(BackendTest, DefaultsAreTheNullBackEnds) {
    EXPECT_NE(dynamic_cast<NullRenderBackend*>(&Backends::Render()), nullptr);
    EXPECT_NE(dynamic_cast<NullInputBackend*>(&Backends::Input()), nullptr);
    EXPECT_NE(dynamic_cast<NullAudioBackend*>(&Backends::Audio()), nullptr);
}

TEST_F(BackendTest, InstallReplacesOnlyTheGivenBackEndsForThisWorld) {
    engine::InputBackend* input = &Backends::Input();
    engine::AudioBackend* audio = &Backends::Audio();

    auto render = std::make_unique<CountingRender>();
    // The plain pointer is taken before the move, since ownership then passes to the registry. It
    // is good until the reset below.
    CountingRender* installed = render.get();
    // A null argument leaves that backend as it is, which the two address checks below confirm.
    Backends::Install(std::move(render), nullptr, nullptr);
    Backends::Render().BeginFrame();
    EXPECT_EQ(installed->begun, 1);
    EXPECT_EQ(&Backends::Input(), input);
    EXPECT_EQ(&Backends::Audio(), audio);

    ResetWorld();
    EXPECT_NE(dynamic_cast<NullRenderBackend*>(&Backends::Render()), nullptr);
}

TEST_F(BackendTest, NullVoiceStopsAfterItsLengthOverPitchInUnscaledTime) {
    struct Case {
        float length, pitch, timeScale;
        int lastPlayingFrame;  // at 1/64 s per frame
    };
    // Playing time is length over the size of the pitch, times 64 frames per second. 0.5 s at
    // pitch 1 is 32 frames, so 31 is the last one still playing; at pitch 2 or -2 it is 16 and 15.
    // 0.25 s at half pitch is again 32.
    const Case cases[] = {
        {0.5f, 1.0f, 1.0f, 31},  {0.5f, 2.0f, 1.0f, 15}, {0.5f, -2.0f, 1.0f, 15},  // pitch counts by its size
        {0.25f, 0.5f, 1.0f, 31}, {0.5f, 1.0f, 0.0f, 31},  // a paused game clock does not hold sounds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.length << " pitch " << c.pitch << " scale " << c.timeScale);
        ResetWorld();
        world().SetTimeScale(c.timeScale);
        // Clip and voice ids come from the current backend, so both are made after the reset.
        const int clip = Audio().LoadClip("sfx/jump", c.length);
        const int voice = Audio().CreateVoice();
        Audio().SetPitch(voice, c.pitch);
        Audio().Play(voice, clip);
        Step(c.lastPlayingFrame);
        EXPECT_TRUE(Audio().IsPlaying(voice));
        Step();
        EXPECT_FALSE(Audio().IsPlaying(voice));
    }
}

TEST_F(BackendTest, LoopingVoicePlaysUntilStopped) {
    const int clip = Audio().LoadClip("music/theme", 0.1f);
    const int voice = Audio().CreateVoice();
    Audio().SetLoop(voice, true);
    Audio().Play(voice, clip);
    // 640 frames are 10 s, a hundred times the clip's length.
    Step(640);
    EXPECT_TRUE(Audio().IsPlaying(voice));
    Audio().Stop(voice);
    EXPECT_FALSE(Audio().IsPlaying(voice));
}

TEST_F(BackendTest, NullAudioRecordsStateAndRejectsUnknownIds) {
    const int clip = Audio().LoadClip("sfx/coin", 1.0f);
    // Loading the same resource id again gives the id already handed out; an empty resource id is
    // refused with -1.
    EXPECT_EQ(Audio().LoadClip("sfx/coin", 1.0f), clip);
    EXPECT_EQ(Audio().LoadClip("", 1.0f), -1);

    const int voice = Audio().CreateVoice();
    Audio().SetVolume(voice, 0.25f);
    Audio().Play(voice, clip);
    Audio().Play(voice, clip);
    const NullAudioBackend::Voice* state = Audio().FindVoice(voice);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->volume, 0.25f);
    EXPECT_EQ(state->clip, clip);
    EXPECT_EQ(state->playCount, 2);
    EXPECT_EQ(Audio().FindClip(clip)->resourceId, "sfx/coin");

    // This id was not handed out. No frame has passed, so the 1 s clip was still running: the
    // refused Play silences the voice as well as logging an error.
    Audio().Play(voice, clip + 1);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "unknown clip"));
    EXPECT_FALSE(Audio().IsPlaying(voice));

    Audio().DestroyVoice(voice);
    // A destroyed id is no longer known. Asking about it gives null or false and leaves an error
    // in the log instead of failing.
    EXPECT_EQ(Audio().FindVoice(voice), nullptr);
    EXPECT_FALSE(Audio().IsPlaying(voice));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "unknown voice"));
}

TEST_F(BackendTest, NullInputHandsOutQueuedFramesInOrderThenEmptyOnes) {
    auto& input = dynamic_cast<NullInputBackend&>(Backends::Input());
    engine::RawInput first;
    first.contacts.push_back({3, engine::Vector2(10, 20)});
    first.keys.push_back({engine::KeyCode::Escape, true});
    engine::RawInput second;
    second.text = "hi";
    second.resize = engine::ScreenSize{800, 600};
    // Push order is poll order, and each Poll takes one whole frame; the two are not merged.
    input.Push(first);
    input.Push(second);

    const engine::RawInput a = input.Poll();
    ASSERT_EQ(a.contacts.size(), 1u);
    EXPECT_EQ(a.contacts[0].id, 3);
    ASSERT_EQ(a.keys.size(), 1u);
    EXPECT_EQ(a.keys[0].key, engine::KeyCode::Escape);
    const engine::RawInput b = input.Poll();
    EXPECT_EQ(b.text, "hi");
    ASSERT_TRUE(b.resize.has_value());
    EXPECT_EQ(b.resize->width, 800);

    // With the queue used up, Poll returns a default frame, so a caller can keep polling without
    // checking for input first.
    const engine::RawInput empty = input.Poll();
    EXPECT_TRUE(empty.contacts.empty());
    EXPECT_TRUE(empty.keys.empty());
    EXPECT_TRUE(empty.text.empty());
    EXPECT_FALSE(empty.resize.has_value());
    EXPECT_EQ(empty.focus, engine::FocusChange::None);
    EXPECT_FALSE(empty.quitRequested);
}

TEST_F(BackendTest, NullRenderRecordsSubmissionsAndReadsBackDeclaredTextures) {
    auto& render = dynamic_cast<NullRenderBackend&>(Backends::Render());
    for (int frame = 1; frame <= 2; ++frame) {
        engine::RenderSnapshot snapshot;
        snapshot.frame = frame;
        // The number of cameras equals the frame number, so a count of 2 at the end shows that the
        // second snapshot replaced the first and was not added to it (which would give 3).
        snapshot.cameras.resize(static_cast<size_t>(frame));
        snapshot.canvases.push_back({5, {engine::UiDrawItem{}}});
        render.BeginFrame();
        render.Submit(snapshot);
        render.Present();
    }
    EXPECT_EQ(render.FrameCount(), 2);
    EXPECT_EQ(render.SubmitCount(), 2);
    EXPECT_EQ(render.PresentCount(), 2);
    EXPECT_EQ(render.LastSnapshot().frame, 2);
    EXPECT_EQ(render.LastSnapshot().cameras.size(), 2u);
    ASSERT_EQ(render.LastSnapshot().canvases.size(), 1u);
    EXPECT_EQ(render.LastSnapshot().canvases[0].sortOrder, 5);

    render.DeclareRenderTexture(4, 3, 2);
    int width = 0, height = 0;
    // Starts with stale bytes to show that ReadPixels replaces the buffer: on success with 3 x 2
    // pixels of 4 zero bytes, 24 in all, and on failure with nothing.
    std::vector<uint8_t> rgba = {1, 2, 3};
    ASSERT_TRUE(render.ReadPixels(4, width, height, rgba));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(rgba, std::vector<uint8_t>(3 * 2 * 4, 0));

    EXPECT_FALSE(render.ReadPixels(9, width, height, rgba));
    EXPECT_TRUE(rgba.empty());
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "unknown render texture 9"));
}

TEST_F(BackendTest, ScreenIsTheVirtualPortraitScreenUntilToldOtherwise) {
    EXPECT_EQ(engine::Screen::Width(), 1080);
    EXPECT_EQ(engine::Screen::Height(), 1920);
    EXPECT_EQ(engine::Screen::Dpi(), 0.0f);
    EXPECT_EQ(engine::Screen::SafeArea().width, 1080.0f);
    engine::Screen::SetSize(720, 1280);
    // A size with a zero side is refused as a whole: the width stays 720 and an error is logged.
    // The negative dpi is not taken over either.
    engine::Screen::SetSize(0, 10);
    engine::Screen::SetDpi(-3.0f);
    EXPECT_EQ(engine::Screen::Width(), 720);
    EXPECT_EQ(engine::Screen::Dpi(), 0.0f);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "screen size"));
    ResetWorld();
    EXPECT_EQ(engine::Screen::Width(), 1080);
}

}  // namespace
