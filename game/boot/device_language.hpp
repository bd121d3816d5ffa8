#pragma once
// Whether the device's system language is Korean: the permission texts and
// the terms-of-use panel are for Korean players only. Asked of the device
// kept on SharedData; without one the answer is no.

#include "game/core/shared_data.hpp"
#include "platform/device/device_info.hpp"

namespace game {

inline bool IsKoreanDevice() {
    const SharedData* shared = SharedData::Instance.Get();
    const platform::DeviceInfo* device = shared ? shared->DeviceInfo().get() : nullptr;
    return device && device->Language() == platform::SystemLanguage::Korean;
}

}  // namespace game
