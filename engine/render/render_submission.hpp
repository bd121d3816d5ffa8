#pragma once
// The frame's render snapshot: in the Render phase the enabled cameras and
// their visible renderers are gathered, registered providers (the UI
// canvases) add theirs, and the result goes to the render back end
// (BeginFrame, Submit, Present).
//
// The submission hook is registered by the first call to Ensure() or
// AddProvider(), not before, so that Render-phase hooks added earlier (the
// UI layout) run before it. The app calls Ensure() once after setting up
// its modules; a module that adds its layout hook before its provider is
// ordered right by AddProvider alone. Without either, nothing is submitted.

#include <cstdint>
#include <functional>

#include "engine/backend/render_backend.hpp"

namespace engine {

class RenderSubmission {
public:
    using HookId = uint64_t;

    // Registers the submission hook of the current world (once; later calls do nothing).
    static void Ensure();
    // Called with each frame's snapshot after the cameras are in, in the
    // order added. The provider must not outlive what it captures: remove
    // it, or capture handles.
    static HookId AddProvider(std::function<void(RenderSnapshot&)> provider);
    static void RemoveProvider(HookId id);
    // Called with each frame's finished snapshot (every provider has run)
    // just before it goes to the back end: a screenshot's view of the frame.
    // Same lifetime rule as providers; adding one does not register the
    // submission hook.
    static HookId AddObserver(std::function<void(const RenderSnapshot&)> observer);
    static void RemoveObserver(HookId id);

    // The cameras' part of the snapshot as it would be built now.
    static RenderSnapshot BuildCameraViews();
};

}  // namespace engine
