/*
 * Keeps one back-key stack per world and forwards the windows' pushes and pops to it, or logs a
 * warning in the caller's name when there is none.
 */
#include "game/lobby/back_key_stack.hpp"

#include <string>
#include <utility>

#include "engine/core/log.hpp"

namespace game {

namespace {

struct Installed {
    std::shared_ptr<BackKeyStack> stack;
};
constinit engine::WorldLocal<Installed> s_installed{};

}  // namespace

void SetBackKeyStack(std::shared_ptr<BackKeyStack> stack) { s_installed->stack = std::move(stack); }

// Borrowed pointer: the slot keeps its share of the stack, so fetch it again for each use, as the
// functions below do, since SetBackKeyStack may release it.
BackKeyStack* CurrentBackKeyStack() { return s_installed.Exists() ? s_installed->stack.get() : nullptr; }

void PushBackKey(engine::Ref<BackKeyReceiver> receiver, bool isPrevClose, const char* who) {
    if (BackKeyStack* stack = CurrentBackKeyStack()) {
        stack->Push(std::move(receiver), isPrevClose);
    } else {
        engine::Log::Warning(std::string(who) + ": no back-key stack installed, opened without it");
    }
}

void PopBackKey(engine::Ref<BackKeyReceiver> receiver, const char* who) {
    if (BackKeyStack* stack = CurrentBackKeyStack()) {
        stack->Pop(std::move(receiver));
    } else {
        engine::Log::Warning(std::string(who) + ": no back-key stack installed, closed without it");
    }
}

}  // namespace game
