/*
 * Checks that each requested permission is answered on its own, through one of three callbacks
 * that receives the permission's name, on a frame after the request. A small component collects
 * what the callbacks say; a test scripts the fake, makes the request, steps the world and compares
 * that list. Fakes that should behave like a phone are built with the Android kind, because the
 * default is desktop.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "platform/permissions/fake_permissions.hpp"
#include "platform/permissions/permissions.hpp"
#include "tests/support/world_fixture.hpp"

using engine::GameObject;
using platform::FakePermissions;
using platform::PermissionCallbacks;
using platform::PermissionStep;
using platform::PlatformKind;

namespace {

// Stands for the popup that asks: it keeps what each callback said.
class Asker : public engine::Behaviour {
public:
    // Entries stand in order of arrival with the outcome as a prefix, so one comparison checks
    // which callback ran, for which name and in what order.
    std::vector<std::string> heard;
    void Granted(std::string name) { heard.push_back("granted:" + name); }
    void Denied(std::string name) { heard.push_back("denied:" + name); }
    void DeniedForGood(std::string name) { heard.push_back("denied-for-good:" + name); }

    // The callbacks are told apart by position alone: granted, denied, denied for good. All three
    // handlers have the same signature, so swapping two would still compile. Each is bound to this
    // component and goes quiet once it is destroyed.
    PermissionCallbacks Callbacks() {
        return {{this, &Asker::Granted}, {this, &Asker::Denied}, {this, &Asker::DeniedForGood}};
    }
};

class PermissionsTest : public testing_support::WorldTest {
protected:
    Asker* MakeAsker() { return GameObject::Create("asker")->AddComponent<Asker>(); }
};

TEST_F(PermissionsTest, EachAnswerCallsOnlyItsOwnCallbackWithTheName) {
    struct Case {
        const char* name;
        PermissionStep step;
        std::string heard;
        bool grantedAfter;
    };
    const Case cases[] = {
        {"granted", PermissionStep::Grant(), "granted:camera", true},
        {"denied", PermissionStep::Deny(), "denied:camera", false},
        {"denied for good", PermissionStep::DenyForGood(), "denied-for-good:camera", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake and a new asker per case keep a grant or a heard entry from carrying over
        // into the next row.
        FakePermissions permissions(PlatformKind::Android);
        permissions.Script("camera").Then(c.step);
        Asker* asker = MakeAsker();
        // This is false even in the row that will be granted: scripting a grant changes nothing
        // until the answer is delivered.
        EXPECT_FALSE(permissions.IsGranted("camera"));
        permissions.Request({"camera"}, asker->Callbacks());
        EXPECT_TRUE(asker->heard.empty());  // never inside the call
        Step();
        EXPECT_EQ(asker->heard, std::vector<std::string>{c.heard});
        EXPECT_EQ(permissions.IsGranted("camera"), c.grantedAfter);
    }
}

TEST_F(PermissionsTest, ASeveralPermissionRequestAnswersEachInItsOwnTime) {
    FakePermissions permissions(PlatformKind::Android);
    permissions.Script("camera").Then(PermissionStep::Grant().AfterFrames(3));
    permissions.Script("storage").Then(PermissionStep::Deny());
    // Location has no script of its own and takes this default, due on frame 2. With storage due
    // on frame 1 and camera on frame 3, the answers come in order of time, not in the order
    // requested.
    permissions.SetDefaultAnswer(PermissionStep::DenyForGood().AfterFrames(2));
    Asker* asker = MakeAsker();
    permissions.Request({"camera", "storage", "location"}, asker->Callbacks());
    Step();
    EXPECT_EQ(asker->heard, std::vector<std::string>{"denied:storage"});
    Step(2);
    EXPECT_EQ(asker->heard, (std::vector<std::string>{"denied:storage", "denied-for-good:location", "granted:camera"}));
    // The whole list is logged as one request, though it brings three separate answers.
    EXPECT_EQ(permissions.Calls(), (std::vector<std::string>{"Request(camera, storage, location)"}));
}

TEST_F(PermissionsTest, APendingAnswerWaitsAndAGoneAskerHearsNothing) {
    FakePermissions permissions(PlatformKind::Android);
    // The script is used in request order, so the waiting asker gets the pending grant and the
    // leaving one gets the grant due on frame 2.
    permissions.Script("camera").Then(PermissionStep::Grant().Pending()).Then(PermissionStep::Grant().AfterFrames(2));
    Asker* waiting = MakeAsker();
    Asker* leaving = MakeAsker();
    permissions.Request({"camera"}, waiting->Callbacks());
    permissions.Request({"camera"}, leaving->Callbacks());
    // The asker goes before frame 2, and the five steps below run past it, so its answer comes due
    // with the asker gone. Its pointer must not be read after this, which is why only the waiting
    // one is checked.
    engine::Destroy(&leaving->gameObject());
    Step(5);
    EXPECT_TRUE(waiting->heard.empty());
    permissions.Responder().ReleaseHeld();
    Step();
    EXPECT_EQ(waiting->heard, std::vector<std::string>{"granted:camera"});
}

TEST_F(PermissionsTest, OffAndroidTheGameSeesADesktopThatGrantsEverything) {
    // The game's boot asks for the platform first and, off Android, goes on
    // without popup or request.
    FakePermissions fake;
    EXPECT_EQ(fake.Platform(), PlatformKind::Desktop);
    EXPECT_EQ(fake.Calls(), std::vector<std::string>{"Platform()"});

    platform::DesktopPermissions desktop;
    EXPECT_EQ(desktop.Platform(), PlatformKind::Desktop);
    EXPECT_TRUE(desktop.IsGranted("camera"));
    Asker* asker = MakeAsker();
    // Both permissions count as granted already, yet the answers still come through the callbacks
    // on the next step, one per name in the order asked.
    desktop.Request({"camera", "storage"}, asker->Callbacks());
    EXPECT_TRUE(asker->heard.empty());
    Step();
    EXPECT_EQ(asker->heard, (std::vector<std::string>{"granted:camera", "granted:storage"}));
}

TEST_F(PermissionsTest, TheFakeRecordsItsCallsInOrder) {
    FakePermissions permissions(PlatformKind::Android);
    // This sets the state directly, with no script or request, and leaves no entry in the call
    // log.
    permissions.SetGranted("camera", true);
    Asker* asker = MakeAsker();
    EXPECT_EQ(permissions.Platform(), PlatformKind::Android);
    EXPECT_TRUE(permissions.IsGranted("camera"));
    EXPECT_FALSE(permissions.IsGranted("storage"));
    permissions.Request({"storage"}, asker->Callbacks());
    // No step has run: a request is logged when it is made, not when it is answered.
    EXPECT_EQ(permissions.Calls(),
              (std::vector<std::string>{"Platform()", "IsGranted(camera)", "IsGranted(storage)", "Request(storage)"}));
}

}  // namespace
