// Animation events and exit hooks go out as messages by handler name.

#include <type_traits>

#include "engine/anim/anim_system.hpp"
#include "engine/message/message.hpp"

namespace engine {

bool SendAnimationMessage(GameObject& target, const std::string& handler, const AnimationEventArg& arg) {
    return std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return SendMessage(target, handler);
            } else {
                return SendMessage(target, handler, MessageArg(value));
            }
        },
        arg);
}

}  // namespace engine
