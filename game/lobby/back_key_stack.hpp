#pragma once
// The back-key stack as the lobby's windows see it. The popup layer owns the
// real stack; it plugs in here with SetBackKeyStack, so the windows do not
// depend on it. A window with no stack installed still opens and closes, only
// unregistered (with a warning), which is what a scene without the popup
// layer needs.

#include <memory>

#include "engine/core/ref.hpp"
#include "engine/core/world_local.hpp"

namespace game {

// A screen the back key can close.
class BackKeyReceiver {
public:
    virtual ~BackKeyReceiver() = default;
    virtual void OnClick_BackButton() = 0;
};

// Receivers are held as handles: one destroyed while registered reads null.
class BackKeyStack {
public:
    virtual ~BackKeyStack() = default;
    // With isPrevClose and more than one receiver registered, the receiver
    // on top is closed before this one goes on.
    virtual void Push(engine::Ref<BackKeyReceiver> receiver, bool isPrevClose) = 0;
    virtual void Pop(engine::Ref<BackKeyReceiver> receiver) = 0;
};

// The stack of the current world; null uninstalls it.
void SetBackKeyStack(std::shared_ptr<BackKeyStack> stack);
// None when nothing is installed.
BackKeyStack* CurrentBackKeyStack();

// Push and pop on the current stack, or a warning naming `who` without one.
void PushBackKey(engine::Ref<BackKeyReceiver> receiver, bool isPrevClose, const char* who);
void PopBackKey(engine::Ref<BackKeyReceiver> receiver, const char* who);

}  // namespace game
