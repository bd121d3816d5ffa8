/*
 * Runs the notification manager against a fake platform that records calls, holds a tray of shown
 * notes and plays back scripted permission answers. Creating the manager does nothing visible; its
 * Start, run by the next Step, makes the platform calls, and later steps bring in answers and
 * arriving notes. The client is set on the class, so it must be installed before that step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "game/services/notification_manager.hpp"
#include "platform/notifications/fake_notifications.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

class NotificationManagerTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        fake = std::make_shared<platform::FakeNotifications>();
        game::NotificationManager::SetNotificationClient(fake);
    }
    engine::Ref<game::NotificationManager> MakeManager() {
        return engine::GameObject::Create("NotificationManager")->AddComponent<game::NotificationManager>();
    }
    static platform::Notification Note(int id, std::string title) { return {id, std::move(title), "text", ""}; }

    std::shared_ptr<platform::FakeNotifications> fake;
};

TEST_F(NotificationManagerTest, StartingClearsTheTrayThenAsksForPermission) {
    fake->Arrive(Note(7, "left over"));
    Step();
    // Proves that there is something in the tray to clear; without it the later check for an empty
    // tray could pass for no reason.
    ASSERT_EQ(fake->Shown().size(), 1u);

    MakeManager();
    EXPECT_TRUE(fake->Calls().empty());  // not before Start
    Step();
    EXPECT_TRUE(fake->Shown().empty());
    // The whole list is compared, so order counts and an extra call fails: the last opened note is
    // read before the delivered ones are removed, and permission comes last.
    EXPECT_EQ(fake->Calls(),
              (std::vector<std::string>{"LastOpenedNotification()", "RemoveAllDelivered()", "RequestPermission()"}));
}

TEST_F(NotificationManagerTest, OnlyARefusalIsLogged) {
    struct Row {
        platform::NotificationPermissionStep answer;
        bool declinedLogged;
    };
    const std::vector<Row> rows = {
        {platform::NotificationPermissionStep::Refuse("blocked in settings"), true},
        {platform::NotificationPermissionStep::Grant(), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.declinedLogged ? "refused" : "granted");
        ResetWorld();
        fake = std::make_shared<platform::FakeNotifications>();
        game::NotificationManager::SetNotificationClient(fake);
        fake->PermissionScript().Then(row.answer);
        MakeManager();
        Step(3);
        // Equality covers both rows: a refusal must log this text, and a grant must not.
        EXPECT_EQ(LogContains("User declined: blocked in settings"), row.declinedLogged);
    }
}

TEST_F(NotificationManagerTest, AGoneManagerHearsNothingMore) {
    // The refusal is due three frames after the request, but the manager is destroyed after two
    // steps. The five steps that follow carry the test past the moment it would have been heard.
    fake->PermissionScript().Then(platform::NotificationPermissionStep::Refuse("no").AfterFrames(3));
    auto manager = MakeManager();
    Step();
    fake->Arrive(Note(1, "while running"));
    Step();
    // Shows that the manager was listening, which gives the silence after its destruction a
    // meaning.
    EXPECT_TRUE(LogContains("Notification received: 1 while running"));

    engine::DestroyImmediate(&manager->gameObject());
    fake->Arrive(Note(2, "after"));
    Step(5);
    EXPECT_FALSE(LogContains("Notification received: 2"));
    EXPECT_FALSE(LogContains("User declined"));
    // No handler may stay subscribed: the fake outlives the manager and would otherwise call into
    // a destroyed object.
    EXPECT_EQ(fake->Received().Count(), 0u);
}

// Titles and refusals come from outside: a line break or control character
// in them never reaches the log as such.
TEST_F(NotificationManagerTest, PlatformTextsAreEscapedInTheLog) {
    fake->PermissionScript().Then(platform::NotificationPermissionStep::Refuse("no\nlog error: forged"));
    MakeManager();
    Step();
    // The hex escape in the literal ends at the bracket, which is no hex digit. Written out raw,
    // the sequence would clear a terminal that shows the log.
    fake->Arrive(Note(3, "hi\r\nlog error: forged\x1b[2J"));
    Step(3);
    // The single line feed byte 0x0A becomes four visible characters: a backslash, x, 0 and A.
    EXPECT_TRUE(LogContains("User declined: no\\x0Alog error: forged"));
    EXPECT_TRUE(LogContains("Notification received: 3 hi\\x0D\\x0Alog error: forged\\x1B[2J"));
    // The checks above find the escaped form; this one makes sure that no line also holds the raw
    // characters.
    for (const engine::LogLine& line : LogLines()) {
        EXPECT_EQ(line.text.find_first_of("\r\n\x1b"), std::string::npos) << line.text;
    }
}

TEST_F(NotificationManagerTest, WithoutAClientStartIsLoggedAndHarmless) {
    game::NotificationManager::SetNotificationClient(nullptr);
    MakeManager();
    Step();
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "no notification client"));
}

}  // namespace
