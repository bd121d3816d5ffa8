/*
 * Drives the confirm dialog through its buttons, the back key and direct calls, and checks when it
 * reports, what it shows and what it leaves on the back-button stack. Opening fills the dialog and
 * puts it on the stack once. An ordinary answer plays the hide motion, takes the dialog off the
 * stack and then runs the callback; an answer flagged as "next" runs the callback with the dialog
 * still open and stacked. Callbacks write into the shared events list, so tests step the world
 * past the motion before they compare it. The layer can also be rebuilt inside a scene to test
 * what remains after that scene is left.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/scene_manager.hpp"
#include "engine/ui/event_system.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/ui/popup/popup_factory.hpp"
#include "tests/game/ui/popup/popup_fixture.hpp"

namespace {

using game::ConfirmPopup;
using game::ConfirmText;
using popup_test::Events;
using popup_test::PopupTest;
using BUTTON_TYPE = ConfirmPopup::BUTTON_TYPE;
using RESULT = ConfirmPopup::RESULT;

// Frames of 1/64 s that certainly cover the dialog's "Hide" (0.25 s).
constexpr int kHideFrames = 20;

class ConfirmPopupTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        Build();
    }

    // Replaces the stored layer, so Dialog() and Parts() refer to the newest one. It is separate
    // from SetUp because a scene loader calls it too.
    void Build() { m_layer = game::BuildPopupLayer(); }

    // Dereferences the handle without a check, so it must not be called once the dialog has been
    // destroyed.
    ConfirmPopup& Dialog() { return *m_layer.confirm.popup; }
    const game::ConfirmPopupParts& Parts() const { return m_layer.confirm; }

    // Records each result; the dialog's state is read when it runs.
    ConfirmPopup::ON_CLOSE_CONFIRMPOPUP Recorder(const std::string& name = "cb") {
        // The suffix tells whether the dialog had already left the stack: "cb.OK" means it was
        // popped before the report, "cb.OK on stack" that it was still there.
        return ConfirmPopup::ON_CLOSE_CONFIRMPOPUP::Free([this, name](RESULT result) {
            events.push_back(name + (result == RESULT::OK ? ".OK" : ".CANCEL") +
                             (Handler().Contains(&Dialog()) ? " on stack" : ""));
        });
    }

    // A failed ASSERT leaves this helper only; the calling test runs on.
    void Click(const engine::Ref<engine::Button>& button) { ASSERT_TRUE(engine::EventSystem::Click(*button)); }

    bool Active(const engine::Ref<engine::GameObject>& object) const { return object->ActiveSelf(); }
    bool OnStack() { return Handler().Contains(&Dialog()); }

    game::PopupLayer m_layer;
};

TEST_F(ConfirmPopupTest, ItWakesHiddenWithEveryButtonLabelledFromThePhrases) {
    EXPECT_FALSE(Dialog().IsOpen());
    EXPECT_FALSE(OnStack());
    // Three rows have an OK button, and two of them also have a cancel button.
    ASSERT_EQ(Dialog().i_txtOK.size(), 3u);
    ASSERT_EQ(Dialog().i_txtCancel.size(), 2u);
    for (const auto& label : Dialog().i_txtOK) EXPECT_EQ(label->text, "OK");
    for (const auto& label : Dialog().i_txtCancel) EXPECT_EQ(label->text, "Cancel");
    EXPECT_EQ(ConfirmPopup::Instance.Get(), &Dialog());
}

TEST_F(ConfirmPopupTest, OpenShowsTheRowOfItsButtonTypeAndTheTitleBarOnlyForATitle) {
    struct Case {
        BUTTON_TYPE type;
        const char* title;
        bool cancelOk, ok, exit, titleBar;
    };
    // MAX has no row: the rows of the use before it stay.
    const Case cases[] = {
        {BUTTON_TYPE::CANCEL_OK, "Title", true, false, false, true},
        {BUTTON_TYPE::OK, "", false, true, false, false},
        {BUTTON_TYPE::Exit, "Title", false, false, true, true},
        {BUTTON_TYPE::MAX, "", false, false, true, false},
        {BUTTON_TYPE::OK, "T", false, true, false, true},
        {BUTTON_TYPE::MAX, "T", false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " '" + c.title + "'");
        // The dialog is never closed between cases, so each one starts from the rows the case
        // before left visible.
        Dialog().Open(c.title, ConfirmText::Phrase("EXIT_ASK"), nullptr, c.type);
        EXPECT_TRUE(Dialog().IsOpen());
        EXPECT_EQ(Active(Dialog().i_objButtonType_CancelOK), c.cancelOk);
        EXPECT_EQ(Active(Dialog().i_objButtonType_OK), c.ok);
        EXPECT_EQ(Active(Dialog().i_objButtonType_Exit), c.exit);
        EXPECT_EQ(Active(Dialog().i_objTitle), c.titleBar);
        EXPECT_EQ(Dialog().i_txtTitle->text, c.title);
        EXPECT_EQ(Dialog().i_txtContents->text, "Leave the game?");
        EXPECT_FALSE(Dialog().i_imgReward->gameObject().ActiveSelf());
    }
    // Six opens without a close still make a single stack entry.
    EXPECT_EQ(Handler().Count(), 1u);
}

TEST_F(ConfirmPopupTest, EachButtonClosesWithTheHideMotionThenReportsOnceOffTheStack) {
    struct Case {
        const char* name;
        BUTTON_TYPE type;
        // A pointer to member lets the table name a button; it is looked up in the current layer
        // at the click.
        engine::Ref<engine::Button> game::ConfirmPopupParts::*button;
        const char* result;
    };
    const Case cases[] = {
        {"question OK", BUTTON_TYPE::CANCEL_OK, &game::ConfirmPopupParts::cancelOk_Ok, "cb.OK"},
        {"question cancel", BUTTON_TYPE::CANCEL_OK, &game::ConfirmPopupParts::cancelOk_Cancel, "cb.CANCEL"},
        {"notice OK", BUTTON_TYPE::OK, &game::ConfirmPopupParts::ok_Ok, "cb.OK"},
        {"leave", BUTTON_TYPE::Exit, &game::ConfirmPopupParts::exit_Ok, "cb.OK"},
        {"stay", BUTTON_TYPE::Exit, &game::ConfirmPopupParts::exit_Cancel, "cb.CANCEL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        Dialog().Open("", ConfirmText::Phrase("EXIT_ASK"), Recorder(), c.type);
        Step();
        Click(Parts().*c.button);
        Step();
        EXPECT_TRUE(Dialog().IsOpen()) << "the motion plays first";
        EXPECT_TRUE(events.empty());
        // 20 frames of 1/64 s are 0.3125 s, longer than the 0.25 s motion.
        Step(kHideFrames);
        // Comparing the whole list shows one report without the "on stack" suffix, so the pop came
        // first.
        EXPECT_EQ(events, (Events{c.result}));
        EXPECT_FALSE(Dialog().IsOpen());
        EXPECT_EQ(Handler().Count(), 0u);
    }
}

TEST_F(ConfirmPopupTest, WhileTheGameIsPausedTheDialogStillClosesAfterItsMotionInRealTime) {
    // With a time scale of zero, a motion that ran on game time would never end and the answer
    // would never come.
    world().SetTimeScale(0.0f);
    Dialog().Open("", "a", Recorder(), BUTTON_TYPE::OK);
    Step();
    Click(Parts().ok_Ok);
    Step();
    // The popup manager blocks while the motion runs and has to release the block once it is over.
    EXPECT_TRUE(game::PopupManager::Instance->IsBlocking());
    Step(kHideFrames);
    EXPECT_EQ(events, (Events{"cb.OK"}));
    EXPECT_FALSE(Dialog().IsOpen());
    EXPECT_FALSE(game::PopupManager::Instance->IsBlocking());
}

TEST_F(ConfirmPopupTest, TheBackKeyAnswersLikeCancelIncludingTheNextCancelFlag) {
    Dialog().Open("", ConfirmText::Phrase("EXIT_ASK"), Recorder(), BUTTON_TYPE::CANCEL_OK);
    PressBack();
    Step(kHideFrames);
    EXPECT_EQ(events, (Events{"cb.CANCEL"}));
    EXPECT_FALSE(Dialog().IsOpen());

    events.clear();
    // The last argument makes cancel a "next" step: the callback runs, but the dialog neither
    // hides nor leaves the stack. The argument before it does the same for OK.
    Dialog().Open("", ConfirmText::Phrase("EXIT_ASK"), Recorder(), BUTTON_TYPE::CANCEL_OK, false, true);
    PressBack();
    Step(kHideFrames);
    EXPECT_EQ(events, (Events{"cb.CANCEL on stack"}));
    EXPECT_TRUE(Dialog().IsOpen());
    EXPECT_EQ(Handler().Count(), 1u);
}

TEST_F(ConfirmPopupTest, NextOkKeepsTheDialogOpenUntilChangeContentMakesItAPlainQuestion) {
    Dialog().Open("", "Load the cloud copy?", Recorder(), BUTTON_TYPE::CANCEL_OK, true, false);
    Click(Parts().cancelOk_Ok);
    Step(kHideFrames);
    EXPECT_EQ(events, (Events{"cb.OK on stack"}));
    EXPECT_TRUE(Dialog().IsOpen());

    events.clear();
    // Swaps text, callback and both flags on the open dialog. With the OK flag now false, the next
    // OK goes through the motion and closes.
    Dialog().ChangeContent("", "Really?", Recorder("again"), BUTTON_TYPE::CANCEL_OK, false, false);
    EXPECT_EQ(Handler().Count(), 1u) << "no second push";
    Click(Parts().cancelOk_Ok);
    Step();
    EXPECT_TRUE(Dialog().IsOpen());
    Step(kHideFrames);
    EXPECT_EQ(events, (Events{"again.OK"}));
    EXPECT_FALSE(Dialog().IsOpen());
    EXPECT_EQ(Handler().Count(), 0u);
}

TEST_F(ConfirmPopupTest, ChangeContentLeavesTheExitRowToExitAndTheRewardAsItWas) {
    Dialog().Open("", "a", nullptr, BUTTON_TYPE::Exit);
    Dialog().ChangeContent("", "b", nullptr, BUTTON_TYPE::OK);
    EXPECT_TRUE(Active(Dialog().i_objButtonType_OK));
    // ChangeContent switches the exit row on for Exit but does not switch it off for other types,
    // whereas Open shows one row alone.
    EXPECT_TRUE(Active(Dialog().i_objButtonType_Exit));
    EXPECT_FALSE(Active(Dialog().i_objButtonType_CancelOK));
    Dialog().ChangeContent("", "c", nullptr, BUTTON_TYPE::Exit);
    // The other direction does clear: changing to Exit hides the OK row.
    EXPECT_FALSE(Active(Dialog().i_objButtonType_OK));
    EXPECT_TRUE(Active(Dialog().i_objButtonType_Exit));
}

TEST_F(ConfirmPopupTest, CloseForceReportsCancelAtOnceWithoutMotion) {
    Dialog().Open("", "a", Recorder(), BUTTON_TYPE::CANCEL_OK);
    Dialog().CloseForce();
    // No step lies between the call and this check, so the report came from within CloseForce
    // itself.
    EXPECT_EQ(events, (Events{"cb.CANCEL"}));
    EXPECT_FALSE(Dialog().IsOpen());
    EXPECT_EQ(Handler().Count(), 0u);
}

TEST_F(ConfirmPopupTest, ClosingAClosedDialogTakesNoOtherScreenOffTheStack) {
    Dialog().Open("", "a", Recorder(), BUTTON_TYPE::OK);
    Dialog().CloseForce();
    popup_test::TestPopup& other = MakePopup("Other");
    other.Open();
    // The dialog has no entry now, so it must not pop. A pop here would take Other off instead and
    // log a wrong receiver.
    Dialog().CloseForce();
    EXPECT_TRUE(Handler().Contains(&other));
    EXPECT_FALSE(LogContains("Wrong Receiver!"));
    // The callback stays stored until the next Open.
    EXPECT_EQ(events, (Events{"cb.CANCEL", "cb.CANCEL"}));
}

TEST_F(ConfirmPopupTest, OpeningTwiceRefillsWithoutASecondEntrySoALaterBackKeyRunsNoCallback) {
    popup_test::TestPopup& below = MakePopup("Below", false);
    below.Open();
    Dialog().Open("", "first", Recorder("first"), BUTTON_TYPE::CANCEL_OK);
    Dialog().Open("", "second", Recorder("second"), BUTTON_TYPE::CANCEL_OK);
    // One entry for Below and one for the dialog, however often it was opened.
    EXPECT_EQ(Handler().Count(), 2u);
    EXPECT_EQ(Dialog().i_txtContents->text, "second");
    Click(Parts().cancelOk_Ok);
    Step(kHideFrames);
    // The second Open replaced the first callback, which is therefore never called.
    EXPECT_EQ(events, (Events{"second.OK"}));
    EXPECT_EQ(Handler().Count(), 1u);
    EXPECT_EQ(Handler().Top(), &below);

    PressBack();
    // A leftover dialog entry would have caught this key press and run the stored callback again;
    // instead it reaches the popup below.
    EXPECT_EQ(events, (Events{"second.OK", "Below.back"}));
}

TEST_F(ConfirmPopupTest, ARewardNoticeOpenedTwicePaysOnceThroughOkAndTheBackKey) {
    int paid = 0;
    auto pay = ConfirmPopup::ON_CLOSE_CONFIRMPOPUP::Free([&paid](RESULT) { ++paid; });
    Dialog().OpenReward(game::ITEM_PREDEFINED_ID::PEANUT, 5, "", "reward", pay);
    Dialog().OpenReward(game::ITEM_PREDEFINED_ID::PEANUT, 5, "", "reward", pay);
    Click(Parts().ok_Ok);
    Step(kHideFrames);
    // The stack is already empty here, so the key finds no dialog that could pay a second time.
    PressBack();
    Step(kHideFrames);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(Handler().Count(), 0u);
}

TEST_F(ConfirmPopupTest, TheCallbackRunsOffTheStackAndMayOpenTheDialogAgain) {
    auto reopen = ConfirmPopup::ON_CLOSE_CONFIRMPOPUP::Free([this](RESULT) {
        events.push_back(OnStack() ? "on stack" : "off stack");
        // Runs inside the close. The dialog is popped before the callback, so this Open adds a
        // fresh entry, and the close must not hide the dialog or pop it again afterwards. The null
        // callback ends the chain.
        Dialog().Open("", "next", nullptr, BUTTON_TYPE::OK);
    });
    Dialog().Open("", "first", reopen, BUTTON_TYPE::OK);
    Dialog().CloseForce();
    EXPECT_EQ(events, (Events{"off stack"}));
    EXPECT_TRUE(Dialog().IsOpen());
    EXPECT_EQ(Handler().Count(), 1u);
    EXPECT_EQ(Dialog().i_txtContents->text, "next");
}

TEST_F(ConfirmPopupTest, EachOpenTracesItsMessagePhraseKeyOnce) {
    Dialog().Open("", ConfirmText::Phrase("EXIT_ASK"), nullptr, BUTTON_TYPE::Exit);
    // Several frames pass to show that the line is written on opening and not on each frame.
    Step(5);
    EXPECT_EQ(TraceLines("confirm "), (std::vector<std::string>{"confirm EXIT_ASK"}));
    Dialog().ChangeContent("", ConfirmText::Phrase("NOTIFY_REVIEW"), nullptr, BUTTON_TYPE::OK);
    Dialog().CloseForce();
    Dialog().Open("", "Unlock base costume first", nullptr, BUTTON_TYPE::OK);
    Dialog().OpenReward(game::ITEM_PREDEFINED_ID::COIN, 1, "", ConfirmText::Phrase("NOTIFY_REVIEW", "filled"), nullptr);
    // Changing the content traces nothing. Plain text is traced as it stands, and a phrase by its
    // key even when it is given a value to fill in.
    EXPECT_EQ(TraceLines("confirm "), (std::vector<std::string>{"confirm EXIT_ASK", "confirm Unlock base costume first",
                                                                "confirm NOTIFY_REVIEW"}));
}

TEST_F(ConfirmPopupTest, ARewardNoticeShowsTheItemIconAndCountOverTheOkRowOnly) {
    game::ItemDataManager& items = game::ItemDataManager::Instance();
    // The catalogue gets PEANUT alone, so that COIN can serve as the missing item below.
    items.SetData(
        "ID,StartingPointConsumeLimit,StartingPointDisplayOrder,Category,ConsumePlace\nPEANUT,,,GAME_CASH,\n");
    // The sprite's name carries the item id, so the check can tell which icon was asked for.
    items.SetIconSource([](int32_t id) {
        return std::make_shared<const engine::Sprite>(engine::Sprite{"Sprite/ItemIcon/" + std::to_string(id)});
    });
    // Starts from the two-button row with both "next" flags set, so that the notice has something
    // to reset.
    Dialog().Open("", "question", nullptr, BUTTON_TYPE::CANCEL_OK, true, true);
    Dialog().OpenReward(game::ITEM_PREDEFINED_ID::PEANUT, 1200, "Reward", "well done", nullptr);
    EXPECT_TRUE(Dialog().i_imgReward->gameObject().ActiveSelf());
    EXPECT_EQ(Dialog().i_imgReward->sprite, "Sprite/ItemIcon/1");
    EXPECT_EQ(Dialog().i_txtReward->text, "x 1200");
    EXPECT_TRUE(Active(Dialog().i_objButtonType_OK));
    EXPECT_FALSE(Active(Dialog().i_objButtonType_CancelOK));
    EXPECT_FALSE(Dialog().isNextOk());
    EXPECT_FALSE(Dialog().isNextCancel());

    // An item the catalogue lacks: the notice opens without an icon.
    Dialog().OpenReward(game::ITEM_PREDEFINED_ID::COIN, 3, "", "coins", nullptr);
    // The icon of the notice before must be cleared, or the coins would be shown with the peanut
    // picture.
    EXPECT_EQ(Dialog().i_imgReward->sprite, "");
    EXPECT_EQ(Dialog().i_txtReward->text, "x 3");
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "no item 2"));

    Dialog().Open("", "plain", nullptr, BUTTON_TYPE::OK);
    // The reward parts share the dialog with ordinary questions, so a plain Open has to hide them
    // again.
    EXPECT_FALSE(Dialog().i_imgReward->gameObject().ActiveSelf());
    EXPECT_FALSE(Dialog().i_txtReward->gameObject().ActiveSelf());
}

TEST_F(ConfirmPopupTest, DataClearDropsTheCallbackAndTheInstance) {
    Dialog().Open("", "a", Recorder(), BUTTON_TYPE::OK);
    Dialog().DataClear();
    EXPECT_FALSE(ConfirmPopup::Instance);
    // The dialog object outlives its cleared Instance and is still reached through the layer;
    // closing it then has no callback to run.
    Dialog().CloseForce();
    EXPECT_TRUE(events.empty());
}

TEST_F(ConfirmPopupTest, ACallerGoneBeforeTheCloseIsNotCalledBack) {
    // The callback is bound to this component as its receiver. The lambda itself does not use it
    // and could still run, so an empty events list shows that the dead receiver is what stops the
    // call.
    auto* caller = engine::GameObject::Create("Caller")->AddComponent<popup_test::TestPopup>();
    ConfirmPopup::ON_CLOSE_CONFIRMPOPUP cb(engine::Receiver(engine::Ref<popup_test::TestPopup>(caller)),
                                           [this](RESULT) { events.push_back("called"); });
    Dialog().Open("", "a", cb, BUTTON_TYPE::OK);
    engine::DestroyImmediate(&caller->gameObject());
    Click(Parts().ok_Ok);
    Step(kHideFrames);
    EXPECT_TRUE(events.empty());
    // The dialog still closes when there is nobody left to tell.
    EXPECT_FALSE(Dialog().IsOpen());
}

// The lobby's back key asks whether to leave; the player first stays, then
// leaves, all through the engine's back key and the dialog's buttons.
class ExitAskingLobby : public engine::Behaviour, public game::BackButtonHandler::ILobbyReceiver {
public:
    // Has to be set before the lobby is pushed, because the push raises the show event at once and
    // writes through this pointer.
    Events* events = nullptr;
    void OnClick_BackButton() override {
        // The answer is bound to this lobby, so it comes back to OnAnswer on the same object.
        ConfirmPopup::Instance->Open("", ConfirmText::Phrase("EXIT_ASK"),
                                     ConfirmPopup::ON_CLOSE_CONFIRMPOPUP(this, &ExitAskingLobby::OnAnswer),
                                     BUTTON_TYPE::Exit);
    }
    void OnLobbyMainShow() override { events->push_back("show"); }
    void OnLobbyMainHide() override { events->push_back("hide"); }
    void OnAnswer(RESULT result) { events->push_back(result == RESULT::OK ? "quit" : "stay"); }
};

TEST_F(ConfirmPopupTest, TheLobbysBackKeyAsksToLeaveAndTheAnswerComesBackAfterTheDialogCloses) {
    auto* lobby = engine::GameObject::Create("Lobby")->AddComponent<ExitAskingLobby>();
    lobby->events = &events;
    Handler().Push(lobby, false);
    PressBack();
    EXPECT_TRUE(Dialog().IsOpen());
    EXPECT_TRUE(Active(Dialog().i_objButtonType_Exit));
    EXPECT_EQ(TraceLines("confirm "), (std::vector<std::string>{"confirm EXIT_ASK"}));

    PressBack();  // the back key on the question means "stay"
    Step(kHideFrames);
    // The second "show" comes before "stay": the dialog leaves the stack, which uncovers the
    // lobby, and only then does the answer arrive.
    EXPECT_EQ(events, (Events{"show", "hide", "show", "stay"}));
    EXPECT_TRUE(Handler().CheckStackEmptyOnLobbyUI());

    // With the lobby alone on the stack again, the key asks the question a second time.
    PressBack();
    Step();
    Click(Parts().exit_Ok);
    Step(kHideFrames);
    EXPECT_EQ(events, (Events{"show", "hide", "show", "stay", "hide", "show", "quit"}));
    // Two questions give two trace lines; the back key that answered the first one opened nothing.
    EXPECT_EQ(TraceLines("confirm ").size(), 2u);
}

TEST_F(ConfirmPopupTest, LeavingTheSceneMidMotionLeavesEveryServiceHandleNullAndNothingCalled) {
    engine::SceneManager::Register("Main", [this] { Build(); });
    engine::SceneManager::Register("InGame", [] {});
    engine::SceneManager::LoadScene("Main");
    Step();
    // Fatal, since Dialog() below dereferences what the scene loader built.
    ASSERT_TRUE(ConfirmPopup::Instance);
    Dialog().Open("", "a", Recorder(), BUTTON_TYPE::OK);
    Click(Parts().ok_Ok);
    // 3 frames are about 0.047 s of the 0.25 s motion, so the scene is left while the dialog is
    // still closing.
    Step(3);
    ASSERT_TRUE(game::PopupManager::Instance->IsBlocking());

    engine::SceneManager::LoadScene("InGame");
    // Long enough for the motion to have finished, so a close that survived the scene change would
    // have reported by now.
    Step(kHideFrames);
    EXPECT_FALSE(ConfirmPopup::Instance);
    EXPECT_FALSE(game::PopupManager::Instance);
    EXPECT_FALSE(game::UIManager::Instance);
    EXPECT_FALSE(game::BackButtonHandler::Instance);
    // The fixture still holds the layer, but its handles turn null once the objects behind them
    // are destroyed with the scene.
    EXPECT_FALSE(m_layer.confirm.popup);
    EXPECT_TRUE(events.empty()) << "the abandoned close never answers";
}

}  // namespace
