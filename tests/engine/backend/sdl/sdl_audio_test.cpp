/*
 * Tests the SDL audio backend on SDL's dummy driver, which needs no sound card. The backend has
 * two sides: the game starts and stops voices and sees them end on the world's frame clock, while
 * a callback on the device's thread mixes samples. Some tests call that callback directly with a
 * buffer of their own, and the last one lets both threads run at once. The context must be open
 * before the backend is built and is released after it.
 */
#include "engine/backend/sdl/sdl_audio_backend.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "engine/backend/sdl/sdl_context.hpp"
#include "tests/support/world_fixture.hpp"

using engine::sdl::SdlAudioBackend;
using engine::sdl::SdlContext;

namespace {

// Waits until the device's thread has run `more` callbacks beyond `from`;
// false if it stops making progress altogether.
bool WaitForCallbacks(const SdlAudioBackend& audio, uint64_t from, uint64_t more) {
    // The limit is generous because a loaded machine may run the device's thread late. Yielding in
    // the loop gives that thread a chance to run.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (audio.CallbackCount() < from + more) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::yield();
    }
    return true;
}

class SdlAudioTest : public testing_support::WorldTest {
protected:
    // The driver name must be in the environment before the context opens, as SDL reads it when
    // audio starts. If audio is missing, the skip leaves the backend pointer null; the test body
    // does not run then, and TearDown copes with null pointers.
    void SetUp() override {
        WorldTest::SetUp();
        // The dummy driver has no sound card but calls back from its own thread.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        context = SdlContext::Open(engine::sdl::kAudio);
        if (!context->Has(engine::sdl::kAudio)) GTEST_SKIP() << "SDL's dummy audio is not available";
        audio = std::make_unique<SdlAudioBackend>(context);
    }
    void TearDown() override {
        // The backend goes before the context it was built on, and both go while the world still
        // exists.
        audio.reset();
        context.reset();
        WorldTest::TearDown();
    }
    std::shared_ptr<SdlContext> context;
    std::unique_ptr<SdlAudioBackend> audio;
};

TEST_F(SdlAudioTest, TheCallbackRendersPlayingVoices) {
    const int clip = audio->LoadClip("Sound/Effect/Coin", 0.3f);
    const int voice = audio->CreateVoice();
    audio->Play(voice, clip);
    // 0.1 s of stereo floats, as the device would ask for it.
    std::vector<float> buffer(4800 * 2, 1.0f);
    // The length is in bytes, as SDL passes it: 9600 floats are 38400 bytes. The buffer begins
    // full of ones, so the first call must overwrite it, and the second must clear what the first
    // one left.
    SdlAudioBackend::Callback(audio.get(), reinterpret_cast<uint8_t*>(buffer.data()),
                              static_cast<int>(buffer.size() * sizeof(float)));
    float peak = 0.0f;
    for (float s : buffer) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.1f);
    audio->Stop(voice);
    SdlAudioBackend::Callback(audio.get(), reinterpret_cast<uint8_t*>(buffer.data()),
                              static_cast<int>(buffer.size() * sizeof(float)));
    for (float s : buffer) ASSERT_EQ(s, 0.0f) << "the old buffer is cleared and a stopped voice is silent";
}

TEST_F(SdlAudioTest, TheGameSeesVoicesEndOnItsOwnClock) {
    const int clip = audio->LoadClip("Sound/Effect/Jump", 0.5f);
    EXPECT_EQ(audio->LoadClip("Sound/Effect/Jump", 0.5f), clip) << "the same clip again";
    const int voice = audio->CreateVoice();
    // At pitch 2 the 0.5 s clip lasts 0.25 s. The limit of 100 frames below ends the wait if the
    // voice does not stop.
    audio->SetPitch(voice, 2.0f);
    audio->Play(voice, clip);
    ASSERT_TRUE(world().RunUntil([&] { return !audio->IsPlaying(voice); }, 100));
    // 0.25 s of frames of 1/64 s: sixteen frames, whatever the device did meanwhile.
    EXPECT_EQ(world().FrameCount(), 16);
}

TEST_F(SdlAudioTest, UnknownVoicesAndClipsAreLoggedNotCrashes) {
    // No voice has been created yet, so 42 cannot be valid; likewise no clip is loaded when 7 is
    // asked for below.
    audio->Play(42, 0);
    audio->SetVolume(42, 1.0f);
    EXPECT_FALSE(audio->IsPlaying(42));
    const int voice = audio->CreateVoice();
    audio->Play(voice, 7);
    EXPECT_FALSE(audio->IsPlaying(voice));
    EXPECT_EQ(audio->LoadClip("", 1.0f), -1);
    EXPECT_EQ(audio->LoadClip("Sound/Effect/Bad", -1.0f), -1);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "unknown voice 42"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "unknown clip 7"));
}

// The device's thread mixes while this one plays, stops and drops voices.
TEST_F(SdlAudioTest, TheDeviceThreadMixesWhileTheGameChangesVoices) {
    // Without an open device no callbacks would arrive, and the wait in the loop would run into
    // its time limit.
    if (!audio->DeviceOpen()) GTEST_SKIP() << "no audio device opened";
    const int clip = audio->LoadClip("Sound/Effect/Bump", 0.5f);
    const int music = audio->CreateVoice();
    audio->SetLoop(music, true);
    audio->Play(music, audio->LoadClip("Sound/BGM/Run", 110.0f));
    for (int round = 0; round < 50; ++round) {
        // Read before the voice is made, so the wait below is for a callback counted after this
        // point.
        const uint64_t seen = audio->CallbackCount();
        const int voice = audio->CreateVoice();
        audio->SetVolume(voice, 0.5f);
        // Pitch cycles through 1, 2 and 3, so the mixer steps through the clip at different
        // speeds.
        audio->SetPitch(voice, 1.0f + static_cast<float>(round % 3));
        audio->Play(voice, clip);
        ASSERT_TRUE(WaitForCallbacks(*audio, seen, 1)) << "round " << round;
        // Stopped and destroyed right after a callback, while the device's thread may already be
        // in the next one.
        audio->Stop(voice);
        audio->DestroyVoice(voice);
    }
    // Asks the mixer itself, not the game's clock: the looping voice must have come through 50
    // rounds of other voices being added and removed.
    EXPECT_TRUE(audio->Mixer().Sounding(music));
}

}  // namespace
