#pragma once
// The wait both ad wrappers make for an ad that is not loaded yet: a poll
// every `pollSeconds` of game time, giving up once the summed waiting passes
// `maxWait`. Each poll adds one frame's time, not the pause between polls.

#include "engine/core/time.hpp"
#include "engine/routine/routine.hpp"

namespace game {

// Game time reached the next poll. The float 0.1 is a hair above three
// frames of 1/30 s; without the margin every poll would take a fourth frame.
inline bool AdPollDue(double due) { return engine::Time::ScaledTimeD() + 1e-6 >= due; }

// Shows the ad once it is loaded, or calls GiveUpWaiting. Start it with the
// ad as the routine's owner, so the ad is alive at every resume.
template <class Ad>
engine::Routine WaitForAd(Ad* ad, float maxWait, float pollSeconds) {
    float waited = 0.0f;
    while (true) {
        if (ad->IsLoaded()) {
            ad->Show();
            co_return;
        }
        waited += engine::Time::DeltaTime();
        if (waited > maxWait) {
            ad->GiveUpWaiting();
            co_return;
        }
        const double due = engine::Time::ScaledTimeD() + pollSeconds;
        co_await engine::WaitUntil([due] { return AdPollDue(due); });
    }
}

}  // namespace game
