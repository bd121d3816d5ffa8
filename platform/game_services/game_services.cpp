/*
 * Gives the sign-in, conflict and saved-game enums fixed texts, and checks saved-game names
 * against the accepted character set; nothing here keeps state.
 */
#include "platform/game_services/game_services.hpp"

#include "platform/game_services/saved_games.hpp"

namespace platform {

const char* SignInModeName(SignInMode mode) {
    switch (mode) {
        case SignInMode::Silent: return "silent";
        case SignInMode::Interactive: return "interactive";
    }
    // Reached only by a value that is none of the enumerators, for instance one cast from an
    // integer.
    return "?";
}

const char* SignInStatusName(SignInStatus status) {
    switch (status) {
        case SignInStatus::Success: return "success";
        case SignInStatus::Canceled: return "canceled";
        case SignInStatus::Failed: return "failed";
    }
    return "?";
}

const char* ConflictPolicyName(ConflictPolicy policy) {
    switch (policy) {
        case ConflictPolicy::MostRecentlySaved: return "most-recently-saved";
        case ConflictPolicy::LongestPlaytime: return "longest-playtime";
        case ConflictPolicy::Original: return "original";
    }
    return "?";
}

const char* SavedGameStatusName(SavedGameStatus status) {
    switch (status) {
        case SavedGameStatus::Success: return "success";
        case SavedGameStatus::NotFound: return "not-found";
        case SavedGameStatus::Failed: return "failed";
    }
    return "?";
}

bool IsValidSavedGameName(std::string_view name) {
    // The loop below would accept an empty name, so it is refused here. A name of 100 characters
    // passes, one of 101 does not.
    if (name.empty() || name.size() > 100) return false;
    for (char c : name) {
        // The ranges are spelled out so the locale has no say; bytes of a multi-byte UTF-8
        // character match none of them.
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                  c == '_' || c == '~';
        if (!ok) return false;
    }
    return true;
}

}  // namespace platform
