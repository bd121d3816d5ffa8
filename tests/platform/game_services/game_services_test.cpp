/*
 * Checks sign-in, achievements and scores against a scripted fake, and the desktop service against
 * small settings files. A sign-in test picks an outcome, starts the sign-in, steps the world and
 * then compares the answer with the state the service reports. Answers come with a step and not
 * inside the call. The desktop tests reuse the same sign-in helper and add a temporary file that
 * is removed after the test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/game_services/desktop_game_services.hpp"
#include "platform/game_services/fake_game_services.hpp"
#include "tests/support/world_fixture.hpp"

namespace fs = std::filesystem;
using platform::FakeGameServices;
using platform::FakeStep;
using platform::PlayerAccount;
using platform::SignInMode;
using platform::SignInResult;
using platform::SignInStatus;

namespace {

class GameServicesTest : public testing_support::WorldTest {
protected:
    // Signs in and steps `frames`; the answer if it came by then. A later
    // answer lands in the same shared slot, which outlives this call.
    std::optional<SignInResult> SignIn(platform::GameServices& services, SignInMode mode, int frames = 1) {
        auto result = std::make_shared<std::optional<SignInResult>>();
        services.SignIn(mode, engine::Callback<SignInResult>::Free([result](SignInResult r) { *result = r; }));
        EXPECT_FALSE(result->has_value()) << "answered inside the call";
        Step(frames);
        return *result;
    }
};

TEST_F(GameServicesTest, SignInOutcomesTable) {
    struct Case {
        const char* name;
        SignInMode mode;
        FakeStep step;
        SignInStatus status;
        bool signedIn;
        std::string error;
    };
    const Case cases[] = {
        {"silent succeeds", SignInMode::Silent, FakeStep::Succeed(), SignInStatus::Success, true, ""},
        {"interactive succeeds", SignInMode::Interactive, FakeStep::Succeed(), SignInStatus::Success, true, ""},
        {"silent fails", SignInMode::Silent, FakeStep::Fail("sign in required"), SignInStatus::Failed, false,
         "sign in required"},
        {"interactive canceled", SignInMode::Interactive, FakeStep::Cancel(), SignInStatus::Canceled, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh service for each row, so neither a queued step nor a signed-in account carries
        // over to the next.
        FakeGameServices services({"id-7", "Seven"});
        services.Script(c.mode).Then(c.step);
        auto result = SignIn(services, c.mode);
        EXPECT_TRUE(result.has_value());
        // EXPECT with `continue` lets the remaining rows run and avoids reading an empty optional;
        // an ASSERT would end the whole table.
        if (!result) continue;
        EXPECT_EQ(result->status, c.status);
        EXPECT_EQ(result->error, c.error);
        EXPECT_EQ(services.IsSignedIn(), c.signedIn);
        EXPECT_EQ(services.LastSignedInAccount().has_value(), c.signedIn);
        if (c.signedIn) {
            EXPECT_EQ(result->account, (PlayerAccount{"id-7", "Seven"}));
        }
    }
}

TEST_F(GameServicesTest, EachModeHasItsOwnScriptAndAnswersKeepTheirTiming) {
    FakeGameServices services;
    // The two scripts are separate: the silent calls do not use up the interactive step, and
    // silent sign-in still fails after the interactive one has succeeded.
    services.Script(SignInMode::Silent).Always(FakeStep::Fail("no account"));
    services.Script(SignInMode::Interactive).Then(FakeStep::Succeed().AfterFrames(3));
    EXPECT_EQ(SignIn(services, SignInMode::Silent)->status, SignInStatus::Failed);
    // Two frames are one short of the delay of 3, so the helper returns empty. The next Step
    // delivers the answer into the slot its callback still holds.
    EXPECT_EQ(SignIn(services, SignInMode::Interactive, 2), std::nullopt);
    Step();
    EXPECT_TRUE(services.IsSignedIn());
    EXPECT_EQ(SignIn(services, SignInMode::Silent)->status, SignInStatus::Failed);
}

TEST_F(GameServicesTest, SignOutForgetsTheAccountAndARememberedOneIsNotSignedIn) {
    FakeGameServices services;
    // Remembering sets only the last account, not the signed-in state. SignOut at the end clears
    // both, and the remembered account does not come back.
    services.SetRemembered(PlayerAccount{"old", "Old"});
    EXPECT_FALSE(services.IsSignedIn());
    EXPECT_EQ(services.LastSignedInAccount(), (PlayerAccount{"old", "Old"}));
    ASSERT_EQ(SignIn(services, SignInMode::Silent)->status, SignInStatus::Success);
    services.SignOut();
    EXPECT_FALSE(services.IsSignedIn());
    EXPECT_EQ(services.LastSignedInAccount(), std::nullopt);
}

TEST_F(GameServicesTest, AnAnswerForAGoneCallerDoesNothing) {
    FakeGameServices services;
    int calls = 0;
    {
        // The owner ends with this block, before the step that would deliver, so the callback is
        // dropped while the service's own state still changes.
        engine::Lifetime owner;
        services.SignIn(SignInMode::Silent, {owner, [&](SignInResult) { ++calls; }});
    }
    Step(2);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(services.IsSignedIn());  // the platform signed in all the same
}

TEST_F(GameServicesTest, AchievementsScoresAndScreensAreRecordedInOrder) {
    FakeGameServices services;
    // ach-2 is unlocked twice but listed once, at its first place, while the call log keeps both
    // calls. Scores are kept as sent: the lower 900 is stored after 1200, and neither replaces the
    // other.
    services.UnlockAchievement("ach-2");
    services.ReportScore("board", 1200);
    services.UnlockAchievement("ach-1");
    services.UnlockAchievement("ach-2");
    services.ReportScore("board", 900);
    services.ShowAchievements();
    services.ShowLeaderboards();
    services.ShowLeaderboards("board");
    services.RequestPushToken();

    EXPECT_EQ(services.Unlocked(), (std::vector<std::string>{"ach-2", "ach-1"}));
    EXPECT_EQ(services.Scores(), (std::vector<std::pair<std::string, int64_t>>{{"board", 1200}, {"board", 900}}));
    EXPECT_EQ(services.Calls(), (std::vector<std::string>{
                                    "UnlockAchievement(ach-2)", "ReportScore(board, 1200)", "UnlockAchievement(ach-1)",
                                    "UnlockAchievement(ach-2)", "ReportScore(board, 900)", "ShowAchievements()",
                                    "ShowLeaderboards()", "ShowLeaderboards(board)", "RequestPushToken()"}));
}

class DesktopGameServicesTest : public GameServicesTest {
protected:
    void TearDown() override {
        if (!m_file.empty()) fs::remove(m_file);
        GameServicesTest::TearDown();
    }
    fs::path Settings(const std::string& text) {
        // The process id keeps test processes that run at the same time apart. Within one test the
        // name stays the same, so each call replaces the previous text.
        m_file = fs::temp_directory_path() / ("desktop-gs-" + std::to_string(::getpid()) + ".json");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the loader opens it.
        std::ofstream(m_file) << text;
        return m_file;
    }
    fs::path m_file;
};

TEST_F(DesktopGameServicesTest, SettingsTable) {
    struct Case {
        const char* name;
        std::optional<std::string> file;  // none: no file at all
        SignInStatus status;
        std::string account;
        // Null means the row does not look at the log.
        const char* warning;
    };
    // Missing or unusable settings fall back to a successful sign-in as desktop-player, with a
    // warning when a value is there but wrong. A good file can change the outcome and the account,
    // and "cancel" wins over an account_id given beside it.
    const Case cases[] = {
        {"no file", std::nullopt, SignInStatus::Success, "desktop-player", nullptr},
        {"no section", R"({"ads":{}})", SignInStatus::Success, "desktop-player", nullptr},
        {"fail", R"({"game_services":{"sign_in":"fail"}})", SignInStatus::Failed, "", nullptr},
        {"cancel and account", R"({"game_services":{"sign_in":"cancel","account_id":"me"}})", SignInStatus::Canceled,
         "", nullptr},
        {"account", R"({"game_services":{"account_id":"me","display_name":"Me"}})", SignInStatus::Success, "me",
         nullptr},
        {"unknown outcome", R"({"game_services":{"sign_in":"maybe"}})", SignInStatus::Success, "desktop-player",
         "is not succeed, fail or cancel"},
        {"wrong type", R"({"game_services":{"account_id":5}})", SignInStatus::Success, "desktop-player",
         "account_id is not a text"},
        {"broken file", R"({"game_services":)", SignInStatus::Success, "desktop-player", "is not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        fs::path file = c.file ? Settings(*c.file) : fs::path("/nonexistent/desktop.json");
        auto services = platform::MakeDesktopGameServices(platform::LoadDesktopGameServicesOptions(file));
        // The settings hold one outcome, so both modes must give the same answer.
        for (SignInMode mode : {SignInMode::Silent, SignInMode::Interactive}) {
            auto result = SignIn(*services, mode);
            EXPECT_TRUE(result.has_value()) << (mode == SignInMode::Silent ? "silent" : "interactive");
            if (!result) continue;
            EXPECT_EQ(result->status, c.status);
            EXPECT_EQ(result->account.id, c.account);
        }
        if (c.warning) {
            EXPECT_TRUE(LogContains(engine::LogLevel::Warning, c.warning));
        }
    }
}

}  // namespace
