// The result screen on the shipped content, opened by the real hub after a
// declined continue: play count, interstitial, box, count-ups, tiles, the
// starter offer, the two videos and the buttons.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/core/time.hpp"
#include "engine/prefs/preference_store.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/event_system.hpp"
#include "game/core/player_prefs.hpp"
#include "game/core/shared_data.hpp"
#include "game/data/etc_config_manager.hpp"
#include "game/data/jux_in_game_config.hpp"
#include "game/data/material_data_manager.hpp"
#include "game/data/product_data_manager.hpp"
#include "game/profile/my_info.hpp"
#include "game/runner/standin/event_package_popup.hpp"
#include "game/runner/standin/run_world_standins.hpp"
#include "game/runner/ui/result.hpp"
#include "game/services/ad_interstitial.hpp"
#include "game/services/analytics_event.hpp"
#include "game/ui/popup/back_button_handler.hpp"
#include "game/ui/popup/popup_manager.hpp"
#include "game/ui/popup/reward_popups.hpp"
#include "game/ui/tab/tab_manager.hpp"
#include "platform/analytics/fake_analytics.hpp"
#include "tests/game/runner/run_fixture.hpp"

namespace runner_test {
namespace {

using game::ITEM_PREDEFINED_ID;

// Records what the screen asks of the package offer.
class RecordingPackagePopup : public game::EventPackagePopup {
public:
    // Stores the request as text instead of opening anything: Open(true, 151) becomes "available
    // 151", the exact string the below-best test compares with.
    void Open(bool isAvailable, int32_t productID) override {
        opened.push_back(std::string(isAvailable ? "available " : "unavailable ") + std::to_string(productID));
    }
    // One entry per call in call order, so comparing the whole vector also checks that the offer
    // was asked for just once.
    std::vector<std::string> opened;
};

// Drives real runs up to the result screen with a scripted continue popup. A test usually calls
// FinishFirstRun, then UntilShown, and after that reads the screen's fields; the audio log and the
// recorded events tell what happened on the way.
class ResultTest : public RunTest {
protected:
    // The extension is registered here but fills m_package when it runs on a run scene, so
    // m_package is empty until a test has started a run.
    void SetUp() override {
        RunTest::SetUp();
        // The test HUD and continue popup; the scene's own result screen.
        game::SetInGameSceneExtension([this](game::InGameScene& scene) {
            game::AddDirectStartLoader();
            game::GameUIManager* hub = scene.hub.Get();
            engine::GameObject* canvas = hub->i_cvsGame.Get();
            // The hub's HUD and continue popup become test doubles, which lets DeclineNextDeath
            // answer the offer from code. The hub's result screen is left as the scene made it.
            hub->i_objRunningUI = engine::Ref<game::IRunningUI>(Make<TestRunning>("Running", canvas));
            hub->i_objContinue = engine::Ref<game::IContinueUI>(Make<TestContinue>("Continue", canvas));
            if (game::PopupManager* popups = scene.popups.popupManager.Get()) {
                engine::GameObject* offer = engine::GameObject::Create("RecordingPackage");
                m_package = engine::Ref<RecordingPackagePopup>(offer->AddComponent<RecordingPackagePopup>());
                // The popup manager now holds the recorder in place of its own package popup, so
                // an offer made by the screen ends up in m_package->opened.
                popups->i_objPackagePopup = engine::Ref<engine::GameObject>(offer);
            }
        });
        // Shared with AnalyticsEvent: the game sends into the fake while the fixture keeps its own
        // handle for reading the events back.
        m_analytics = std::make_shared<platform::FakeAnalytics>();
        game::AnalyticsEvent::SetAnalytics(m_analytics);
    }
    void TearDown() override {
        // Detached before the base tears the world down, so the static service does not carry this
        // test's fake into the next one.
        game::AnalyticsEvent::SetAnalytics(nullptr);
        RunTest::TearDown();
    }

    // Looked up again on each call, so a test that moves on to another scene does not keep an old
    // pointer. Callers dereference the result, so a run scene must be loaded.
    static game::Result* Screen() { return engine::FindObjectOfType<game::Result>(); }
    // An empty reference counts as not shown, so a false answer covers both a hidden object and an
    // unset field.
    static bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->ActiveSelf(); }
    template <class T>
    static bool Shown(const engine::Ref<T>& c) {
        // Components are judged by the object they sit on. For a Ref to a GameObject the plain
        // overload above wins, since a non-template is preferred over an equally good template.
        return c && c->gameObject().ActiveSelf();
    }
    // The placeholder makes an unset text field fail a comparison with a readable value instead of
    // dereferencing nothing.
    static std::string Text(const engine::Ref<engine::Text>& t) { return t ? t->text : "<none>"; }

    // Plays to the first death, lets `before` shape the run, then declines.
    void FinishFirstRun(const std::function<void()>& before = {}) {
        BootToLobby();
        StartRunFromLobby();
        // The callback is passed on and runs after the death but before the decline, so what it
        // changes is in place when the result screen is built.
        DeclineNextDeath(before);
    }
    void DeclineNextDeath(const std::function<void()>& before = {}) {
        RunUntil([] { return ContinuePopup() && ContinuePopup()->Waiting(); });
        // A fatal assertion leaves this helper and not the test that called it. The callback then
        // never runs, which is why the materials test checks its id afterwards.
        ASSERT_TRUE(ContinuePopup()->Waiting());
        if (before) before();
        // Cleared after the callback and just before the answer, so Played() starts with the first
        // effect that the decline causes.
        engine::AudioLog::Clear();
        ContinuePopup()->Answer(false);
    }
    // Frames until the run itself is shown (after the box, when it plays).
    void UntilShown() {
        // Both conditions are needed: IsShown() is already true while the box plays, and the hero
        // and the final layout appear after it.
        RunUntil([] { return Screen()->IsShown() && !Screen()->IsPlayingBox(); });
    }
    // The effects played since the decline, by name.
    static Lines Played() {
        Lines out;
        for (const std::string& line : engine::AudioLog::Lines()) {
            // The name lies between the five characters of "play " and the next space. In "play
            // LevelUp 1" that space is at 12, so 12 - 5 = 7 characters are taken. Without a second
            // space, substr runs to the end of the line.
            if (line.rfind("play ", 0) == 0) out.push_back(line.substr(5, line.find(' ', 5) - 5));
        }
        return out;
    }
    // Collects the active children of the holder in child order, which is the order the tests
    // index them in. Hidden tiles are left out, and an unset holder gives an empty list.
    static std::vector<game::DecoMaterialItem_UI*> Tiles() {
        std::vector<game::DecoMaterialItem_UI*> tiles;
        engine::Transform* holder = Screen()->i_objMaterialsHolder.Get();
        for (size_t i = 0; holder && i < holder->ChildCount(); ++i) {
            engine::GameObject& child = holder->GetChild(i)->gameObject();
            if (child.ActiveSelf()) tiles.push_back(child.GetComponent<game::DecoMaterialItem_UI>());
        }
        return tiles;
    }
    // Takes the lowest id from 1 to 999 that has material data, so the tests do not depend on a
    // fixed id in the shipped table. 0 means none was found.
    static int32_t AnyMaterialId() {
        for (int32_t id = 1; id < 1000; ++id) {
            if (game::MaterialDataManager::Instance().GetMaterialDataByID(id)) return id;
        }
        return 0;
    }
    // The "count" values of the play-count events in the order they were recorded. They are kept
    // as text, so the tests compare them with std::to_string values.
    std::vector<std::string> SentCounts() const {
        std::vector<std::string> counts;
        for (const auto& sent : m_analytics->Events()) {
            if (sent.name != "game_play_count") continue;
            for (const auto& [key, value] : sent.params) {
                if (key == "count") counts.push_back(value.ToString());
            }
        }
        return counts;
    }
    int Sent(const std::string& name) const {
        int n = 0;
        // The comparison is a bool that adds 1 for a matching name and 0 otherwise.
        for (const auto& sent : m_analytics->Events()) n += sent.name == name;
        return n;
    }

    engine::Ref<RecordingPackagePopup> m_package;
    std::shared_ptr<platform::FakeAnalytics> m_analytics;
};

TEST_F(ResultTest, ARunWithMaterialsPlaysTheBoxThenCountsTheRunUp) {
    // Filled inside the callback. It is still 0 if no material exists or the callback was never
    // reached, and the assertion after FinishFirstRun stops the test in both cases.
    int32_t material = 0;
    FinishFirstRun([&material] {
        material = AnyMaterialId();
        // Only this material, three of it.
        Run()->DicMaterialsCount().Clear();
        // Added to an emptied list, so the tile must read exactly 3 whatever the run itself picked
        // up.
        game::GameDataManager::Instance().AddMaterial(material, 3);
        Run()->AddEventBox(2);
    });
    ASSERT_NE(material, 0);
    game::Result* screen = Screen();
    ASSERT_TRUE(screen->IsShown());
    // The box first: no hero, the box over the screen, no rays yet.
    EXPECT_TRUE(screen->IsPlayingBox());
    EXPECT_FALSE(Shown(screen->i_objResultCharacterModelUI));
    EXPECT_TRUE(Shown(screen->i_objMaterialBox));
    EXPECT_FALSE(Shown(screen->i_objRay));
    UntilShown();
    ASSERT_FALSE(screen->IsPlayingBox());
    // The whole list is compared, so an extra effect or another order fails too. LevelUp comes
    // before the box sounds because it is played as the screen opens, not when the box ends.
    EXPECT_EQ(Played(), (Lines{"LevelUp", "IG_ResultBoxShake", "IG_ResultBoxBoom", "IG_ResultBoxShine"}));
    EXPECT_FALSE(Shown(screen->i_objMaterialBox));
    EXPECT_FALSE(Shown(screen->i_objRay));
    EXPECT_TRUE(Shown(screen->i_objResultCharacterModelUI));
    EXPECT_TRUE(Shown(screen->i_objHighScoreEffect));  // the first run beats an empty best
    // One material tile, then one event-box tile.
    const auto tiles = Tiles();
    // Fatal, because the next lines index both tiles.
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(Text(tiles[0]->i_txt_amount_), "3");
    EXPECT_EQ(tiles[0]->data_->id_, material);
    EXPECT_EQ(Text(tiles[1]->i_txt_amount_), "2");
    EXPECT_FALSE(Shown(tiles[1]->i_objNew));

    // The count-up: the best at once, the score over 2 s of game time.
    game::Score& score = *screen->i_objScore;
    const int64_t runScore = Run()->Score();
    // A score this small could be counted to its end within the ten frames below, and the "not yet
    // there" check would then mean nothing.
    ASSERT_GT(runScore, 10);
    EXPECT_EQ(Text(score.i_txtBestScore), game::Score::FormatNumber(Run()->TargetScore()));
    // Ten frames are about 0.16 s at 64 frames a second, well inside the 2 s count-up.
    Step(10);
    EXPECT_NE(Text(score.i_txtNowScore), game::Score::FormatNumber(runScore));
    // The limit of 200 frames is about 3.1 s, longer than the count-up. The text is compared again
    // afterwards, so reaching the limit shows up as a failure.
    RunUntil([&] { return Text(score.i_txtNowScore) == game::Score::FormatNumber(runScore); }, 200);
    EXPECT_EQ(Text(score.i_txtNowScore), game::Score::FormatNumber(runScore));
    EXPECT_EQ(Text(score.i_txtCoinCount), game::Score::FormatNumber(Run()->Coin()));
    // The expected text goes through the screen's own formatter, so this checks that the right
    // bonus is shown. The rounding has its own test below.
    EXPECT_EQ(Text(screen->i_txtBonus),
              game::Result::BonusText(game::GameDataManager::Instance().MaterialResultBonus()));
    EXPECT_TRUE(Shown(screen->btnReplay));
    // On the back-key stack, the screen takes the back key.
    EXPECT_EQ(game::BackButtonHandler::Instance->Top(),
              static_cast<game::BackButtonHandler::IBackButtonReceiver*>(screen));
}

// Replayed, the hero dies where it died before: a tie with the best.
TEST_F(ResultTest, ATieWithTheBestPlaysLevelUpAndOffersNoStarterPackage) {
    FinishFirstRun();
    UntilShown();
    const int64_t first = Run()->Score();
    EXPECT_TRUE(m_package->opened.empty());  // a new best offers nothing either
    // Clicked through the event system rather than by calling the handler, so the button's wiring
    // is tested as well.
    engine::EventSystem::Click(*engine::FindIncludingInactive(Screen()->transform(), "btnReplay")
                                    ->gameObject()
                                    .GetComponent<engine::Button>());
    EXPECT_FALSE(Screen()->IsShown());
    // Replay leads straight into a new run, so there is nothing to start here; the helper waits
    // for the next death.
    DeclineNextDeath();
    UntilShown();
    // Fatal, since without an equal score the checks below would describe a different case.
    ASSERT_EQ(Run()->Score(), first);
    EXPECT_EQ(Played().front(), "LevelUp");
    // A tie shares the LevelUp effect with a new best, but not the high-score mark. The package
    // offer stays away in both cases.
    EXPECT_FALSE(Shown(Screen()->i_objHighScoreEffect));
    EXPECT_TRUE(m_package->opened.empty());
}

TEST_F(ResultTest, ABelowBestRunAsksForTheStarterPackageAndPlaysGameOver) {
    FinishFirstRun();
    UntilShown();
    Screen()->OnClick_Play();
    RunUntil([] { return Playing(); });
    // This path does not go through DeclineNextDeath, so the log has to be cleared by hand.
    // Otherwise front() would return an effect from before this ending.
    engine::AudioLog::Clear();
    Hub()->StartGameResult();  // ends at once, far below the best
    UntilShown();
    EXPECT_LT(Run()->Score(), Run()->TargetScore());
    EXPECT_EQ(Played().front(), "GameOver");
    // The first run, a new best, added no entry, so this single one belongs to the second result.
    EXPECT_EQ(m_package->opened, (std::vector<std::string>{"available 151"}));
}

// At the end of the runner tutorial (its probe is live) the result plays
// LevelUp even far below the best.
TEST_F(ResultTest, TheTutorialsEndPlaysLevelUpBelowTheBest) {
    FinishFirstRun();
    UntilShown();
    Screen()->OnClick_Play();
    RunUntil([] { return Playing(); });
    engine::GameObject* tutorialObject = engine::GameObject::Create("TutorialProbe");
    // The static instance is what marks the tutorial as live. It is set once the second run is
    // already playing, so the way into that run is the ordinary one.
    game::TutorialController::instance_ =
        engine::Ref<game::TutorialController>(tutorialObject->AddComponent<game::TutorialController>());
    engine::AudioLog::Clear();
    Hub()->StartGameResult();
    UntilShown();
    // Below the best, the test before this one gets GameOver; the live tutorial is the difference
    // that turns it into LevelUp.
    EXPECT_LT(Run()->Score(), Run()->TargetScore());
    EXPECT_EQ(Played().front(), "LevelUp");
    engine::Destroy(tutorialObject);
}

// Without product 151 the offer is not asked for at all, and says why.
TEST_F(ResultTest, WithoutTheStarterProductNothingOpens) {
    FinishFirstRun();
    UntilShown();
    Screen()->OnClick_Play();
    RunUntil([] { return Playing(); });
    // Dropped between the two results: the first one still had the product table, and the second
    // has to cope without it.
    game::ProductDataManager::Drop();
    Hub()->StartGameResult();
    UntilShown();
    EXPECT_TRUE(m_package->opened.empty());
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "no product 151"));
    // The missing product costs the offer and an error line, but the result itself still appears.
    EXPECT_TRUE(Screen()->IsShown());
}

TEST_F(ResultTest, OnlyEventBoxesShowNoBoxAndOneEventTile) {
    FinishFirstRun([] {
        // Any material left from the run would bring the box up, so the list is emptied and event
        // boxes are the sole gain.
        Run()->DicMaterialsCount().Clear();
        Run()->AddEventBox(4);
    });
    // Shown at once: no box.
    EXPECT_TRUE(Screen()->IsShown());
    EXPECT_FALSE(Screen()->IsPlayingBox());
    EXPECT_FALSE(Shown(Screen()->i_objMaterialBox));
    EXPECT_TRUE(Shown(Screen()->i_objResultCharacterModelUI));
    const auto tiles = Tiles();
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(Text(tiles[0]->i_txt_amount_), "4");
    // With start position 0, rfind can match at the beginning of the name alone, so npos means the
    // effect is not one of the box sounds.
    for (const std::string& effect : Played()) EXPECT_EQ(effect.rfind("IG_ResultBox", 0), std::string::npos) << effect;
}

// One row of the theme table: theme and speedMode are set before the screen opens, replay and
// badge are what it must show. The name becomes the suffix of the test's name.
struct ThemeCase {
    const char* name;
    game::ThemaType theme;
    bool speedMode;
    bool replay;
    bool badge;
};

class ResultThemeTest : public ResultTest, public ::testing::WithParamInterface<ThemeCase> {};

TEST_P(ResultThemeTest, ReplayAndSpeedBadgeFollowTheTheme) {
    FinishFirstRun([] {
        // Set while the continue popup waits, so the screen is built with this theme and speed
        // mode although the run began with the lobby's.
        game::SharedData::Instance->currentThemeType = GetParam().theme;
        game::MyInfo::Instance().SetSpeedMode(GetParam().speedMode);
    });
    UntilShown();
    EXPECT_EQ(Shown(Screen()->btnReplay), GetParam().replay);
    EXPECT_EQ(Shown(Screen()->i_objSpeedBonus), GetParam().badge);
}

// The four combinations show the rule: the beach has neither replay nor badge, the town always has
// replay, and the badge also needs speed mode.
INSTANTIATE_TEST_SUITE_P(Themes, ResultThemeTest,
                         ::testing::Values(ThemeCase{"beach_speed", game::ThemaType::Beach, true, false, false},
                                           ThemeCase{"beach", game::ThemaType::Beach, false, false, false},
                                           ThemeCase{"town_speed", game::ThemaType::BakeryTown, true, true, true},
                                           ThemeCase{"town", game::ThemaType::BakeryTown, false, true, false}),
                         [](const ::testing::TestParamInfo<ThemeCase>& param) {
                             // GoogleTest accepts letters, digits and underscores in parameter
                             // names, so the names in the table must keep to those.
                             return std::string(param.param.name);
                         });

// The fraction is cut off and not rounded: 29.999 reads "+29%", and zero still carries its plus
// sign.
TEST(ResultTexts, TheBonusShowsTheWholePercent) {
    struct Case {
        double percent;
        const char* text;
    };
    // 0.256 of the float bonus reads 25.6 per cent.
    for (const Case& c : {Case{25.6, "+25%"}, Case{0.0, "+0%"}, Case{200.0, "+200%"}, Case{29.999, "+29%"}}) {
        EXPECT_EQ(game::Result::BonusText(c.percent), c.text) << c.percent;
    }
}

TEST(ResultTexts, NumbersGroupThousands) {
    EXPECT_EQ(game::Score::FormatNumber(1234567), "1,234,567");
    EXPECT_EQ(game::Score::FormatNumber(120), "120");
}

// The two scales are separate tables. An unknown id such as 8 has no scale on the result screen,
// while the sharing view falls back to 1.0.
TEST(ResultTexts, ModelScalesByCharacter) {
    struct Case {
        int32_t id;
        std::optional<float> result;
        float sharing;
    };
    const Case cases[] = {{0, 110.0f, 1.0f}, {1, 110.0f, 1.0f}, {2, 120.0f, 1.0f},
                          {3, 150.0f, 1.3f}, {4, 80.0f, 0.8f},  {5, 110.0f, 1.0f},
                          {6, 100.0f, 1.0f}, {7, 120.0f, 1.2f}, {8, std::nullopt, 1.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(game::ResultCharacterModel::ScaleOf(c.id), c.result) << c.id;
        EXPECT_EQ(game::Result_Sharing::ScaleOf(c.id), c.sharing) << c.id;
    }
}

TEST_F(ResultTest, TheSpeechFollowsThePlayTime) {
    FinishFirstRun();
    UntilShown();
    const auto config = *game::JuxInGameConfig::config;
    ASSERT_TRUE(config);
    const int32_t hero = game::MyInfo::Instance().CurrentCharacterID();
    const std::string id = std::to_string(hero);
    // The limits belong to the better class: a time just under resultWorseTime is "worse", exactly
    // that time is "normal", and exactly resultNormalTime is "good".
    EXPECT_EQ(game::Result::SpeechKey(config->resultWorseTime - 1.0f, hero), "RESULT_SPEECH_WORSE_TEXT_" + id);
    EXPECT_EQ(game::Result::SpeechKey(config->resultWorseTime, hero), "RESULT_SPEECH_NORMAL_TEXT_" + id);
    EXPECT_EQ(game::Result::SpeechKey(config->resultNormalTime, hero), "RESULT_SPEECH_GOOD_TEXT_" + id);
}

TEST_F(ResultTest, TheCoinVideoAfterAFortyCoinRunShows120AtOnce) {
    // Adds the difference, so the run ends on 40 whatever it collected: with 12 coins in hand, 28
    // are added. The assertion below confirms the total.
    FinishFirstRun([] { game::GameDataManager::Instance().AddCoin(static_cast<int32_t>(40 - Run()->Coin())); });
    UntilShown();
    ASSERT_EQ(Run()->Coin(), 40);
    game::Score& score = *Screen()->i_objScore;
    Step(2);
    ASSERT_NE(Text(score.i_txtCoinCount), "40");  // still counting
    const int64_t coins = Held(ITEM_PREDEFINED_ID::COIN);
    Hub()->OnFinishedRewardAd_TripleCoin(true);
    // The video adds twice the run's coins, 2 x 40 = 80, and the screen shows the tripled total,
    // 40 + 80 = 120.
    EXPECT_EQ(Held(ITEM_PREDEFINED_ID::COIN), coins + 80);
    EXPECT_EQ(Text(score.i_txtCoinCount), "120");
    EXPECT_TRUE(Shown(score.objCoinReward));
    EXPECT_FALSE(Screen()->btnADCoinReward->Interactable());
    EXPECT_TRUE(Shown(Screen()->objADCoinOff));
    EXPECT_FALSE(Shown(Screen()->objADCoinOn));
    // About 1.4 s more: the count-up that was running when the video ended must not write a
    // smaller number over the 120.
    Step(90);
    EXPECT_EQ(Text(score.i_txtCoinCount), "120");
}

TEST_F(ResultTest, ThePrizeVideoGrantsOnlyAWellFormedPrize) {
    FinishFirstRun();
    UntilShown();
    game::ADRewardPopup* popup = game::PopupManager::Instance->i_objADRewardPopup->GetComponent<game::ADRewardPopup>();
    // Offline: the notice, no prize, the button stays.
    SetOnline(false);
    const int64_t peanut = Held(ITEM_PREDEFINED_ID::PEANUT);
    engine::EventSystem::Click(*engine::FindIncludingInactive(Screen()->transform(), "Button_AdReward")
                                    ->gameObject()
                                    .GetComponent<engine::Button>());
    Step(2);
    EXPECT_EQ(Held(ITEM_PREDEFINED_ID::PEANUT), peanut);
    EXPECT_FALSE(popup->IsOpened());
    SetOnline(true);

    game::EtcConfigManager& config = game::EtcConfigManager::Instance();
    const std::string shipped = config.GetValue("AdReward_Result");
    std::vector<game::EtcConfigData> rows;
    // Replaces the config table with this single row, so the next prize is read from the given
    // text.
    auto setPrize = [&rows](const std::string& value) {
        game::EtcConfigData row;
        row.Key = "AdReward_Result";
        row.Value = value;
        rows = {row};
        game::EtcConfigManager::Instance().SetData(rows);
    };
    setPrize("PEANUTS:x");
    Screen()->OnFinishedRewardAd(true);
    EXPECT_EQ(Held(ITEM_PREDEFINED_ID::PEANUT), peanut);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "PEANUTS:x"));
    EXPECT_FALSE(popup->IsOpened());
    setPrize("PEANUT:5");
    // The prize is well formed here, but false reports an unfinished video, so nothing may be
    // granted.
    Screen()->OnFinishedRewardAd(false);
    EXPECT_EQ(Held(ITEM_PREDEFINED_ID::PEANUT), peanut);
    Screen()->OnFinishedRewardAd(true);
    EXPECT_EQ(Held(ITEM_PREDEFINED_ID::PEANUT), peanut + 5);
    EXPECT_TRUE(popup->IsOpened());
    EXPECT_TRUE(Screen()->IsShown());
    (void)shipped;
}

TEST_F(ResultTest, TheShopOpensOverTheScreenAndTheBackKeyGoesToTheLobby) {
    FinishFirstRun();
    UntilShown();
    game::TabManager* store = game::PopupManager::Instance->i_objStorePopup->GetComponent<game::TabManager>();
    Screen()->OnClick_Shop();
    EXPECT_TRUE(store->gameObject().ActiveSelf());
    EXPECT_TRUE(Screen()->IsShown());
    // Closing the store must leave the result screen on top of the back-key stack again, or the
    // next back key would go to the wrong receiver.
    store->Close();
    EXPECT_EQ(game::BackButtonHandler::Instance->Top(),
              static_cast<game::BackButtonHandler::IBackButtonReceiver*>(Screen()));
    const int lobbies = TraceCount("lobby start");
    // Stopped on purpose, so the last check proves that leaving for the lobby sets the time scale
    // back to 1.
    engine::Time::SetTimeScale(0.0f);
    game::BackButtonHandler::Instance->Back();
    RunUntil([&] { return TraceCount("lobby start") == lobbies + 1; });
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Main");
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

// Three finished runs through the hub and the screen, the second ended with
// the write gate still closed: one play each, counted once.
TEST_F(ResultTest, ThreeFinishedRunsAddThreePlays) {
    FinishFirstRun();
    // The first run is already counted at this point, so one is taken off. If the total reads 1,
    // before is 0 and the three events must carry 1, 2 and 3.
    const int64_t before = game::MyInfo::Instance().TotalPlayRunGameCount() - 1;
    UntilShown();
    Screen()->OnClick_Play();
    RunUntil([] { return Playing(); });
    // Confirms the closed write gate this case is about; the play must be counted all the same.
    ASSERT_FALSE(game::PlayerPrefsManager::Instance().IsAllow_UpdatePlayerPrefs());
    Hub()->StartGameResult();
    UntilShown();
    Screen()->OnClick_Play();
    DeclineNextDeath();
    UntilShown();
    EXPECT_EQ(SentCounts(), (std::vector<std::string>{std::to_string(before + 1), std::to_string(before + 2),
                                                      std::to_string(before + 3)}));
    EXPECT_EQ(game::MyInfo::Instance().TotalPlayRunGameCount(), before + 3);
    // The stored preference is read as well as the value in memory, so a count that never reached
    // the store is noticed.
    EXPECT_EQ(engine::PreferenceStore::Current().GetString("TotalPlayCount", ""), std::to_string(before + 3));
    EXPECT_EQ(game::SharedData::reviewGamePlayCount(), 3);
}

TEST_F(ResultTest, ADueInterstitialComesFirstAndTheRunAfterIt) {
    BootToLobby();
    game::MyInfo::Instance().FinishTutorial();
    while (game::MyInfo::Instance().CurrentLevel() < 2) game::MyInfo::Instance().AddExp(50.0f);
    StartRunFromLobby();
    game::AdInterstitial* ad = game::AdInterstitial::Instance.Get();
    ASSERT_NE(ad, nullptr);
    // Finishing the tutorial and reaching level 2 are there to meet this condition. Without it the
    // result would open directly and the test would show nothing.
    ASSERT_TRUE(ad->CheckConditionToShow());
    const int32_t counter = ad->counter();
    DeclineNextDeath();
    EXPECT_EQ(Sent("interstitial_ad"), 1);
    EXPECT_EQ(ad->counter(), counter + 1);
    Step(5);
    // The decline has been answered and five frames have passed, yet the screen still waits for
    // the end of the interstitial.
    EXPECT_FALSE(Screen()->IsShown());
    // The interstitial ends (as the SDK reports it): the run is shown.
    ad->OnClosed();
    EXPECT_TRUE(Screen()->IsShown());
    // Its end reported again opens nothing twice.
    const size_t stacked = game::BackButtonHandler::Instance->Count();
    ad->OnClosed();
    EXPECT_EQ(game::BackButtonHandler::Instance->Count(), stacked);
}

}  // namespace
}  // namespace runner_test
