#pragma once
// Game services for tests, and for the desktop build (see
// desktop_game_services.hpp). Sign-in answers come from one script per mode
// (succeed, fail with a text, cancel, with timing; default: succeed with
// the fake's account). Achievements and scores are kept in order; the
// screens are only recorded. Every call is recorded, queries included.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dispatch/fake_script.hpp"
#include "platform/game_services/game_services.hpp"

namespace platform {

class FakeGameServices : public GameServices {
public:
    explicit FakeGameServices(PlayerAccount account = {"fake-player", "Player"}) : m_account(std::move(account)) {}

    // The account a successful sign-in gives.
    void SetAccount(PlayerAccount account) { m_account = std::move(account); }
    // As if an earlier session had signed in (or not): the platform
    // remembers the account, though nobody is signed in yet.
    void SetRemembered(std::optional<PlayerAccount> account) { m_last = std::move(account); }
    FakeScript<FakeStep>& Script(SignInMode mode) { return mode == SignInMode::Silent ? m_silent : m_interactive; }

    void SignIn(SignInMode mode, engine::Callback<SignInResult> done) override;
    void SignOut() override;
    bool IsSignedIn() const override;
    std::optional<PlayerAccount> LastSignedInAccount() const override;
    void UnlockAchievement(std::string_view achievementId) override;
    void ReportScore(std::string_view leaderboardId, int64_t score) override;
    void ShowAchievements() override;
    void ShowLeaderboards(std::string_view leaderboardId = {}) override;
    void RequestPushToken() override;

    // Each id once, in the order first unlocked.
    const std::vector<std::string>& Unlocked() const { return m_unlocked; }
    const std::vector<std::pair<std::string, int64_t>>& Scores() const { return m_scores; }
    std::vector<std::string> Calls() const { return m_calls.Calls(); }
    FakeResponder& Responder() { return m_responder; }

private:
    PlayerAccount m_account;
    std::optional<PlayerAccount> m_last;
    bool m_signedIn = false;
    FakeScript<FakeStep> m_silent;
    FakeScript<FakeStep> m_interactive;
    std::vector<std::string> m_unlocked;
    std::vector<std::pair<std::string, int64_t>> m_scores;
    mutable CallLog m_calls;
    FakeResponder m_responder;  // last: joins its workers first
};

}  // namespace platform
