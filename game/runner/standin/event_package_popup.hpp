#pragma once
// EventPackagePopup: the base of the package offers. The base offer shows
// nothing: its Open is empty until the package popups come.

#include <cstdint>

#include "engine/core/component.hpp"

namespace game {

class EventPackagePopup : public engine::Behaviour {
public:
    virtual void Open(bool /*isAvailable*/, int32_t /*productID*/) {}
};

}  // namespace game
