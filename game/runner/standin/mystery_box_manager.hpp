#pragma once
// MysteryBoxManager, standing in for the store's mystery boxes: only the
// stack of boxes waiting to be opened in the lobby. Nothing opens them yet.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/lazy_singleton.hpp"

namespace game {

class MysteryBoxManager : public engine::LazySingleton<MysteryBoxManager> {
public:
    enum class MysteryBoxType : int32_t { COMMON = 0 };

    void PushMysteryBox(MysteryBoxType type) { m_pending.push_back(type); }
    // The newest box; reports the opening to the task hub.
    std::optional<MysteryBoxType> PopMysteryBox();
    size_t Count() const { return m_pending.size(); }

private:
    std::vector<MysteryBoxType> m_pending;
};

}  // namespace game
