/*
 * Exercises notification arrivals and permission answers through a scripted fake, with one test
 * for the desktop version. Arrivals and answers are queued by a call and handed out when the world
 * steps, so a test registers its subscriber or callback first, steps a set number of frames and
 * then compares what was recorded.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "platform/notifications/fake_notifications.hpp"
#include "platform/notifications/notifications.hpp"
#include "tests/support/world_fixture.hpp"

using platform::FakeNotifications;
using platform::Notification;
using platform::NotificationPermission;
using platform::NotificationPermissionStep;

namespace {

class NotificationsTest : public testing_support::WorldTest {};

TEST_F(NotificationsTest, LastOpenedIsWhatTheAppWasStartedFrom) {
    FakeNotifications notifications;
    EXPECT_EQ(notifications.LastOpenedNotification(), std::nullopt);
    notifications.SetLastOpened(Notification{7, "Gift", "Come back", "reward=1"});
    EXPECT_EQ(notifications.LastOpenedNotification(), (Notification{7, "Gift", "Come back", "reward=1"}));
    // Only the two reads are in the call log; SetLastOpened is test set-up and leaves no entry.
    EXPECT_EQ(notifications.Calls(),
              (std::vector<std::string>{"LastOpenedNotification()", "LastOpenedNotification()"}));
}

TEST_F(NotificationsTest, ArrivalsAreRaisedOnTheirFrameAndShownUntilRemoved) {
    FakeNotifications notifications;
    std::vector<std::string> seen;
    auto token = notifications.Received().Subscribe(
        [&](const Notification& n) { seen.push_back(n.title + "@" + std::to_string(world().FrameCount())); });
    // Arrivals are ordered by the frame they are due, not by the order they were queued: this one
    // waits for frame 3, while the next, with no delay, comes on frame 1. Only the timing part of
    // the step is used.
    notifications.Arrive({1, "late", "", ""}, platform::FakeStep().AfterFrames(3).timing);
    notifications.Arrive({2, "early", "", ""});
    Step();
    EXPECT_EQ(seen, std::vector<std::string>{"early@1"});
    Step(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"early@1", "late@3"}));
    ASSERT_EQ(notifications.Shown().size(), 2u);

    notifications.RemoveAllDelivered();
    EXPECT_TRUE(notifications.Shown().empty());
    EXPECT_EQ(notifications.Calls(), std::vector<std::string>{"RemoveAllDelivered()"});
}

TEST_F(NotificationsTest, PermissionAnswersComeFromTheScriptAtADrain) {
    FakeNotifications notifications;
    notifications.PermissionScript()
        .Then(NotificationPermissionStep::Refuse("blocked in settings"))
        .Then(NotificationPermissionStep::Grant().AfterFrames(2));
    std::vector<std::string> answers;
    // Free makes a callback with no owner, unlike the one tied to a Lifetime in the next test, so
    // the locals it captures by reference must outlive the steps.
    auto record = engine::Callback<NotificationPermission>::Free([&](NotificationPermission p) {
        answers.push_back((p.granted ? "granted" : "refused: " + p.refusal) + "@" +
                          std::to_string(world().FrameCount()));
    });
    notifications.RequestPermission(record);
    notifications.RequestPermission(record);
    notifications.RequestPermission(record);  // unscripted: granted
    EXPECT_TRUE(answers.empty());             // never inside the call
    Step(2);
    // The requests take the refusal due on frame 1, the grant due on frame 2 and the default grant
    // due on frame 1. The third request is therefore answered before the second.
    EXPECT_EQ(answers, (std::vector<std::string>{"refused: blocked in settings@1", "granted@1", "granted@2"}));
}

TEST_F(NotificationsTest, AHeldAnswerWaitsAndAnAnswerForAGoneOwnerDoesNothing) {
    FakeNotifications notifications;
    notifications.PermissionScript().Then(NotificationPermissionStep::Grant().Pending());
    auto owner = std::make_unique<engine::Lifetime>();
    int answered = 0;
    notifications.RequestPermission({*owner, [&](NotificationPermission) { ++answered; }});
    Step(5);
    EXPECT_EQ(notifications.Responder().HeldCount(), 1u);
    // The owner has to go before the release: the answer then becomes due with nobody to receive
    // it, and its callback is skipped.
    owner.reset();
    notifications.Responder().ReleaseHeld();
    Step(2);
    EXPECT_EQ(answered, 0);
}

TEST_F(NotificationsTest, DesktopHasNothingOpenedAndGrantsAtTheNextDrain) {
    platform::DesktopNotifications notifications;
    EXPECT_EQ(notifications.LastOpenedNotification(), std::nullopt);
    // An optional keeps "not answered yet" apart from "refused", which a plain bool could not.
    std::optional<bool> granted;
    notifications.RequestPermission(
        engine::Callback<NotificationPermission>::Free([&](NotificationPermission p) { granted = p.granted; }));
    EXPECT_FALSE(granted.has_value());
    Step();
    EXPECT_EQ(granted, true);
}

}  // namespace
