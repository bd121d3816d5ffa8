#pragma once
// Game services: the player's account (silent and interactive sign-in),
// achievements, leaderboards and their screens. Results arrive on the main
// thread at a dispatcher drain, never inside the call; a callback whose
// owner is gone does nothing. Ids come from the program configuration and
// are passed in as plain texts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/event/event.hpp"

namespace platform {

struct PlayerAccount {
    std::string id;
    std::string displayName;

    bool operator==(const PlayerAccount& other) const = default;
};

enum class SignInMode { Silent, Interactive };
enum class SignInStatus { Success, Canceled, Failed };

const char* SignInModeName(SignInMode mode);
const char* SignInStatusName(SignInStatus status);

struct SignInResult {
    SignInStatus status = SignInStatus::Failed;
    PlayerAccount account;  // set on success
    std::string error;      // set on failure
};

class GameServices {
public:
    virtual ~GameServices() = default;

    // Silent never shows anything to the player; interactive may.
    virtual void SignIn(SignInMode mode, engine::Callback<SignInResult> done) = 0;
    virtual void SignOut() = 0;
    virtual bool IsSignedIn() const = 0;
    // The account of the last successful sign-in; none after a sign-out.
    virtual std::optional<PlayerAccount> LastSignedInAccount() const = 0;

    // Fire and forget, as on the platforms.
    virtual void UnlockAchievement(std::string_view achievementId) = 0;
    virtual void ReportScore(std::string_view leaderboardId, int64_t score) = 0;
    virtual void ShowAchievements() = 0;
    // An empty id shows every leaderboard.
    virtual void ShowLeaderboards(std::string_view leaderboardId = {}) = 0;

    // Nothing in the game uses the token; the call is kept so it can be
    // seen to happen.
    virtual void RequestPushToken() = 0;
};

}  // namespace platform
