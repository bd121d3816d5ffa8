/*
 * Runs the lobby scene frame by frame against fake ads, links, device and analytics, and checks
 * what is shown, paid, logged and left on the back-key stack. A typical test sets up config, hooks
 * and fakes first, opens the lobby with one frame, adds the ad object and steps until a video is
 * loaded, then presses a button and steps until the result has arrived. The lobby's Instance, its
 * events and its popup hooks are static and the inventory is shared, so loops call FreshLobby for
 * each row. A last group leaves the lobby and checks which upgrade steps the store lists for the
 * inventory's counts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/datetime/clock.hpp"
#include "engine/message/message.hpp"
#include "engine/resource/resources.hpp"
#include "engine/ui/event_system.hpp"
#include "game/core/loading_indicator_host.hpp"
#include "game/core/sound_manager.hpp"
#include "game/data/product_data_manager.hpp"
#include "game/lobby/lobby_scene.hpp"
#include "game/lobby/lobby_ui_manager.hpp"
#include "game/profile/inventory.hpp"
#include "game/profile/material_inventory.hpp"
#include "game/profile/my_info.hpp"
#include "game/profile/user_task_manager.hpp"
#include "game/runner/game_ui_manager.hpp"
#include "game/services/analytics_event.hpp"
#include "game/services/web_links.hpp"
#include "game/ui/popup/popup_factory.hpp"
#include "game/ui/popup/popup_manager.hpp"
#include "game/ui/popup/reward_popups.hpp"
#include "game/ui/popup/ui_manager.hpp"
#include "game/ui/settings/naver_cafe_popup.hpp"
#include "platform/ads/fake_ads.hpp"
#include "platform/analytics/fake_analytics.hpp"
#include "platform/device/fake_device_info.hpp"
#include "platform/url/fake_url_opener.hpp"
#include "tests/game/core/prefs_fixture.hpp"
#include "tests/game/lobby/lobby_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace lobby_test {
namespace {

using game::ITEM_PREDEFINED_ID;
using game::LoadingIndicatorHost;
using game::LobbyUIManager;
using Events = std::vector<std::string>;

// rfind with position 0 can match at the start only, so this is a prefix test.
// "ShowRewardedVideo(" finds that call whatever arguments follow.
size_t CountCalls(const std::vector<std::string>& calls, const std::string& prefix) {
    size_t n = 0;
    for (const auto& call : calls) n += call.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

// A screen above the lobby; its back action closes it.
class Popup : public engine::Behaviour, public game::BackButtonHandler::IBackButtonReceiver {
public:
    // Borrowed from the test and used without a null check, so it must be set before a back press
    // can reach the popup.
    Events* events = nullptr;
    void OnClick_BackButton() override {
        events->push_back("popup.back");
        game::BackButtonHandler::Instance->Pop(this);
    }
};

// Records the reward popups the lobby opens and how much the player had
// gained by then (the store carries over from earlier rows).
struct PopupRecorder {
    // Install records the totals of that moment and Gained subtracts them. The hooks keep a
    // pointer to this recorder, so it has to outlive the steps in which a popup may open.
    Events opened;
    int64_t peanuts = 0;
    int64_t coins = 0;
    int32_t material = 0;

    static int64_t Owned(int32_t item) { return game::Inventory::Instance().GetItemCount(item); }
    // 501 is the ITEM_ID of the one row in the fixture's material table, so a material the lobby
    // draws is counted here.
    static int32_t OwnedMaterial() { return game::MaterialInventory::Instance().GetMaterialCount(501); }
    // There are two starting totals: any item other than PEANUT is compared with coins, so the
    // result has a meaning for those two items alone.
    int64_t Gained(int32_t item) const {
        return Owned(item) - (item == game::ToInt(ITEM_PREDEFINED_ID::PEANUT) ? peanuts : coins);
    }

    // Call it before the reward is earned. After FreshLobby is the right place, since the totals
    // must come from the inventory the row will use.
    void Install() {
        peanuts = Owned(game::ToInt(ITEM_PREDEFINED_ID::PEANUT));
        coins = Owned(game::ToInt(ITEM_PREDEFINED_ID::COIN));
        material = OwnedMaterial();
        LobbyUIManager::RewardPopupHooks hooks;
        // The gain is written into the line while the popup opens. "(gained 5)" therefore proves
        // that the peanuts were credited first; a popup opened before the payment would record
        // "(gained 0)".
        hooks.open = [this](int32_t item, int64_t count, const std::string& phrase) {
            opened.push_back("open " + std::to_string(item) + " x" + std::to_string(count) + " " + phrase +
                             " (gained " + std::to_string(Gained(item)) + ")");
        };
        // Materials have their own inventory and hook, but the same proof of order: the gain is
        // read at the moment of opening.
        hooks.openMaterial = [this](const std::string& sprite, int32_t count) {
            opened.push_back("material " + sprite + " x" + std::to_string(count) + " (gained " +
                             std::to_string(OwnedMaterial() - material) + ")");
        };
        LobbyUIManager::SetRewardPopupHooks(std::move(hooks));
    }
};

TEST_F(LobbyTest, TheLobbyOpens) {
    Events events;
    engine::Subscription show = LobbyUIManager::Event_OnLobbyMainShow->Subscribe([&] { events.push_back("show"); });
    // Overlay and running state are read inside the event, so the test sees them as a subscriber
    // would and not as they are once the frame is over.
    engine::Subscription start = LobbyUIManager::OnStartLobby->Subscribe([&] {
        events.push_back(std::string("start, overlay ") + (LoadingIndicatorHost::IndicatorShown() ? "on" : "off") +
                         ", running " + (game::UserTaskManager::Instance().IsRunning() ? "yes" : "no"));
    });
    // The run and the overlay are switched on beforehand. Without that, "overlay off, running no"
    // would also hold for a lobby that cleared neither.
    game::UserTaskManager::Instance().OnStartRunning();
    LoadingIndicatorHost::ShowLoadingIndicator(true, false);  // left by the scene change

    OpenLobby();

    ASSERT_TRUE(LobbyUIManager::Instance);
    // The show event comes first, and by the time the start event is raised the overlay is gone
    // and the run has ended.
    EXPECT_EQ(events, (Events{"show", "start, overlay off, running no"}));
    EXPECT_EQ(Handler().Count(), 1u);
    EXPECT_EQ(Handler().Top(), &Lobby());
    EXPECT_TRUE(Handler().CheckStackEmptyOnLobbyUI());
    EXPECT_EQ(LoadingIndicatorHost::IndicatorCalls().back(), (LoadingIndicatorHost::IndicatorCall{false, false}));
    EXPECT_EQ(trace.LinesStartingWith("lobby"), (std::vector<std::string>{"lobby start"}));
    EXPECT_EQ(trace.Lines().back(), "lobby start");
    EXPECT_TRUE(Lobby().i_cvsBarber->ActiveSelf());

    // The ad button is filled from its config; the video channel is retired.
    EXPECT_EQ(Lobby().i_txtAdCount->text, "x5");
    EXPECT_TRUE(Find("Canvas_Lobby", "Button_AdReward")->ActiveSelf());
    EXPECT_FALSE(Find("Canvas_Lobby", "Button_Youtube")->ActiveSelf());
    EXPECT_FALSE(Lobby().i_btnNaverCafe->gameObject().ActiveSelf());
}

TEST_F(LobbyTest, OpeningEmptiesTheBackKeyStackFirst) {
    Events events;
    // Building the parts directly, without OpenLobby, leaves a gap before the lobby's first frame
    // in which something can be put on the stack.
    game::LobbyScene scene = game::BuildLobbySceneParts();
    auto* stale = engine::GameObject::Create("Stale")->AddComponent<Popup>();
    stale->events = &events;
    scene.popups.handler->Push(stale, false);
    ASSERT_EQ(Handler().Count(), 1u);

    Step();  // the lobby's first frame

    EXPECT_EQ(Handler().Count(), 1u);
    EXPECT_EQ(Handler().Top(), scene.lobby.Get());
    // A count of 1 alone could also mean that the old entry stayed and the lobby was not added, so
    // both the top and the absence of the old entry are checked.
    EXPECT_FALSE(Handler().Contains(stale));
    EXPECT_TRUE(events.empty());  // emptied, not closed
}

TEST_F(LobbyTest, TheForumButtonIsShownInKoreanOnly) {
    for (const char* language : {"English", "Korean"}) {
        SCOPED_TRACE(language);
        FreshLobby();
        // Replaces the English that FreshLobby has just set. It must come before OpenLobby,
        // because the button's state is checked right after the first frame.
        LoadPhrases(language);
        OpenLobby();
        EXPECT_EQ(Lobby().i_btnNaverCafe->gameObject().ActiveSelf(), std::string(language) == "Korean");
    }
}

// The exit question of the back key, and what each answer does.
TEST_F(LobbyTest, BackKeyAsksToExitAndLeavingQuits) {
    struct Row {
        const char* what;
        bool leave;
    };
    for (const Row row : {Row{"stay", false}, Row{"leave", true}}) {
        SCOPED_TRACE(row.what);
        FreshLobby();
        OpenLobby();
        // Drops the trace of the opening, so the confirm lines below can only come from this back
        // press.
        trace.Clear();

        PressBack();
        EXPECT_EQ(trace.LinesStartingWith("confirm"), (std::vector<std::string>{"confirm EXIT_ASK"}));
        EXPECT_TRUE(Confirm().IsOpen());
        EXPECT_EQ(Handler().Top(), &Confirm());
        EXPECT_EQ(Confirm().i_txtContents->text, "Leave the game?");
        EXPECT_TRUE(Confirm().i_objButtonType_Exit->ActiveSelf());

        // The two buttons sit under the dialog's exit group and are looked up by name, inactive
        // objects included.
        engine::Transform* button = engine::FindIncludingInactive(Confirm().i_objButtonType_Exit->transform(),
                                                                  row.leave ? "Button_Leave" : "Button_Stay");
        // An EXPECT with continue, where an ASSERT would end the whole test and leave the other
        // answer untried.
        EXPECT_NE(button, nullptr);
        if (!button) continue;
        EXPECT_TRUE(engine::EventSystem::Click(*button->gameObject().GetComponent<engine::Button>()));
        Step(30);  // the dialog's closing motion

        // Staying must leave the request unset and leaving must set it, so the row's own flag is
        // the expected value.
        EXPECT_EQ(world().QuitRequested(), row.leave);
        EXPECT_FALSE(Confirm().IsOpen());
        // Both answers end with the dialog off the stack and the lobby as its one entry, ready for
        // the next back press.
        EXPECT_EQ(Handler().Top(), &Lobby());
        EXPECT_EQ(Handler().Count(), 1u);
    }
}

TEST_F(LobbyTest, AdRewardsAreCreditedBeforeTheirPopupOpens) {
    struct Row {
        const char* what;
        std::function<void(LobbyUIManager&)> click;
        Events popups;
    };
    // Offers 0 and 3 pay from "PEANUT:5" like the free button, and offer 1 from "COIN:300". Offer
    // 2 reads "anything:2": the name is ignored, 2 is the amount, and the material is deco_7
    // because the table has no other. In the popup lines item 1 is peanuts and item 2 is coins.
    const std::vector<Row> rows = {
        {"the free-reward button",
         [](LobbyUIManager&) {
             // This ASSERT sits in a lambda, so a failure leaves the lambda and not the test; the
             // popup check further down would then fail too.
             auto* button = Find("Canvas_Lobby", "Button_AdReward")->GetComponent<engine::Button>();
             ASSERT_TRUE(engine::EventSystem::Click(*button));
         },
         {"open 1 x5 ADS_REWARD_TEXT (gained 5)"}},
        {"walker offer 0",
         [](LobbyUIManager& l) { l.OnRewardAdsLobbyButtonClicked(0); },
         {"open 1 x5 ADS_REWARD_TEXT (gained 5)"}},
        {"walker offer 3",
         [](LobbyUIManager& l) { l.OnRewardAdsLobbyButtonClicked(3); },
         {"open 1 x5 ADS_REWARD_TEXT (gained 5)"}},
        {"walker offer 1",
         [](LobbyUIManager& l) { l.OnRewardAdsLobbyButtonClicked(1); },
         {"open 2 x300 ADS_REWARD_COIN_TEXT (gained 300)"}},
        {"walker offer 2: only the count of its value counts",
         [](LobbyUIManager& l) { l.OnRewardAdsLobbyButtonClicked(2); },
         {"material deco_7 x2 (gained 2)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FreshLobby();
        PopupRecorder popups;
        // Installed after FreshLobby and before the click, so the starting totals belong to this
        // row and the hooks are ready when the reward arrives.
        popups.Install();
        OpenLobby();
        MakeAdObject();
        Step(2);  // the video loads

        row.click(Lobby());
        // The overlay is up as soon as the button is pressed, before another frame runs, and must
        // be down again once the reward has been handled.
        EXPECT_EQ(LoadingIndicatorHost::IndicatorCalls().back(), (LoadingIndicatorHost::IndicatorCall{true, true}));
        Step(60);

        EXPECT_EQ(popups.opened, row.popups);
        EXPECT_FALSE(LoadingIndicatorHost::IndicatorShown());
    }
}

TEST_F(LobbyTest, AFailedOrOfflineVideoGrantsNothing) {
    {
        SCOPED_TRACE("closed early");
        PopupRecorder popups;
        popups.Install();
        // The script is set before the lobby opens, so the first video shown is the one that
        // closes early.
        m_ads->RewardedShowScript().Then(platform::RewardedShowStep::CloseEarly());
        OpenLobby();
        MakeAdObject();
        Step(2);
        Lobby().OnRewardAdsButtonClicked();
        EXPECT_EQ(LoadingIndicatorHost::IndicatorCalls().back(), (LoadingIndicatorHost::IndicatorCall{true, true}));
        Step(60);
        // Shows that a video really ran. Without this check the empty popup list would also pass
        // if the press had done nothing.
        EXPECT_EQ(CountCalls(m_ads->Calls(), "ShowRewardedVideo("), 1u);
        EXPECT_TRUE(popups.opened.empty());
        EXPECT_EQ(game::Inventory::Instance().GetItemCount(ITEM_PREDEFINED_ID::PEANUT), 0);
        EXPECT_FALSE(LoadingIndicatorHost::IndicatorShown());
    }
    {
        SCOPED_TRACE("offline");
        FreshLobby();
        auto device = std::make_shared<platform::FakeDeviceInfo>();
        device->SetInternetReachability(platform::NetworkReachability::NotReachable);
        // The device is replaced after FreshLobby and before the lobby opens, so the press finds
        // no network.
        Shared().SetDeviceInfo(device);
        PopupRecorder popups;
        popups.Install();
        OpenLobby();
        MakeAdObject();
        // Taken just before the press. An equal count afterwards means that the overlay was not
        // touched at all, not even shown and hidden again.
        const uint64_t overlayCalls = LoadingIndicatorHost::IndicatorCallCount();
        trace.Clear();
        Lobby().OnRewardAdsButtonClicked();
        Step(60);
        EXPECT_EQ(trace.LinesStartingWith("confirm"), (std::vector<std::string>{"confirm NOTIFY_NETWORK_CONNECT"}));
        EXPECT_TRUE(Confirm().i_objButtonType_OK->ActiveSelf());
        EXPECT_EQ(LoadingIndicatorHost::IndicatorCallCount(), overlayCalls);
        EXPECT_TRUE(popups.opened.empty());
        EXPECT_EQ(game::Inventory::Instance().GetItemCount(ITEM_PREDEFINED_ID::PEANUT), 0);
    }
}

// A reward value the lobby cannot read hides its button; the lobby opens.
TEST_F(LobbyTest, AMalformedFreeRewardValueHidesItsButton) {
    struct Row {
        const char* what;
        std::optional<std::string> value;
    };
    // Covers the ways a value of the form item:count can fail: no count, no entry, an unknown item
    // and a count that is not a number.
    const std::vector<Row> rows = {
        {"no count", "PEANUT"},
        {"missing", std::nullopt},
        {"no such item", "NOPE:3"},
        {"count not a number", "PEANUT:x"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FreshLobby();
        // FreshLobby fills the config with good values, so the bad one is set after it and passed
        // on by ApplyConfig. An empty optional leaves the key out of the table.
        config["AdReward_Lobby"] = row.value;
        ApplyConfig();
        OpenLobby();
        EXPECT_EQ(trace.LinesStartingWith("lobby"), (std::vector<std::string>{"lobby start"}));
        EXPECT_FALSE(Find("Canvas_Lobby", "Button_AdReward")->ActiveSelf());
        // The text also matches AdReward_Lobby_Coin and AdReward_Lobby_Material. Their values are
        // good in this test, so exactly one line means one report for the free reward.
        EXPECT_EQ(ErrorsContaining("AdReward_Lobby"), 1u);
        trace.Clear();
    }
}

TEST_F(LobbyTest, StartingARunLeavesTheLobby) {
    Events events;
    engine::Subscription hide = LobbyUIManager::Event_OnLobbyMainHide->Subscribe([&] { events.push_back("hide"); });
    OpenLobby();
    auto* above = engine::GameObject::Create("Above")->AddComponent<Popup>();
    above->events = &events;
    Handler().Push(above, false);
    events.clear();
    // A subscriber that does nothing. It makes the later Empty() check mean something, since an
    // event without handlers would pass it anyway.
    engine::Subscription start = LobbyUIManager::OnStartLobby->Subscribe([] {});
    // A run's hub left over (never woken, so it does nothing else).
    game::GameUIManager::Instance = engine::Ref<game::GameUIManager>(
        engine::GameObject::Create("Hub", nullptr, false)->AddComponent<game::GameUIManager>());
    // Instance is cleared during the call, so the test keeps its own reference to look at the
    // lobby afterwards.
    engine::Ref<LobbyUIManager> lobby = LobbyUIManager::Instance;

    lobby->OnClick_StartGame();

    // The hide event is raised while the popup is still open, and then the popup is closed through
    // its own back action. At opening, by contrast, old entries are dropped without that action.
    EXPECT_EQ(events, (Events{"hide", "popup.back"}));
    EXPECT_EQ(Handler().Count(), 0u);
    EXPECT_FALSE(LobbyUIManager::Instance);
    EXPECT_FALSE(game::UIManager::Instance);
    EXPECT_FALSE(game::GameUIManager::Instance);
    EXPECT_TRUE(LobbyUIManager::OnStartLobby->Empty());
    // The scene change waits for a later frame, so the old lobby object can still be read here.
    EXPECT_FALSE(lobby->i_cvsBarber->ActiveSelf());
    EXPECT_EQ(LoadingIndicatorHost::IndicatorCalls().back(), (LoadingIndicatorHost::IndicatorCall{true, false}));

    Step(3);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "InGame");
    // The change of scene that followed must not raise hide or close the popup a second time.
    EXPECT_EQ(events, (Events{"hide", "popup.back"}));
    // The show and hide handlers outlive the lobby.
    EXPECT_FALSE(LobbyUIManager::Event_OnLobbyMainHide->Empty());
}

TEST_F(LobbyTest, TheShopsStartHandlerGoesWithTheLobbyScene) {
    OpenLobby();
    int started = 0;
    // Subscribed after the lobby has opened, so the first start is not counted and any count must
    // come from the second opening.
    engine::Subscription start = LobbyUIManager::OnStartLobby->Subscribe([&] { ++started; });
    // Leaves by loading the scene directly and not through OnClick_StartGame, so the clean-up has
    // to happen when the lobby goes away with its scene.
    engine::SceneManager::LoadScene("InGame");
    Step();
    EXPECT_FALSE(LobbyUIManager::Instance);
    EXPECT_TRUE(LobbyUIManager::OnStartLobby->Empty());
    OpenLobby();
    EXPECT_EQ(started, 0);
    EXPECT_EQ(trace.LinesStartingWith("lobby"), (std::vector<std::string>{"lobby start", "lobby start"}));
}

TEST_F(LobbyTest, ClearsAreSafeWithoutALobby) {
    int heard = 0;
    engine::Subscription show = LobbyUIManager::Event_OnLobbyMainShow->Subscribe([&] { ++heard; });
    engine::Subscription hide = LobbyUIManager::Event_OnLobbyMainHide->Subscribe([&] { ++heard; });

    LobbyUIManager::DataClear();  // no lobby yet
    OpenLobby();
    // Opening raised the show event and the first handler may have heard it, so the count starts
    // again from here.
    heard = 0;
    // Subscribes once more, so that the clear below has a show handler to remove whatever the
    // first DataClear did with the earlier one.
    show = LobbyUIManager::Event_OnLobbyMainShow->Subscribe([&] { ++heard; });
    LobbyUIManager::DataClear();
    // The second call meets a state that is already clear and must do no harm.
    LobbyUIManager::DataClear();
    EXPECT_FALSE(LobbyUIManager::Instance);
    // Raised by hand because no lobby is left to do it. A count of 0 shows that DataClear removed
    // both handlers, which starting a run does not do for the hide event.
    LobbyUIManager::Event_OnLobbyMainShow->Raise();
    LobbyUIManager::Event_OnLobbyMainHide->Raise();
    EXPECT_EQ(heard, 0);
}

// A lobby whose scene holds none of its references and no popup layer.
TEST_F(LobbyTest, ABareLobbyOpensAndEveryActionIsHarmless) {
    auto* lobby = engine::GameObject::Create("Bare")->AddComponent<LobbyUIManager>();
    Step();
    EXPECT_EQ(trace.LinesStartingWith("lobby"), (std::vector<std::string>{"lobby start"}));
    // The calls below run without a dialog, a popup layer or an ad object. An action that used one
    // of them without a check would end the test here.
    lobby->OnClick_BackButton();
    lobby->OnRewardAdsButtonClicked();
    lobby->OnClick_AdRewardVideo();
    lobby->OnClickADBonusDecoTime();
    lobby->OnClickYoutubeBtn();
    lobby->OnClickCrossPromotionBtn();
    lobby->SetActiveTopButtons(false);
    lobby->SetPopupUI();
    lobby->OnClickHiddenCoinBtn();
    // Comes last because it leaves the lobby; the other calls need the object alive.
    lobby->OnClick_StartGame();
    Step(3);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "InGame");
    // The hidden coin pays its "COIN:7" even with no popup to show it, while the other actions
    // paid no coins.
    EXPECT_EQ(game::Inventory::Instance().GetItemCount(ITEM_PREDEFINED_ID::COIN), 7);
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "LobbyUIManager: no back-key stack installed"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "LobbyUIManager: no confirm dialog, exit not asked"));
}

TEST_F(LobbyTest, TheLanguageButtonOpensTheLanguagePopup) {
    OpenLobby();
    engine::GameObject* button = Find("Canvas_Lobby", "Button_Language");
    ASSERT_NE(button, nullptr);
    auto* widget = button->GetComponent<engine::Button>();

    // First press with no opener set: it must log a warning and not fail. It also leaves the count
    // below untouched, as the opener is installed after it.
    ASSERT_TRUE(engine::EventSystem::Click(*widget));
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "no language popup installed"));

    int opened = 0;
    LobbyUIManager::SetSelectLanguagePopupOpener([&] { ++opened; });
    // A tap on the screen reaches it through the popup layer.
    const std::optional<engine::Vector2> at = engine::UiScreenCenter(*button);
    ASSERT_TRUE(at.has_value());
    // The tap is planned for the next frame at the button's place on the screen, so it passes
    // through input and hit testing, unlike the direct Click above.
    m_input->Tap(world().FrameCount() + 1, *at);
    Step(3);
    EXPECT_EQ(opened, 1);
}

TEST_F(LobbyTest, TheWholeSceneOpensItsOwnLanguagePopupAndShowsAdRewards) {
    // Replaces the fixture's registration of "Main", which builds the lobby's own parts alone. It
    // must come before OpenLobby, or the popups looked up below would not be there.
    game::RegisterLobbyScene();
    OpenLobby();
    auto* language = Find("i_cvsPopup", "SelectLanguagePopup");
    ASSERT_NE(language, nullptr);
    // Closed at first, so that being active after the click is the click's doing.
    EXPECT_FALSE(language->ActiveSelf());
    ASSERT_TRUE(engine::EventSystem::Click(*Find("Canvas_Lobby", "Button_Language")->GetComponent<engine::Button>()));
    EXPECT_TRUE(language->ActiveSelf());
    EXPECT_FALSE(LogContains(engine::LogLevel::Warning, "no language popup installed"));

    // The reward notice waits closed; the costume showcase listens from the start.
    auto* notice = Find("i_cvsPopup", "ADRewardPopup");
    ASSERT_NE(notice, nullptr);
    EXPECT_NE(notice->GetComponent<game::ADRewardPopup>(), nullptr);
    auto* showcase = Find("i_cvsPopup", "CurtainCall");
    ASSERT_NE(showcase, nullptr);
    ASSERT_NE(showcase->GetComponent<game::CurtainCall>(), nullptr);
    EXPECT_TRUE(showcase->GetComponent<game::CurtainCall>()->IsRegistered());
}

TEST_F(LobbyTest, BonusQuestionsAskWithTheirFigures) {
    struct Row {
        const char* what;
        void (LobbyUIManager::*click)();
        std::string text;
    };
    // The bonus figures are not in the fixture's config. The coin question needs no entry here,
    // because ADReward_Coin is already 150.
    config["ADBonus_ActiveMinutes_DecoTime"] = "30";
    config["ADReward_DecoSeconds"] = "20";
    config["ADBonus_ActiveMinutes_Material"] = "10";
    config["ADReward_MultiplyMaterials"] = "2";
    ApplyConfig();
    // The material figure is a factor shown as a percentage: 2 becomes "200%". The other figures
    // go into the phrase unchanged.
    const std::vector<Row> rows = {
        {"deco time", &LobbyUIManager::OnClickADBonusDecoTime, "30 minutes, 20 seconds more"},
        {"materials", &LobbyUIManager::OnClickADBonusMaterials, "10 minutes, 200% more"},
        {"coins", &LobbyUIManager::OnClickADBonusCoin, "150 coins"},
    };
    OpenLobby();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        (Lobby().*row.click)();
        EXPECT_EQ(Confirm().i_txtContents->text, row.text);
        EXPECT_TRUE(Confirm().i_objButtonType_CancelOK->ActiveSelf());
        EXPECT_EQ(Handler().Top(), &Confirm());
        // Each row starts from a closed dialog. The checks after this show that closing removed
        // one entry and left the lobby in place.
        Confirm().CloseForce();  // pops the dialog itself
        EXPECT_EQ(Handler().Top(), &Lobby());
        EXPECT_EQ(Handler().Count(), 1u);
    }
    EXPECT_FALSE(LogContains(engine::LogLevel::Error, "Wrong Receiver!"));
}

TEST_F(LobbyTest, TheCoinBonusCreditsCoinsThenShowsThem) {
    PopupRecorder popups;
    popups.Install();
    OpenLobby();
    MakeAdObject();
    Step(2);
    Lobby().OnClickADBonusCoin();
    Confirm().OnClick_OK();
    Step(60);
    // The reward follows a yes in the dialog and a watched video. 150 is both the count shown and
    // the gain, so the coins were there before the popup and were paid once.
    EXPECT_EQ(popups.opened, (Events{"open 2 x150 ADS_REWARD_COIN_TEXT (gained 150)"}));
}

TEST_F(LobbyTest, TopButtonsFollowTheShopState) {
    OpenLobby();
    // Created inactive on purpose for the test: its button must be switched as well, or it would
    // come back later in the wrong state.
    engine::GameObject* hidden = engine::GameObject::Create("Hidden", &Lobby().i_objTop->transform(), false);
    auto* a = engine::GameObject::Create("A", &Lobby().i_objTop->transform())->AddComponent<engine::Button>();
    auto* b = hidden->AddComponent<engine::Button>();
    Lobby().SetActiveTopButtons(false);
    EXPECT_FALSE(a->Interactable());
    EXPECT_FALSE(b->Interactable());
    Lobby().SetActiveTopButtons(true);
    EXPECT_TRUE(a->Interactable());
    EXPECT_TRUE(b->Interactable());
}

}  // namespace
}  // namespace lobby_test

namespace lobby_test {
namespace {

// The video-channel reward is offered once; it is paid when its popup closes.
TEST_F(LobbyTest, TheVideoChannelRewardIsOfferedUntilTheChannelIsOpened) {
    auto links = std::make_shared<platform::FakeUrlOpener>();
    game::WebLinks::SetOpener(links);
    // Keeps the close callback of the popup, so the test decides when the popup closes and can
    // look at the inventory before that.
    engine::Callback<> closePopup;
    Events opened;
    LobbyUIManager::RewardPopupHooks hooks;
    hooks.openYoutube = [&](int32_t item, int32_t count, engine::Callback<> onClose) {
        opened.push_back(std::to_string(item) + " x" + std::to_string(count));
        closePopup = std::move(onClose);
    };
    LobbyUIManager::SetRewardPopupHooks(std::move(hooks));
    OpenLobby();
    engine::GameObject* button = Find("Canvas_Lobby", "Button_Youtube");
    button->SetActive(true);  // retired at opening; shown here to see it go again
    const int64_t before = game::Inventory::Instance().GetItemCount(ITEM_PREDEFINED_ID::PEANUT);

    Lobby().OnClickYoutubeBtn();
    EXPECT_EQ(Confirm().i_txtContents->text, "20 peanuts");
    Confirm().OnClick_OK();
    Step(30);
    EXPECT_EQ(links->Opened(), (std::vector<std::string>{game::WebLinks::Address(game::WebLink::VideoChannel)}));
    EXPECT_EQ(opened, (Events{"1 x20"}));
    // The link has been opened and the popup shown, but nothing is paid yet. The 20 peanuts arrive
    // with closePopup.Invoke() below.
    EXPECT_EQ(game::Inventory::Instance().GetItemCount(ITEM_PREDEFINED_ID::PEANUT), before);
    closePopup.Invoke();
    EXPECT_EQ(game::Inventory::Instance().GetItemCount(ITEM_PREDEFINED_ID::PEANUT), before + 20);
    EXPECT_FALSE(button->ActiveSelf());

    // From the second press on there is no question and no reward: the link opens directly, so the
    // links grow to 2 while the reward popup stays at 1.
    trace.Clear();
    Lobby().OnClickYoutubeBtn();
    EXPECT_TRUE(trace.LinesStartingWith("confirm").empty());
    EXPECT_EQ(links->Opened().size(), 2u);
    EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
}  // namespace lobby_test

namespace lobby_test {
namespace {

// Other screens join the lobby scene through its extension, once per build
// and before the lobby's first frame (the reward popups register there).
TEST_F(LobbyTest, TheSceneExtensionRunsOnceForEachBuildOfTheLobby) {
    Events seen;
    // The extension borrows locals of this test and is called from the scene build, so the scene
    // must not be built again after the test ends.
    game::SetLobbySceneExtension([&](game::LobbyScene& scene) {
        // Records what exists at the time of the call and how many lobbies have started by then,
        // so one line proves both the contents and the order.
        seen.push_back(std::string(scene.lobby ? "lobby" : "no lobby") +
                       (scene.popups.confirm.popup ? ", popups" : "") + ", started " +
                       std::to_string(trace.LinesStartingWith("lobby start").size()));
    });
    OpenLobby();
    engine::SceneManager::LoadScene("InGame");
    Step();
    OpenLobby();
    // The second line says 1 because the first lobby had started. A call after the lobby's first
    // frame would give 1 and 2 instead.
    EXPECT_EQ(seen, (Events{"lobby, popups, started 0", "lobby, popups, started 1"}));
    EXPECT_EQ(trace.LinesStartingWith("lobby start").size(), 2u);
}

// A reward value that does not parse grants nothing and says why.
TEST_F(LobbyTest, AMalformedRewardValueGrantsNothing) {
    struct Row {
        const char* key;
        const char* value;
        std::function<void(LobbyUIManager&)> act;
    };
    // The hidden coin pays without a video, so its value is read at the press. The other two go
    // through a video first, which is why the loop steps long enough for a whole showing.
    const std::vector<Row> rows = {
        {"Reward_Hidden_Coin", "COIN", [](LobbyUIManager& l) { l.OnClickHiddenCoinBtn(); }},
        {"AdReward_Lobby_Coin", "COIN:lots", [](LobbyUIManager& l) { l.OnRewardAdsLobbyButtonClicked(1); }},
        {"AdReward_Lobby_Material", "anything", [](LobbyUIManager& l) { l.OnRewardAdsLobbyButtonClicked(2); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        FreshLobby();
        config[row.key] = row.value;
        ApplyConfig();
        // A new recorder for each row takes the totals afresh, so the zero gains below refer to
        // this row alone.
        PopupRecorder popups;
        popups.Install();
        OpenLobby();
        MakeAdObject();
        Step(2);
        row.act(Lobby());
        Step(60);
        EXPECT_TRUE(popups.opened.empty());
        EXPECT_EQ(popups.Gained(game::ToInt(ITEM_PREDEFINED_ID::COIN)), 0);
        EXPECT_EQ(PopupRecorder::OwnedMaterial(), popups.material);
        // One line that names the key: the failure is reported, and not repeated by a second read
        // of the value.
        EXPECT_EQ(ErrorsContaining(row.key), 1u);
    }
}

}  // namespace
}  // namespace lobby_test

namespace lobby_test {
namespace {

// A timed bonus button as far as the lobby reaches it.
class BonusButton : public engine::Behaviour {
    // The lobby calls the button by handler name, so the method has to be in this table. Without
    // the entry the count would stay 0.
    ENGINE_HANDLERS(BonusButton, engine::Behaviour, table) { table.Add("Activate", &BonusButton::Activate); }

public:
    int activations = 0;
    void Activate() { ++activations; }
};

// The special-package offer as far as the lobby reaches it.
class PackageOffer : public engine::Behaviour {
    // Open is called by name with one argument, the player's level, which the test reads back from
    // the list.
    ENGINE_HANDLERS(PackageOffer, engine::Behaviour, table) { table.Add("Open", &PackageOffer::Open); }

public:
    std::vector<int> levels;
    void Open(int level) { levels.push_back(level); }
};

// "Main" as a lobby with its three bonus buttons set in the scene before it
// wakes, over the popup layer.
void RegisterLobbyWithBonusButtons() {
    engine::SceneManager::Register(game::kLobbySceneName, [] {
        game::BuildPopupLayer();
        // Created inactive, so the lobby does not wake while its button fields are still empty.
        // SetActive(true) below lets it start with them set.
        engine::GameObject* go = engine::GameObject::Create("LobbyUIManager", nullptr, false);
        auto* lobby = go->AddComponent<LobbyUIManager>();
        // Pairs each object name with a pointer to the lobby's field, so one loop body can fill
        // the three fields.
        for (auto [name, field] : {std::pair{"btnADDecoTime", &LobbyUIManager::btnADDecoTime},
                                   std::pair{"btnADMaterial", &LobbyUIManager::btnADMaterial},
                                   std::pair{"btnADCoin", &LobbyUIManager::btnADCoin}}) {
            engine::GameObject* button = engine::GameObject::Create(name);
            button->AddComponent<BonusButton>();
            lobby->*field = engine::Ref<engine::GameObject>(button);
        }
        go->SetActive(true);
    });
}

int Activations(const engine::Ref<engine::GameObject>& button) {
    // -1 stands for a missing button, which differs from 0 for a button that is there but was not
    // started.
    return button ? button->GetComponent<BonusButton>()->activations : -1;
}

TEST_F(LobbyTest, OnlyTheDecoTimeBonusButtonIsOnScreen) {
    // Must come before OpenLobby: it takes the place of the fixture's "Main", whose lobby does not
    // have these stand-alone buttons.
    RegisterLobbyWithBonusButtons();
    OpenLobby();
    EXPECT_TRUE(Lobby().btnADDecoTime->ActiveSelf());
    EXPECT_FALSE(Lobby().btnADMaterial->ActiveSelf());
    EXPECT_FALSE(Lobby().btnADCoin->ActiveSelf());
}

// OK on a bonus question and a watched video: the profile's bonus time is
// now and that button (shown or not) runs its countdown.
TEST_F(LobbyTest, ABonusVideoStartsItsPeriodAndItsButton) {
    struct Row {
        const char* what;
        void (LobbyUIManager::*ask)();
        engine::Ref<engine::GameObject> LobbyUIManager::*button;
        engine::DateTime (game::MyInfo::*startedAt)() const;
    };
    const Row rows[] = {
        {"deco time", &LobbyUIManager::OnClickADBonusDecoTime, &LobbyUIManager::btnADDecoTime,
         &game::MyInfo::LastADBonusDecoTime},
        {"materials", &LobbyUIManager::OnClickADBonusMaterials, &LobbyUIManager::btnADMaterial,
         &game::MyInfo::LastADBonusMaterialTime},
        {"coins", &LobbyUIManager::OnClickADBonusCoin, &LobbyUIManager::btnADCoin, &game::MyInfo::LastADBonusCoinTime},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FreshLobby();
        // A known time, set before the lobby opens, gives the stored start of the bonus something
        // exact to be compared with.
        engine::SetClock(
            std::make_shared<engine::FakeClock>(engine::DateTime(2024, 3, 4, 10, 30, 0, engine::DateTimeKind::Utc)));
        // Repeated in each row, because FreshLobby registers the fixture's plain lobby again.
        RegisterLobbyWithBonusButtons();
        OpenLobby();
        MakeAdObject();
        Step(2);
        // Without the value from before, the test could not tell a newly written time from one
        // that happened to be there.
        const std::string before = (game::MyInfo::Instance().*row.startedAt)().ToString();

        (Lobby().*row.ask)();
        Confirm().OnClick_OK();
        Step(60);

        EXPECT_NE((game::MyInfo::Instance().*row.startedAt)().ToString(), before);
        EXPECT_EQ((game::MyInfo::Instance().*row.startedAt)().ToString(), engine::Clock::Now().ToString());
        // Goes through the three buttons and expects 1 for the one that was asked about and 0 for
        // the others, so a mixed-up button fails by name.
        for (auto other :
             {&LobbyUIManager::btnADDecoTime, &LobbyUIManager::btnADMaterial, &LobbyUIManager::btnADCoin}) {
            EXPECT_EQ(Activations(Lobby().*other), other == row.button ? 1 : 0) << (Lobby().*other)->Name();
        }
    }
}

// Every rewarded video of the lobby reports where it was watched and how it
// went, on failure too.
TEST_F(LobbyTest, EveryLobbyVideoReportsItsResult) {
    struct Row {
        const char* what;
        std::function<void(LobbyUIManager&)> watch;
    };
    // Turns a question into a full action, asking and then pressing OK. The member pointer is
    // captured by value because the returned lambda runs after this one has ended.
    auto askThenOk = [](void (LobbyUIManager::*ask)()) {
        return [ask](LobbyUIManager& l) {
            (l.*ask)();
            game::ConfirmPopup::Instance->OnClick_OK();
        };
    };
    const std::vector<Row> rows = {
        {"free reward", [](LobbyUIManager& l) { l.OnRewardAdsButtonClicked(); }},
        {"walker coins", [](LobbyUIManager& l) { l.OnRewardAdsLobbyButtonClicked(1); }},
        {"walker material", [](LobbyUIManager& l) { l.OnRewardAdsLobbyButtonClicked(2); }},
        {"deco time", askThenOk(&LobbyUIManager::OnClickADBonusDecoTime)},
        {"materials", askThenOk(&LobbyUIManager::OnClickADBonusMaterials)},
        {"coins", askThenOk(&LobbyUIManager::OnClickADBonusCoin)},
    };
    for (const Row& row : rows) {
        for (const bool watched : {true, false}) {
            SCOPED_TRACE(std::string(row.what) + (watched ? ", watched" : ", closed early"));
            FreshLobby();
            // A new recorder for each run, so the single report expected below cannot come from an
            // earlier row.
            auto analytics = std::make_shared<platform::FakeAnalytics>();
            game::AnalyticsEvent::SetAnalytics(analytics);
            if (!watched) m_ads->RewardedShowScript().Then(platform::RewardedShowStep::CloseEarly());
            OpenLobby();
            MakeAdObject();
            Step(2);

            row.watch(Lobby());
            Step(60);

            // A watched video also carries the player's running count of
            // watched videos; a failed one carries none.
            std::vector<std::string> reports;
            for (const platform::AnalyticsEvent& event : analytics->Events()) {
                if (event.name != "watch_reward_ad") continue;
                std::string keys;
                // Writes the parameters one after another with no separator, and the value for
                // "from" alone. A watched video with from and count thus reads "from=lobbycount";
                // the count's number is left out because it depends on earlier videos.
                for (const auto& [key, value] : event.params) keys += key == "from" ? "from=" + value.ToString() : key;
                reports.push_back(keys);
            }
            // Comparing the whole list also rules out a second report for the same video.
            EXPECT_EQ(reports, (std::vector<std::string>{watched ? "from=lobbycount" : "from=lobby"}));
            EXPECT_FALSE(LoadingIndicatorHost::IndicatorShown());
        }
    }
}

// The lobby music starts in the first frame, once the lobby has opened.
TEST_F(LobbyTest, TheLobbyMusicStartsAfterTheLobbyOpens) {
    testing_support::TempDir content("lobby-music");
    content.Write("manifest.json", "{ \"resources\": { \"" + std::string(game::SoundManager::BGM_LOBBY_CLIP) +
                                       "\": { \"kind\": \"clip\", \"length\": 120, \"loop\": true } } }");
    // The content root must be in place before the sound manager is created and loaded, as the
    // lobby clip is looked up in this manifest.
    engine::Resources::SetContentRoot(content.Path());
    ASSERT_TRUE(game::SoundManager::Create());
    game::SoundManager::Instance->InitOnLoading();
    engine::AudioSource& music = *game::SoundManager::Instance->i_objBGMLobby->GetComponent<engine::AudioSource>();
    std::vector<bool> playingAtStart;
    // The music's state is noted inside the start event, between the two things whose order is
    // tested.
    engine::Subscription start =
        LobbyUIManager::OnStartLobby->Subscribe([&] { playingAtStart.push_back(music.IsPlaying()); });

    OpenLobby();

    // OpenLobby runs a single frame, so silent at the start event and playing now means that the
    // music began later in that same frame.
    EXPECT_EQ(playingAtStart, std::vector<bool>{false});
    EXPECT_TRUE(music.IsPlaying());
}

TEST_F(LobbyTest, CrossPromotionOpensTheOtherGamesPageOnlyOnOk) {
    struct Row {
        const char* what;
        bool online;
        bool ok;
        std::vector<std::string> opened;
        const char* asked;
    };
    // The offline row presses OK too, but on the network notice, so no page may open. That
    // separates the answer from the question it was given to.
    const std::vector<Row> rows = {
        {"ok", true, true, {game::WebLinks::Address(game::WebLink::CrossPromotion)}, "confirm CROSS_PROMOTION_CONFIRM"},
        {"cancel", true, false, {}, "confirm CROSS_PROMOTION_CONFIRM"},
        {"offline", false, true, {}, "confirm NOTIFY_NETWORK_CONNECT"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FreshLobby();
        auto links = std::make_shared<platform::FakeUrlOpener>();
        game::WebLinks::SetOpener(links);
        if (!row.online) {
            auto device = std::make_shared<platform::FakeDeviceInfo>();
            device->SetInternetReachability(platform::NetworkReachability::NotReachable);
            Shared().SetDeviceInfo(device);
        }
        OpenLobby();
        trace.Clear();

        Lobby().OnClickCrossPromotionBtn();
        EXPECT_EQ(trace.LinesStartingWith("confirm"), (std::vector<std::string>{row.asked}));
        // The real question offers cancel and OK, while the notice has OK alone, so the button
        // group shows which dialog is open.
        EXPECT_TRUE((row.online ? Confirm().i_objButtonType_CancelOK : Confirm().i_objButtonType_OK)->ActiveSelf());
        if (row.ok) {
            Confirm().OnClick_OK();
        } else {
            Confirm().OnClick_Cancel();
        }
        Step(30);

        EXPECT_EQ(links->Opened(), row.opened);
        // Whatever the answer, the dialog must be off the stack, or the next back press would go
        // to it and not to the lobby.
        EXPECT_EQ(Handler().Top(), &Lobby());
    }
}

// The fan-forum button is shown in Korean; a press opens the forum popup
// and the back key closes it again.
TEST_F(LobbyTest, TheForumButtonOpensTheForumPopup) {
    // The forum popup belongs to the full scene and not to the fixture's smaller one, so the full
    // registration comes first, then the language, then the opening.
    game::RegisterLobbyScene();
    LoadPhrases("Korean");
    OpenLobby();
    engine::Button& button = *Lobby().i_btnNaverCafe;
    ASSERT_TRUE(button.gameObject().ActiveSelf());
    engine::GameObject* holder = Find("i_cvsPopup", "NaverCafePopup");
    ASSERT_NE(holder, nullptr);
    auto* forum = holder->GetComponent<game::NaverCafePopup>();
    ASSERT_NE(forum, nullptr);
    EXPECT_FALSE(holder->ActiveSelf());

    ASSERT_TRUE(engine::EventSystem::Click(button));
    EXPECT_TRUE(forum->IsOpened());
    EXPECT_TRUE(holder->ActiveSelf());
    // The popup has to put itself on the stack when it opens; that is how the back press below
    // reaches it and not the lobby's exit question.
    EXPECT_EQ(Handler().Top(), forum);

    PressBack();
    EXPECT_FALSE(forum->IsOpened());
    EXPECT_FALSE(holder->ActiveSelf());
    EXPECT_EQ(Handler().Top(), &Lobby());
    EXPECT_EQ(Handler().Count(), 1u);
}

// The package button opens the scene's offer for the player's level, and
// without an offer in the scene it only says so.
TEST_F(LobbyTest, ThePackageButtonOpensTheOfferForThePlayersLevel) {
    OpenLobby();
    Lobby().SetPopupUI();  // no offer in this scene
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "no package popup"));

    // The offer waits closed, its object off.
    engine::GameObject* holder = engine::GameObject::Create("SpecialPackagePopup", nullptr, false);
    auto* offer = holder->AddComponent<PackageOffer>();
    game::PopupManager::Instance->i_objPackagePopup = engine::Ref<engine::GameObject>(holder);
    // Level 1 asks for 100 experience in the fixture's table, so exactly 100 brings the player to
    // level 2 and the offer must receive a 2.
    game::MyInfo::Instance().AddExp(100);  // level 2
    ASSERT_EQ(game::MyInfo::Instance().CurrentLevel(), 2);

    Lobby().SetPopupUI();
    EXPECT_EQ(offer->levels, std::vector<int>{2});

    // An object without the offer's handler opens nothing and says so.
    game::PopupManager::Instance->i_objPackagePopup =
        engine::Ref<engine::GameObject>(engine::GameObject::Create("Plain"));
    Lobby().SetPopupUI();
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "has no Open"));
    // The list is still a single 2, so the press on the plain object did not reach the earlier
    // offer.
    EXPECT_EQ(offer->levels, std::vector<int>{2});
}

}  // namespace
}  // namespace lobby_test

// The store's upgrade chains read the player's real inventory.
namespace store_catalogue_test {
namespace {

using game::ITEM_CATEGORY_TYPE;
using game::ITEM_PREDEFINED_ID;
using game::ProductDataManager;

// The category of an item stands here and not in the product table. U_SHOES is the one UPGRADE
// item, so a list of upgrades can hold nothing but its steps.
constexpr const char* kItems =
    "ID,StartingPointConsumeLimit,StartingPointDisplayOrder,Category,ConsumePlace\n"
    "COIN,,,GAME_CASH,\nPEANUT,,,GAME_CASH,\nU_SHOES,,,UPGRADE,LOBBY\n";

// Three steps of the shoes upgrade, each listed at its own held count.
constexpr const char* kProducts =
    "ID,PrerequisiteItemID,PrerequisiteItemCount,ItemID,Count,BonusCount,Price,PaymentType,IconID,SKU,CurrencyCode,"
    "CashPrice,Consumable,ExpireTime,IconFileName,EVENT_TYPE,CustomValue\n"
    "20,U_SHOES,0,U_SHOES,1,,100,COIN,,,,,1,,,,\n"
    "21,U_SHOES,1,U_SHOES,1,,200,COIN,,,,,1,,,,\n"
    "22,U_SHOES,2,U_SHOES,1,,300,COIN,,,,,1,,,,\n";

class StoreCatalogueTest : public game_test::PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        // The products name their items by ID and have no category column, so GetList needs this
        // table to know that they are upgrades.
        game::ItemDataManager::Instance().SetData(kItems);
        ProductDataManager::Instance().SetData(kProducts);
    }

    // Returns the ids in the order listed. A single id means that the other steps are filtered
    // out, both those already passed and those still ahead.
    static std::vector<int32_t> Upgrades() {
        std::vector<int32_t> ids;
        for (const auto& product : ProductDataManager::Instance().GetList(ITEM_CATEGORY_TYPE::UPGRADE)) {
            ids.push_back(product->ID());
        }
        return ids;
    }
};

TEST_F(StoreCatalogueTest, UpgradeStepsFollowWhatTheInventoryHolds) {
    game::Inventory::Instance().Init();
    game::Inventory::Instance().AddItem(ITEM_PREDEFINED_ID::U_SHOES, 2);
    // With 2 held, the step whose prerequisite count is 2 is listed. 20 and 21 ask for 0 and 1 and
    // are no longer on offer.
    EXPECT_EQ(Upgrades(), (std::vector<int32_t>{22}));
    EXPECT_FALSE(LogContains(engine::LogLevel::Warning, "no inventory"));
}

// The soft restart drops the inventory and builds a new one from the saved
// counts; the catalogue reads whichever is current, never the old one.
TEST_F(StoreCatalogueTest, TheCountsComeFromTheInventoryOfTheMoment) {
    game::Inventory::Instance().Init();
    game::Inventory::Instance().AddItem(ITEM_PREDEFINED_ID::U_SHOES, 1);
    EXPECT_EQ(Upgrades(), (std::vector<int32_t>{21}));

    game::Inventory::Drop();
    EXPECT_EQ(Upgrades(), (std::vector<int32_t>{20}));  // nothing is held until it is read back
    // Checked after the list was read: asking the catalogue must count a dropped inventory as 0
    // and must not create a new one on the way.
    EXPECT_FALSE(game::Inventory::Exists());

    game::Inventory::Instance().Init();
    // Init has read the saved count of 1 back, so the chain goes on from 21 and does not start
    // again at 20.
    EXPECT_EQ(Upgrades(), (std::vector<int32_t>{21}));
    game::Inventory::Instance().AddItem(ITEM_PREDEFINED_ID::U_SHOES, 1);
    EXPECT_EQ(Upgrades(), (std::vector<int32_t>{22}));
}

}  // namespace
}  // namespace store_catalogue_test
