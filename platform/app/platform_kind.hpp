#pragma once
// Which kind of device the game runs on. Game code branches on it (the
// permission popup exists on Android only); this build is a desktop one,
// and fakes can pretend otherwise.

namespace platform {

enum class PlatformKind { Desktop, Android, IOS };

inline const char* PlatformKindName(PlatformKind kind) {
    switch (kind) {
        case PlatformKind::Desktop: return "desktop";
        case PlatformKind::Android: return "android";
        case PlatformKind::IOS: return "ios";
    }
    return "?";
}

}  // namespace platform
