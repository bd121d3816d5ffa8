#pragma once
// What the shop keeps of its seated guests while the lobby is away: the seat
// as plain values and the customer by table id, so nothing points into the
// scene that was left.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace game {

struct GuestSpot {
    int32_t pathID = 0;
    int32_t spotID = 0;
    bool operator==(const GuestSpot&) const = default;
};

// A customer table row, by id; the customer table resolves it.
struct CustomerDataRef {
    int32_t id = 0;
    bool operator==(const CustomerDataRef&) const = default;
};

}  // namespace game

template <>
struct std::hash<game::GuestSpot> {
    size_t operator()(const game::GuestSpot& s) const noexcept {
        return std::hash<int64_t>{}((static_cast<int64_t>(s.pathID) << 32) ^ static_cast<uint32_t>(s.spotID));
    }
};
