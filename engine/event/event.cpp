#include "engine/event/event.hpp"

#include <atomic>

namespace engine {

ListenerKey ListenerKey::Unique() {
    // Trivially destructible, so it may be a plain static.
    static std::atomic<uint64_t> s_next{1};
    ListenerKey k;
    k.m_serial = s_next.fetch_add(1, std::memory_order_relaxed);
    return k;
}

}  // namespace engine
