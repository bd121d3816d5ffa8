/*
 * Drives a tab window through opening, switching and closing, and checks the order in which its
 * pages are told to open and close, what is left showing, and what the back-key stack holds. A
 * test builds a set, opens it through its window, and often clears the shared trace so that just
 * the step under test is compared. The later tests follow the close callback: it is handed over by
 * an opening, runs at an ordinary close, outlasts a forced one, and is skipped once its owner is
 * destroyed. The last ones take away pieces the window relies on, such as pages, highlights or the
 * stack itself, and expect it to carry on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/ui/event_system.hpp"
#include "game/ui/tab/tab_button.hpp"
#include "tests/game/ui/tab/tab_fixture.hpp"

namespace tab_test {
namespace {

using Trace = std::vector<std::string>;

// Owns close callbacks in the tests; a component so a callback can outlive it.
class Opener : public engine::Cloneable<Opener> {
public:
    int closed = 0;
    void OnWindowClosed() { ++closed; }
    void VisitReferences(engine::ReferenceVisitor&) override {}
};

// The new game object owns the component, so the raw pointer is good just until that object is
// destroyed.
Opener* MakeOpener() { return engine::GameObject::Create("Opener")->AddComponent<Opener>(); }

// Opening sends a close to the pages other than the chosen one, whatever their state, and opens
// the chosen one last. With three pages that makes two closes and one open.
TEST_F(TabTest, OpeningShowsPageZeroAfterClosingTheOthersThatWereNeverOpen) {
    Set set = MakeSet(3);
    set.window->Open(false);

    EXPECT_EQ(trace, (Trace{"close Page1", "close Page2", "open Page0"}));
    EXPECT_EQ(Showing(set), "100");
    EXPECT_TRUE(set.root->ActiveSelf());
    EXPECT_EQ(handler->Count(), 1u);
    EXPECT_EQ(handler->Top(), set.window.Get());
}

TEST_F(TabTest, SwitchingPages) {
    // The trace holds just what act caused, since the lines from the first opening are cleared
    // before it runs.
    struct Row {
        const char* what;
        std::function<void(Set&)> act;
        Trace trace;
        std::string showing;
    };
    const std::vector<Row> rows = {
        {"the page already showing opens again",
         [](Set& s) { s.window->OpenTab(0); },
         {"close Page1", "close Page2", "open Page0"},
         "100"},
        {"by index", [](Set& s) { s.window->OpenTab(2); }, {"close Page0", "close Page1", "open Page2"}, "001"},
        {"by page",
         [](Set& s) { s.window->OpenTab(engine::Ref<game::TabWindow>(s.pages[1])); },
         {"close Page0", "close Page2", "open Page1"},
         "010"},
        {"a page of another window only closes these",
         [this](Set& s) {
             // The other set writes into the same trace, so exactly three close lines also show
             // that the foreign page was neither opened nor closed.
             Set other = MakeSet(1, "Other");
             s.window->OpenTab(engine::Ref<game::TabWindow>(other.pages[0]));
         },
         {"close Page0", "close Page1", "close Page2"},
         "000"},
        {"an index past the end shows none",
         [](Set& s) { s.window->OpenTab(3); },
         {"close Page0", "close Page1", "close Page2"},
         "000"},
        {"a negative index shows none",
         [](Set& s) { s.window->OpenTab(-1); },
         {"close Page0", "close Page1", "close Page2"},
         "000"},
        {"the tab button's binding",
         [](Set& s) { ASSERT_TRUE(engine::EventSystem::Click(*s.tabButtons[1])); },
         {"close Page0", "close Page2", "open Page1"},
         "010"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Set set = MakeSet(3);
        set.window->Open(false);
        trace.clear();
        row.act(set);
        EXPECT_EQ(trace, row.trace);
        EXPECT_EQ(Showing(set), row.showing);
        EXPECT_TRUE(set.root->ActiveSelf());
        // The set goes away at once, so the next row's set, built with the same names, starts
        // alone.
        engine::DestroyImmediate(set.root.Get());
    }
    // The two rows with a bad index must log an error as well as close the pages. With three pages
    // the valid indexes are 0 to 2, so 3 is the first one past the end.
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "no tab 3 of 3"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "no tab -1 of 3"));
}

TEST_F(TabTest, OpenAtAGivenPage) {
    Set set = MakeSet(3);
    // Page 0 gets a close and no open, so the window goes straight to page 2 instead of passing
    // through its default page.
    set.window->Open(2, false);
    EXPECT_EQ(trace, (Trace{"close Page0", "close Page1", "open Page2"}));
    EXPECT_EQ(Showing(set), "001");
    EXPECT_EQ(handler->Count(), 1u);
    EXPECT_EQ(handler->Top(), set.window.Get());
}

// CloseAll works on the pages alone. The root stays active and the window keeps its place on the
// stack, so a later back key still has something to close.
TEST_F(TabTest, CloseAllKeepsTheWindowShownAndRegistered) {
    Set set = MakeSet(3);
    set.window->Open(1, false);
    set.window->CloseAll();
    EXPECT_EQ(Showing(set), "000");
    EXPECT_TRUE(set.root->ActiveSelf());
    EXPECT_EQ(handler->Count(), 1u);
    EXPECT_TRUE(handler->Contains(set.window.Get()));
}

// All three ways must end in the same state: pages off, root off, stack empty and the callback run
// once. A row that skipped the stack would leave Count at 1.
TEST_F(TabTest, BackKeyAndCloseButtonCloseAlike) {
    struct Row {
        const char* what;
        std::function<void(Set&)> close;
    };
    const std::vector<Row> rows = {
        {"back key", [this](Set&) { handler->Back(); }},
        {"close button", [](Set& s) { ASSERT_TRUE(engine::EventSystem::Click(*s.closeButton)); }},
        {"Close", [](Set& s) { s.window->Close(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Opener* opener = MakeOpener();
        Set set = MakeSet(2);
        set.window->Open(game::TabManager::closeEvent(opener, &Opener::OnWindowClosed), false);
        trace.clear();
        row.close(set);
        // Page1 was not showing, yet it is closed too: closing the window goes through both pages
        // and not just the current one.
        EXPECT_EQ(trace, (Trace{"close Page0", "close Page1"}));
        EXPECT_EQ(Showing(set), "00");
        EXPECT_FALSE(set.root->ActiveSelf());
        EXPECT_EQ(handler->Count(), 0u);
        EXPECT_EQ(opener->closed, 1);
    }
    EXPECT_FALSE(LogContains(engine::LogLevel::Error, "Wrong Receiver!"));
}

// The callback belongs to the opening that passed it.
TEST_F(TabTest, CloseCallbackRunsOnceForItsOwnOpening) {
    Opener* a = MakeOpener();
    Set set = MakeSet(2);

    set.window->Open(game::TabManager::closeEvent(a, &Opener::OnWindowClosed), false);
    set.window->Close();
    EXPECT_EQ(a->closed, 1);
    // This opening passes no callback, so the count must stay at 1 after the second close. A 2
    // would mean the first opening's callback had been kept.
    set.window->Open(false);
    set.window->Close();
    EXPECT_EQ(a->closed, 1);
}

// A forced close keeps the callback; the next opening without one drops it.
TEST_F(TabTest, AnOpeningWithoutACallbackDropsOneLeftByAForcedClose) {
    struct Row {
        const char* what;
        std::function<void(game::TabManager&)> open;
    };
    const std::vector<Row> rows = {
        {"Open(isPrevClose)", [](game::TabManager& w) { w.Open(false); }},
        {"Open(n, isPrevClose)", [](game::TabManager& w) { w.Open(1, false); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Opener* a = MakeOpener();
        Set set = MakeSet(2);
        set.window->Open(game::TabManager::closeEvent(a, &Opener::OnWindowClosed), false);
        set.window->CloseForce();
        // The forced close must still hold the callback here, or the check below would pass
        // without showing that the new opening dropped it.
        EXPECT_TRUE(set.window->HasCloseEvent());
        row.open(*set.window);
        set.window->Close();
        EXPECT_EQ(a->closed, 0);
        // The handler is shared by the rows, so whatever a row left on it is cleared before the
        // next window opens.
        handler->ClearReceiver();
    }
}

// A forced close hides the pages and the root but does neither of the other two jobs of Close: the
// window stays on the stack and its callback does not run.
TEST_F(TabTest, CloseForceLeavesTheStackAndTheCallback) {
    Opener* a = MakeOpener();
    Set set = MakeSet(2);
    set.window->Open(game::TabManager::closeEvent(a, &Opener::OnWindowClosed), false);
    set.window->CloseForce();
    EXPECT_EQ(Showing(set), "00");
    EXPECT_FALSE(set.root->ActiveSelf());
    EXPECT_EQ(handler->Count(), 1u);
    EXPECT_EQ(handler->Top(), set.window.Get());
    EXPECT_EQ(a->closed, 0);
    // The stack still holds it, so its back key closes it for good.
    handler->Back();
    EXPECT_EQ(handler->Count(), 0u);
    EXPECT_EQ(a->closed, 1);
}

TEST_F(TabTest, ACallbackThatReopensTheWindowKeepsItsNewCallback) {
    engine::Ref<Opener> second = MakeOpener();
    Set set = MakeSet(2);
    engine::Ref<game::TabManager> window = set.window;
    // This callback is a plain function with no owning component. It opens the window again while
    // the first Close is still at work.
    set.window->Open(game::TabManager::closeEvent::Free([window, second] {
                         window->Open(game::TabManager::closeEvent(second.Get(), &Opener::OnWindowClosed), false);
                     }),
                     false);
    set.window->Close();
    EXPECT_TRUE(set.root->ActiveSelf());
    // The callback given during the reopening must neither run in the Close that is under way nor
    // be wiped by it. If Close cleared the stored callback after calling it, the second Close
    // below would leave this count at 0.
    EXPECT_EQ(second->closed, 0);
    set.window->Close();
    EXPECT_EQ(second->closed, 1);
    EXPECT_EQ(handler->Count(), 0u);
}

TEST_F(TabTest, ACallbackWhoseOwnerIsGoneIsSkipped) {
    Opener* a = MakeOpener();
    Set set = MakeSet(1);
    set.window->Open(game::TabManager::closeEvent(a, &Opener::OnWindowClosed), false);
    // From here the owner is gone, so the test looks at the window and the stack and does not read
    // the pointer again. A missing owner must not stop the close itself.
    engine::DestroyImmediate(&a->gameObject());
    set.window->Close();
    EXPECT_FALSE(set.root->ActiveSelf());
    EXPECT_EQ(handler->Count(), 0u);
}

TEST_F(TabTest, CompanionsTidyUpInListOrderWhileStillOnAndBeforeThePageGoesOff) {
    Set set = MakeSet(1);
    engine::GameObject* header = engine::GameObject::Create("Header", &set.root->transform(), false);
    // TidyUp is added to the header first, while the header is put last in the page's list below.
    // The expected trace therefore proves list order and not the order in which components were
    // added.
    for (engine::GameObject* companion : {header, set.highlights[0].Get()}) {
        auto* tidy = companion->AddComponent<TidyUp>();
        tidy->trace = &trace;
        tidy->page = &set.pages[0]->gameObject();
    }
    set.pages[0]->i_listEnableTogetherObject.push_back(header);
    set.window->Open(false);
    EXPECT_TRUE(header->ActiveSelf());
    trace.clear();

    set.window->CloseAll();
    // Both companions report themselves and the page as on, so the calls come before anything is
    // switched off. The checks that follow see the state after that.
    EXPECT_EQ(trace, (Trace{"close Page0", "tidy Highlight0 (on, page on)", "tidy Header (on, page on)"}));
    EXPECT_FALSE(header->ActiveSelf());
    EXPECT_FALSE(set.pages[0]->gameObject().ActiveSelf());
    EXPECT_FALSE(set.pages[0]->IsOpen());
}

TEST_F(TabTest, FindsTheFirstCompanionWithAComponent) {
    Set set = MakeSet(1);
    game::TabWindow& page = *set.pages[0];
    engine::GameObject* first = engine::GameObject::Create("First", &set.root->transform());
    engine::GameObject* second = engine::GameObject::Create("Second", &set.root->transform());
    // Second gets its component before First, so finding First shows that the list decides and not
    // the order of adding.
    second->AddComponent<TidyUp>();
    first->AddComponent<TidyUp>();
    page.i_listEnableTogetherObject.push_back(first);
    page.i_listEnableTogetherObject.push_back(second);

    EXPECT_EQ(page.FindEnableTogetherObjectByComponentType<TidyUp>(), engine::Ref<engine::GameObject>(first));
    EXPECT_FALSE(page.FindEnableTogetherObjectByComponentType<game::TabButton>());
    // The destroyed companion is not taken out of the list by the test. The search has to pass
    // over its dead entry to reach Second.
    engine::DestroyImmediate(first);
    EXPECT_EQ(page.FindEnableTogetherObjectByComponentType<TidyUp>(), engine::Ref<engine::GameObject>(second));
}

// Showing() cannot be used in this test, because it reads each page and highlight, including the
// destroyed ones.
TEST_F(TabTest, DestroyedPagesAndCompanionsAreSkipped) {
    Set set = MakeSet(3);
    engine::DestroyImmediate(&set.pages[1]->gameObject());
    engine::DestroyImmediate(set.highlights[0].Get());
    set.window->Open(false);
    EXPECT_EQ(trace, (Trace{"close Page2", "open Page0"}));
    // The chosen page no longer exists, so pages 0 and 2 are closed and nothing opens. The trace
    // was not cleared, hence the two lines of the first opening in front.
    set.window->Open(1, false);
    EXPECT_EQ(trace, (Trace{"close Page2", "open Page0", "close Page0", "close Page2"}));
    set.window->Close();
}

TEST_F(TabTest, TabButtonSwitchesTheButtonsInteractivity) {
    Set set = MakeSet(2);
    set.window->Open(false);
    auto* tab = set.tabButtons[1]->gameObject().GetComponent<game::TabButton>();
    tab->Disable();
    EXPECT_FALSE(set.tabButtons[1]->Interactable());
    // Click returns false for a button that is not interactable, and the binding does not run, so
    // page 0 stays up.
    EXPECT_FALSE(engine::EventSystem::Click(*set.tabButtons[1]));
    EXPECT_EQ(Showing(set), "10");
    tab->Enable();
    EXPECT_TRUE(engine::EventSystem::Click(*set.tabButtons[1]));
    EXPECT_EQ(Showing(set), "01");
}

TEST_F(TabTest, WithoutABackKeyStackTheWindowStillOpensAndCloses) {
    engine::DestroyImmediate(&handler->gameObject());
    // Without this the test could pass with a live stack and prove nothing about its absence.
    ASSERT_FALSE(game::BackButtonHandler::Instance);
    Set set = MakeSet(2);
    set.window->Open(false);
    EXPECT_EQ(Showing(set), "10");
    set.window->Close();
    EXPECT_FALSE(set.root->ActiveSelf());
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "TabManager: no back-key stack installed, opened without it"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "TabManager: no back-key stack installed, closed without it"));
}

}  // namespace
}  // namespace tab_test
