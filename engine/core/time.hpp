#pragma once
// The clocks of the current world, as game code reads them.
//   scaled time: advances by the frame time × time scale; frozen at scale 0
//   unscaled time: advances by the frame time, whatever the scale
//   fixed step: constant (0.02 s by default); DeltaTime() returns it inside FixedUpdate

#include <cstdint>

#include "engine/core/world.hpp"

namespace engine {

struct Time {
    static float ScaledTime() { return static_cast<float>(World::Current().ScaledTime()); }
    static float DeltaTime() { return static_cast<float>(World::Current().ScaledDelta()); }
    static float UnscaledTime() { return static_cast<float>(World::Current().UnscaledTime()); }
    static float UnscaledDeltaTime() { return static_cast<float>(World::Current().UnscaledDelta()); }
    static float RealtimeSinceStartup() { return UnscaledTime(); }
    static float FixedDeltaTime() { return static_cast<float>(World::Current().Config().fixedStep); }
    static float FixedTime() { return static_cast<float>(World::Current().FixedTime()); }
    static int64_t FrameCount() { return World::Current().FrameCount(); }
    static float TimeScale() { return World::Current().TimeScale(); }
    static void SetTimeScale(float scale) { World::Current().SetTimeScale(scale); }
    // Double forms, for comparing due times without float drift.
    static double ScaledTimeD() { return World::Current().ScaledTime(); }
    static double UnscaledTimeD() { return World::Current().UnscaledTime(); }
};

struct Application {
    static int TargetFrameRate() { return World::Current().TargetFrameRate(); }
    static void SetTargetFrameRate(int fps) { World::Current().SetTargetFrameRate(fps); }
    static void Quit() { World::Current().Quit(); }
};

}  // namespace engine
