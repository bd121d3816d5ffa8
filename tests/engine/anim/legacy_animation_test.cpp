/*
 * Tests a component that plays named clips by counting time, driven frame by frame through the
 * world fixture. A step is 1/64 s, so clip lengths turn into exact frame counts: a clip starts
 * with Play, advances while frames are stepped, and ends by itself unless it loops. The tests also
 * cover refused clips and names, and what a copied component carries over.
 */
#include "engine/anim/legacy_animation.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/scene/instantiate.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using namespace engine;

class LegacyAnimationTest : public testing_support::WorldTest {
protected:
    LegacyAnimation* Make() {
        auto* anim = GameObject::Create("text3d")->AddComponent<LegacyAnimation>();
        anim->AddClip("Pop", 0.25f);  // 16 frames
        anim->AddClip("Spin", 0.5f, true);
        return anim;
    }
};

TEST_F(LegacyAnimationTest, PlaysAtOnceAndStopsAfterItsLength) {
    Ref<LegacyAnimation> anim = Make();
    EXPECT_FALSE(anim->IsPlaying());
    ASSERT_TRUE(anim->Play("Pop"));
    EXPECT_TRUE(anim->IsPlaying("Pop"));
    EXPECT_FALSE(anim->IsPlaying("Spin"));
    // One frame short of the end: 15/64 s is below 0.25 s, and the sixteenth step reaches it.
    Step(15);
    EXPECT_TRUE(anim->IsPlaying("Pop"));
    Step();
    EXPECT_FALSE(anim->IsPlaying("Pop"));
    EXPECT_FALSE(anim->IsPlaying());

    // Playing another clip replaces the one playing; a loop goes on.
    anim->Play("Pop");
    anim->Play("Spin");
    EXPECT_FALSE(anim->IsPlaying("Pop"));
    Step(100);
    EXPECT_TRUE(anim->IsPlaying("Spin"));
    // 100 frames are 1.5625 s, which leaves 0.0625 s into the fourth round. These values are exact
    // in binary, so plain equality holds.
    EXPECT_EQ(anim->PlayTime(), std::fmod(100.0f / 64.0f, 0.5f));
    anim->Stop();
    EXPECT_FALSE(anim->IsPlaying());
}

TEST_F(LegacyAnimationTest, RunsOnScaledTimeAndNotWhileDisabled) {
    Ref<LegacyAnimation> anim = Make();
    anim->Play("Pop");
    world().SetTimeScale(0.0f);
    // 50 frames would outlast the 16-frame clip three times over, so it can still be playing only
    // if scaled time stands still.
    Step(50);
    EXPECT_TRUE(anim->IsPlaying("Pop"));
    world().SetTimeScale(1.0f);
    anim->SetEnabled(false);
    Step(50);
    EXPECT_TRUE(anim->IsPlaying("Pop"));
    anim->SetEnabled(true);
    Step(16);
    EXPECT_FALSE(anim->IsPlaying());
}

TEST_F(LegacyAnimationTest, UnknownClipLogsOnceAndBadLengthsAreRefused) {
    Ref<LegacyAnimation> anim = Make();
    EXPECT_FALSE(anim->Play("Nope"));
    EXPECT_FALSE(anim->Play("Nope"));
    EXPECT_FALSE(anim->IsPlaying());
    int lines = 0;
    // Counts matching lines because the two failed Play calls must leave one message between them.
    for (const LogLine& line : LogLines()) lines += line.text.find("no clip 'Nope'") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);

    anim->AddClip("Bad", -1.0f);
    anim->AddClip("Worse", std::nanf(""));
    EXPECT_FALSE(anim->HasClip("Bad"));
    EXPECT_FALSE(anim->HasClip("Worse"));
    EXPECT_EQ(anim->ClipCount(), 2u);
    EXPECT_TRUE(LogContains(LogLevel::Error, "clip 'Bad' needs a finite, not negative length"));

    // Adding a clip again replaces its length.
    anim->AddClip("Pop", 0.5f);
    EXPECT_EQ(anim->ClipCount(), 2u);
    anim->Play("Pop");
    // 20 frames are 0.3125 s, past the old length of 0.25 s and short of the new 0.5 s.
    Step(20);
    EXPECT_TRUE(anim->IsPlaying("Pop"));
}

TEST_F(LegacyAnimationTest, CopyHasTheClipsAndIsNotPlaying) {
    Ref<LegacyAnimation> anim = Make();
    anim->Play("Spin");
    Ref<LegacyAnimation> copy = Instantiate(*anim);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->HasClip("Pop"));
    EXPECT_TRUE(copy->HasClip("Spin"));
    EXPECT_FALSE(copy->IsPlaying());
    EXPECT_TRUE(copy->Play("Pop"));
    // The copy runs on its own clock: its clip ends after 16 frames while the original's loop
    // carries on.
    Step(16);
    EXPECT_FALSE(copy->IsPlaying());
    EXPECT_TRUE(anim->IsPlaying("Spin"));
}

}  // namespace
