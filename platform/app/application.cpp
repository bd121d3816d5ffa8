/*
 * Passes each call to whichever world is current at that moment. The object holds no state of its
 * own, so it has nothing to refresh when the current world changes.
 */
#include "platform/app/application.hpp"

#include "engine/core/world.hpp"

namespace platform {

void DesktopApplication::Quit() { engine::World::Current().Quit(); }

bool DesktopApplication::QuitRequested() const { return engine::World::Current().QuitRequested(); }

void DesktopApplication::SetTargetFrameRate(int fps) {
    // 60 passes unchanged; 0 and -30 both reach the world as -1.
    engine::World::Current().SetTargetFrameRate(fps > 0 ? fps : -1);
}

int DesktopApplication::TargetFrameRate() const { return engine::World::Current().TargetFrameRate(); }

void DesktopApplication::Pause() { engine::World::Current().SendApplicationPause(true); }

void DesktopApplication::Resume() { engine::World::Current().SendApplicationPause(false); }

void DesktopApplication::SetFocus(bool focused) { engine::World::Current().SendApplicationFocus(focused); }

}  // namespace platform
