/*
 * Answers sign-ins from scripts and keeps the resulting state in memory. SignIn takes its step
 * when called, but the signed-in flag and the remembered account change only when the responder
 * delivers the answer. The other calls act at once, and each call is logged before it does
 * anything else.
 */
#include "platform/game_services/fake_game_services.hpp"

#include <algorithm>

namespace platform {

void FakeGameServices::SignIn(SignInMode mode, engine::Callback<SignInResult> done) {
    m_calls.Record("SignIn", {SignInModeName(mode)});
    // With one Fail queued for Silent and no standing answer, the first silent sign-in fails and
    // the second succeeds.
    FakeStep step = Script(mode).Next().value_or(FakeStep::Succeed());
    m_responder.Answer(step.timing, [this, step, done = std::move(done)]() {
        SignInResult result;
        switch (step.outcome) {
            case FakeOutcome::Succeed:
                result.status = SignInStatus::Success;
                // Read at delivery, so a SetAccount made while the answer waits still counts. The
                // state is set before done runs, so the callback already sees the player signed
                // in.
                result.account = m_account;
                m_signedIn = true;
                m_last = m_account;
                break;
            // Failing or canceling leaves any earlier sign-in and remembered account as they were.
            case FakeOutcome::Fail:
                result.status = SignInStatus::Failed;
                result.error = step.error;
                break;
            case FakeOutcome::Cancel: result.status = SignInStatus::Canceled; break;
        }
        done.Invoke(result);
    });
}

void FakeGameServices::SignOut() {
    m_calls.Record("SignOut", {});
    m_signedIn = false;
    m_last.reset();
}

bool FakeGameServices::IsSignedIn() const {
    m_calls.Record("IsSignedIn", {});
    return m_signedIn;
}

std::optional<PlayerAccount> FakeGameServices::LastSignedInAccount() const {
    m_calls.Record("LastSignedInAccount", {});
    return m_last;
}

void FakeGameServices::UnlockAchievement(std::string_view achievementId) {
    m_calls.Record("UnlockAchievement", {achievementId});
    if (std::find(m_unlocked.begin(), m_unlocked.end(), achievementId) == m_unlocked.end()) {
        m_unlocked.emplace_back(achievementId);
    }
}

void FakeGameServices::ReportScore(std::string_view leaderboardId, int64_t score) {
    m_calls.Record("ReportScore", {leaderboardId, std::to_string(score)});
    // Unlike achievements, repeated scores are all kept.
    m_scores.emplace_back(std::string(leaderboardId), score);
}

void FakeGameServices::ShowAchievements() { m_calls.Record("ShowAchievements", {}); }

void FakeGameServices::ShowLeaderboards(std::string_view leaderboardId) {
    m_calls.Record("ShowLeaderboards", {leaderboardId});
}

void FakeGameServices::RequestPushToken() { m_calls.Record("RequestPushToken", {}); }

}  // namespace platform
