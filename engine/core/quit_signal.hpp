#pragma once
// SIGINT and SIGTERM end the program the same way a quit request does: the
// handler only records the signal, and the next frame turns it into
// World::Quit, so the loop stops and the world's teardown tells every
// component the application quits (which is where saved state is flushed).
namespace engine {

// Installs the handlers for SIGINT and SIGTERM. Safe to call more than once.
void InstallQuitSignalHandlers();

// True once a quit signal arrived and was not yet taken by a frame.
bool QuitSignalPending();

// Clears a pending signal; returns whether one was pending.
bool TakeQuitSignal();

}  // namespace engine
