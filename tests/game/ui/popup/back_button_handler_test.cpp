/*
 * Pins down how BackButtonHandler keeps its stack of screens and whom the back key reaches. Tests
 * push a lobby or popups, and each screen writes what it was asked to do into the shared events
 * list, so the order of calls can be compared as a whole. A popup made with false as its second
 * argument hears the back call but stays on the stack; the others close and pop themselves. Lobby
 * events depend on what lies above the lobby, so many tests clear the list once their stack is
 * built.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/scene_manager.hpp"
#include "tests/game/ui/popup/popup_fixture.hpp"

namespace {

using game::BackButtonHandler;
using popup_test::Events;
using popup_test::PopupTest;
using popup_test::TestPopup;

class BackButtonHandlerTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        // The handler is made after the base set-up, which prepares the world it lives in.
        MakeHandler();
    }
};

TEST_F(BackButtonHandlerTest, APopupOverTheLobbyHidesItAndClosingItShowsItAgain) {
    Handler().Push(&MakeLobby(), false);
    EXPECT_EQ(events, (Events{"show"}));
    TestPopup& popup = MakePopup("A");
    popup.Open();
    EXPECT_EQ(events, (Events{"show", "hide"}));
    EXPECT_EQ(Handler().Top(), &popup);

    TestPopup& over = MakePopup("B");
    over.Open();
    over.Close();
    EXPECT_EQ(events, (Events{"show", "hide"})) << "a popup over a popup raises no lobby event";

    popup.Close();
    EXPECT_EQ(events, (Events{"show", "hide", "show"}));
    // The lobby's own entry does not count against "empty": the check holds with one entry left.
    EXPECT_TRUE(Handler().CheckStackEmptyOnLobbyUI());
}

TEST_F(BackButtonHandlerTest, PushWithPreviousCloseClosesTheTopOnlyAboveTheBottomScreen) {
    auto& lobby = MakeLobby();
    Handler().Push(&lobby, false);
    events.clear();
    // Only the lobby: it is not asked to go back.
    TestPopup& x = MakePopup("X");
    x.Open(true);
    EXPECT_EQ(events, (Events{"hide"}));
    x.Close();

    TestPopup& a = MakePopup("A");
    a.Open();
    events.clear();
    TestPopup& y = MakePopup("Y");
    y.Open(true);
    // The old top goes first: A's back call pops it and leaves the lobby alone (show), then
    // pushing Y covers the lobby again (hide). The result is lobby and Y, two entries.
    EXPECT_EQ(events, (Events{"A.back", "show", "hide"}));
    EXPECT_EQ(Handler().Count(), 2u);
    EXPECT_EQ(Handler().Top(), &y);
    EXPECT_FALSE(Handler().Contains(&a));
}

TEST_F(BackButtonHandlerTest, PoppingTheLobbyClosesEveryScreenAboveItThenLeaves) {
    auto& lobby = MakeLobby();
    Handler().Push(&lobby, false);
    MakePopup("A").Open();
    MakePopup("B").Open();
    events.clear();
    Handler().Pop(&lobby);
    // The hide comes before any screen is closed. The show follows from A's pop, which leaves the
    // lobby alone for a moment before its own entry goes too.
    EXPECT_EQ(events, (Events{"hide", "B.back", "A.back", "show"}));
    EXPECT_EQ(Handler().Count(), 0u);
}

TEST_F(BackButtonHandlerTest, PoppingTheLobbyPassesOncePerEntryAndLeavesScreensThatDoNotCloseAtOnce) {
    auto& lobby = MakeLobby();
    Handler().Push(&lobby, false);
    MakePopup("Slow", false).Open();
    events.clear();
    Handler().Pop(&lobby);
    // Two entries, two passes: both meet the slow screen, which stays.
    EXPECT_EQ(events, (Events{"hide", "Slow.back", "Slow.back"}));
    // The lobby's entry stays as well, because a screen is still above it.
    EXPECT_EQ(Handler().Count(), 2u);
}

TEST_F(BackButtonHandlerTest, PoppingAScreenThatIsNotOnTopRemovesTheTopAndLogs) {
    TestPopup& a = MakePopup("A");
    TestPopup& b = MakePopup("B");
    a.Open();
    b.Open();
    // A asks to be popped while B is on top. The pop takes off the top entry whoever asked, so B
    // is lost and A stays.
    a.Close();
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "Wrong Receiver!"));
    EXPECT_EQ(Handler().Count(), 1u);
    EXPECT_EQ(Handler().Top(), &a);
    EXPECT_FALSE(Handler().Contains(&b));
}

TEST_F(BackButtonHandlerTest, PoppingAnEmptyStackLogsAndChangesNothing) {
    TestPopup& a = MakePopup("A");
    a.Close();
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "BackButtonReceiver Stack is empty"));
    Handler().Pop(&MakeLobby());  // a lobby on an empty stack takes the same road
    EXPECT_EQ(Handler().Count(), 0u);
    // The lobby gets no hide event either, although it was the one being popped.
    EXPECT_TRUE(events.empty());
}

TEST_F(BackButtonHandlerTest, TheBackKeyCallsOnlyTheTopScreenAndDoesNotPopIt) {
    MakePopup("A").Open();
    MakePopup("B", false).Open();
    PressBack();
    EXPECT_EQ(events, (Events{"B.back"}));
    EXPECT_EQ(Handler().Count(), 2u);
}

TEST_F(BackButtonHandlerTest, APopupPushedTwiceIsPoppedTwiceBeforeTheOneBelowHearsTheBackKey) {
    MakePopup("A", false).Open();
    TestPopup& twice = MakePopup("Twice");
    twice.Open();
    twice.Open();
    PressBack();
    PressBack();
    // Each Open added an entry and each back call removes one, so A is reached at the third press
    // only.
    EXPECT_EQ(events, (Events{"Twice.back", "Twice.back"}));
    PressBack();
    EXPECT_EQ(events, (Events{"Twice.back", "Twice.back", "A.back"}));
}

TEST_F(BackButtonHandlerTest, ADestroyedScreenOnTopIsANullEntryTheBackKeyIgnoresAndPopNullRemoves) {
    MakePopup("A", false).Open();
    TestPopup& gone = MakePopup("Gone");
    gone.Open();
    engine::DestroyImmediate(&gone.gameObject());
    PressBack();
    EXPECT_TRUE(events.empty());
    // Destroying a screen does not shrink the stack; its entry stays and swallows the back key
    // until it is popped.
    EXPECT_EQ(Handler().Count(), 2u);

    // Null matches the dead entry on top, so this counts as the right receiver and logs nothing.
    Handler().Pop(nullptr);
    EXPECT_FALSE(LogContains("Wrong Receiver!")) << "the null entry was the top";
    EXPECT_EQ(Handler().Count(), 1u);
    PressBack();
    EXPECT_EQ(events, (Events{"A.back"}));
}

TEST_F(BackButtonHandlerTest, ADestroyedScreenBelowTheTopIsRemovedByPopNullLikeAnyOtherTop) {
    TestPopup& gone = MakePopup("Gone");
    gone.Open();
    TestPopup& top = MakePopup("Top");
    top.Open();
    engine::DestroyImmediate(&gone.gameObject());
    Handler().Pop(nullptr);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "Wrong Receiver!"));
    EXPECT_FALSE(Handler().Contains(&top));
    EXPECT_EQ(Handler().Count(), 1u);
    // A null top with a count of one: Top() returning null does not mean that the stack is empty.
    EXPECT_EQ(Handler().Top(), nullptr);
}

TEST_F(BackButtonHandlerTest, TheLeavingLobbyDropsADestroyedScreenAboveIt) {
    auto& lobby = MakeLobby();
    Handler().Push(&lobby, false);
    TestPopup& gone = MakePopup("Gone");
    gone.Open();
    engine::DestroyImmediate(&gone.gameObject());
    events.clear();
    Handler().Pop(&lobby);
    // The dead entry is dropped without a back call, and no show follows as it did when a live
    // popup closed itself.
    EXPECT_EQ(events, (Events{"hide"}));
    EXPECT_EQ(Handler().Count(), 0u);
}

TEST_F(BackButtonHandlerTest, TheBackKeyIsIgnoredInTheLoadingAndReLoginScenesInAnyLetterCase) {
    struct Case {
        const char* scene;
        bool reaches;
    };
    const Case cases[] = {{"Loading", false}, {"LOADING", false}, {"relogin", false}, {"Main", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // Each case needs a new world, or the handler and events of the case before would carry
        // over.
        Fresh();
        engine::SceneManager::Register(c.scene, [this] {
            // Handler and popup are made by the scene's own loader, so they belong to the scene
            // that is active when the key is pressed.
            MakeHandler();
            MakePopup("A").Open();
        });
        engine::SceneManager::LoadScene(c.scene);
        // The load takes effect during a step, so the scene name is checked only after it.
        Step();
        EXPECT_EQ(engine::SceneManager::ActiveSceneName(), c.scene);
        if (engine::SceneManager::ActiveSceneName() != c.scene) continue;
        PressBack();
        EXPECT_EQ(events.size(), c.reaches ? 1u : 0u);
    }
}

TEST_F(BackButtonHandlerTest, TheBackKeyWithAnEmptyStackDoesNothingInAnyRunState) {
    EXPECT_EQ(BackButtonHandler::CurrentRunState(), std::nullopt) << "no run manager: no run";
    PressBack();
    BackButtonHandler::SetRunStateQuery([] { return BackButtonHandler::kStartInGame; });
    PressBack();
    EXPECT_EQ(Handler().Count(), 0u);
    // The back key on an empty stack is not an error, unlike a pop, which logs one.
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(BackButtonHandlerTest, StackOnLobbyHoldsOnlyForTheLobbyAlone) {
    EXPECT_FALSE(Handler().CheckStackEmptyOnLobbyUI());
    auto& lobby = MakeLobby();
    Handler().Push(&lobby, false);
    EXPECT_TRUE(Handler().CheckStackEmptyOnLobbyUI());
    TestPopup& a = MakePopup("A");
    a.Open();
    EXPECT_FALSE(Handler().CheckStackEmptyOnLobbyUI());
    // Emptying the stack lets the popup be the single entry, which shows that the check asks for
    // the lobby and not just for a count of one.
    Handler().ClearReceiver();
    a.Open();
    EXPECT_FALSE(Handler().CheckStackEmptyOnLobbyUI());
}

TEST_F(BackButtonHandlerTest, TheFirstLiveHandlerIsTheInstanceUntilDataClear) {
    BackButtonHandler& first = Handler();
    BackButtonHandler& second = MakeHandler();
    EXPECT_EQ(BackButtonHandler::Instance.Get(), &first);

    first.DataClear();
    // The second handler is still alive but is not promoted; the place stays empty until the next
    // handler is made.
    EXPECT_FALSE(BackButtonHandler::Instance);
    BackButtonHandler& third = MakeHandler();
    EXPECT_EQ(BackButtonHandler::Instance.Get(), &third);

    engine::DestroyImmediate(&third.gameObject());
    BackButtonHandler& fourth = MakeHandler();
    EXPECT_EQ(BackButtonHandler::Instance.Get(), &fourth) << "a destroyed handler counts as none";
    (void)second;
}

TEST_F(BackButtonHandlerTest, ClearReceiverCallsNoScreenAndRaisesNoLobbyEvent) {
    Handler().Push(&MakeLobby(), false);
    MakePopup("A").Open();
    events.clear();
    Handler().ClearReceiver();
    // Clearing just drops the entries, whereas popping the lobby would have called A and raised
    // lobby events.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Handler().Count(), 0u);
}

}  // namespace
