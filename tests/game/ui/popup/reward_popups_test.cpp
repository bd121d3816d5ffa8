/*
 * Opens the reward popups in a test world and checks their texts, their single entry on the
 * back-key stack, their timers and their close callbacks. The base fixture builds an unanimated
 * popup layer and scripted input, and time passes only as the tests step frames. Hero popups are
 * watched through the resource cache's events, which must show one end for each start of model
 * use. The last group raises the inventory events for gained costumes and wings and follows the
 * showcase through replacement, destruction and scene change, including who ends up with the
 * borrowed wing model.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/event_system.hpp"
#include "game/core/resource_manager.hpp"
#include "game/data/costume_name_manager.hpp"
#include "game/data/localization/localization_manager.hpp"
#include "game/profile/character_inventory.hpp"
#include "game/profile/vehicle_inventory.hpp"
#include "game/ui/popup/popup_factory.hpp"
#include "game/ui/popup/reward_popup_factory.hpp"
#include "tests/game/ui/popup/ui_test_helpers.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::GameObject;
using game::ADRewardPopup;
using game::CurtainCall;
using game::ITEM_PREDEFINED_ID;

// 64 frames a second.
constexpr int kSecond = 64;

class RewardPopupTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        m_input = &engine::ScriptedInput::Install();
        ui_test::LoadEnglishUI(kPhrases);
        // Without animations a close is finished when the call returns, so the tests can check the
        // active state and the stack count at once, with no frames stepped in between.
        m_layer = game::BuildPopupLayer({.animated = false});
        m_canvas = &m_layer.uiManager->i_cvsPopup->transform();
    }

    game::BackButtonHandler& Handler() { return *m_layer.handler; }
    engine::Transform& Canvas() { return *m_canvas; }

    void PressBack() { ui_test::PressBack(world(), *m_input); }
    void Tap() {
        // Input is scripted for frames still to come: at frame 100 the press is set for 101 and
        // the release for 102, and Step(2) plays both.
        const int64_t frame = world().FrameCount() + 1;
        m_input->MouseButton(frame, 0, true, {10, 10});
        m_input->MouseButton(frame + 1, 0, false, {10, 10});
        Step(2);
    }

    // A wing model the cache lends out for `wingId`.
    GameObject* CacheWing(int32_t wingId) {
        // The model starts inactive and is filed under its id as text, so wing 4 has the key "4".
        // The map keeps earlier entries, so a second call hands the cache both wings.
        GameObject* model = GameObject::Create("wing_" + std::to_string(wingId), nullptr, false);
        m_wings.Set(std::to_string(wingId), engine::Ref<GameObject>(model));
        game::ResourceManager::Instance().OnResourcePreloaderComplete(nullptr, nullptr, nullptr, nullptr, &m_wings,
                                                                      nullptr, nullptr);
        return model;
    }

    // BUTTON_CONFIRM and EXIT_OK have different texts on purpose of comparison: a popup showing
    // "OK" or "Great" reveals which of the two phrases it read.
    static constexpr std::pair<const char*, const char*> kPhrases[] = {
        {"BUTTON_CONFIRM", "OK"},
        {"EXIT_CANCEL", "Cancel"},
        {"EXIT_OK", "Great"},
        {"ADS_REWARD_TEXT", "You got {0}!"},
        {"ADS_REWARD_COIN_TEXT", "{0} coins!"},
        {"ADS_REWARD_MATERIAL_TEXT", "{0} materials!"},
        {"YOUTUBE_REWARD", "{0} peanuts for watching"},
        {"SUMMER_EVENT_TICKET_REWARD", "Tickets {0} refilled"},
        {"AWARDS_TITLE", "Award"},
        {"AWARDS_BRONZE", "Bronze"},
        {"AWARDS_SILVER", "Silver"},
        {"AWARDS_GOLD", "Gold"},
        {"CURTAINCALL_UNLOCK_COSTUME", "New costume!"},
    };

    engine::ScriptedInput* m_input = nullptr;
    game::PopupLayer m_layer;
    // Borrowed from the popup layer and used as the parent of each popup built here; it is not
    // owned by the fixture.
    engine::Transform* m_canvas = nullptr;
    game::ResourceManager::ModelMap m_wings;
};

// --- ADRewardPopup -----------------------------------------------------------

TEST_F(RewardPopupTest, EveryVariantFillsItsLinesAndSitsOnTheStack) {
    game::RewardPopupParts parts;
    engine::Ref<ADRewardPopup> popup = game::BuildADRewardPopup(Canvas(), &parts);
    EXPECT_FALSE(popup->gameObject().ActiveSelf());
    EXPECT_EQ(game::PopupManager::Instance->i_objADRewardPopup.Get(), &popup->gameObject());

    // Each row wraps one way of opening the popup, so the same checks run on all of them. The
    // expected description is compared with i_txtAwardName, which carries the formatted line.
    struct Case {
        const char* name;
        std::function<void(ADRewardPopup&)> open;
        std::string description;
    };
    const Case cases[] = {
        {"Open", [](ADRewardPopup& p) { p.Open(ITEM_PREDEFINED_ID::COIN, 3, "ADS_REWARD_COIN_TEXT", {}, false); },
         "3 coins!"},
        {"OpenMaterial", [](ADRewardPopup& p) { p.OpenMaterial("hair_5", 3, {}, false); }, "3 materials!"},
        {"Open_YTB", [](ADRewardPopup& p) { p.Open_YTB(ITEM_PREDEFINED_ID::PEANUT, 3, {}, false); },
         "3 peanuts for watching"},
        // Not formatted: the placeholder stays.
        {"Open_Summer", [](ADRewardPopup& p) { p.Open_Summer(3, {}, false); }, "Tickets {0} refilled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open(*popup);
        EXPECT_TRUE(popup->gameObject().ActiveSelf());
        EXPECT_EQ(Handler().Count(), 1u);
        EXPECT_EQ(popup->i_txtAwardName->text, c.description);
        EXPECT_EQ(popup->i_txtRewardCount->text, "x 3");
        EXPECT_EQ(popup->i_txtOK->text, "OK");
        // The scene's buttons: the tap area and the confirm button by turns.
        (&c == &cases[0] || &c == &cases[2] ? parts.tap : parts.confirm)->Press(engine::PointerEventData{});
        EXPECT_FALSE(popup->gameObject().ActiveSelf());
        EXPECT_EQ(Handler().Count(), 0u);
    }
    // The summer variant shows the ticket sprite; a missing material sprite
    // leaves the icon empty.
    popup->Open_Summer(1, {}, false);
    EXPECT_EQ(popup->i_imgRewardIcon->sprite, popup->i_sprTicket);
    popup->Close();
    popup->OpenMaterial("hair_5", 1, {}, false);
    EXPECT_EQ(popup->i_imgRewardIcon->sprite, "");
}

TEST_F(RewardPopupTest, SelfCloseAfterFiveScaledSecondsCallsBackOnce) {
    engine::Ref<ADRewardPopup> popup = game::BuildADRewardPopup(Canvas());
    int calls = 0;
    // Both openings below use this one callback, so the counter is reset between them.
    auto onClose = ADRewardPopup::ONCLOSE::Free([&calls] { ++calls; });

    popup->Open(ITEM_PREDEFINED_ID::COIN, 1, "ADS_REWARD_TEXT", onClose, false);
    Step(10 * kSecond);
    EXPECT_TRUE(popup->IsOpened()) << "without the timer it waits for a tap";
    PressBack();
    EXPECT_FALSE(popup->IsOpened());
    EXPECT_EQ(calls, 1);

    calls = 0;
    popup->Open(ITEM_PREDEFINED_ID::COIN, 1, "ADS_REWARD_TEXT", onClose, true);
    // Time stops right after the opening, so the ten seconds of frames that follow use up none of
    // the five-second timer.
    world().SetTimeScale(0.0f);
    Step(10 * kSecond);
    EXPECT_TRUE(popup->IsOpened()) << "paused game time holds the timer";
    world().SetTimeScale(1.0f);
    // 5 * 64 - 2 is 318 frames, at which the popup must still be open. Three more make 321, so the
    // close has to fall on frame 319, 320 or 321.
    Step(5 * kSecond - 2);
    EXPECT_TRUE(popup->IsOpened());
    Step(3);
    EXPECT_FALSE(popup->IsOpened());
    EXPECT_EQ(Handler().Count(), 0u);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(popup->HasCloseCallback());
    // Twice the length of the timer, to show that neither a leftover timer nor a kept callback
    // fires again.
    Step(10 * kSecond);
    EXPECT_EQ(calls, 1);
}

TEST_F(RewardPopupTest, AnEarlyTapEndsTheTimerSoAReopeningGetsAFreshFiveSeconds) {
    engine::Ref<ADRewardPopup> popup = game::BuildADRewardPopup(Canvas());
    // Counted from here, the tap comes at 2 s and the second opening at 3 s. The check at 6 s lies
    // past the first timer's end at 5 s, and the popup must be closed two frames after 8 s.
    popup->Open(ITEM_PREDEFINED_ID::COIN, 1, "ADS_REWARD_TEXT", {}, true);
    Step(2 * kSecond);
    popup->OnClick_Tap();
    Step(kSecond);
    popup->Open(ITEM_PREDEFINED_ID::COIN, 2, "ADS_REWARD_TEXT", {}, true);
    Step(3 * kSecond);  // the first timer would have ended here
    EXPECT_TRUE(popup->IsOpened());
    Step(2 * kSecond + 2);
    EXPECT_FALSE(popup->IsOpened());
}

TEST_F(RewardPopupTest, ANoticeOpenedWhileOpenKeepsOneEntryAndOnlyTheNewTimer) {
    engine::Ref<ADRewardPopup> popup = game::BuildADRewardPopup(Canvas());
    // The first timer would end at 5 s. The second opening at 3 s replaces it, so the popup is
    // still open at 6 s and closed just after 8 s.
    popup->Open(ITEM_PREDEFINED_ID::COIN, 1, "ADS_REWARD_TEXT", {}, true);
    Step(3 * kSecond);
    popup->Open(ITEM_PREDEFINED_ID::COIN, 2, "ADS_REWARD_TEXT", {}, true);
    EXPECT_EQ(Handler().Count(), 1u);
    Step(3 * kSecond);
    EXPECT_TRUE(popup->IsOpened()) << "the first timer is gone";
    Step(2 * kSecond + 2);
    EXPECT_FALSE(popup->IsOpened());
    EXPECT_EQ(Handler().Count(), 0u);
}

// --- AwardReward -------------------------------------------------------------

TEST_F(RewardPopupTest, AwardTypeLabelsAndAlwaysSelfCloses) {
    engine::Ref<game::AwardReward> popup = game::BuildAwardReward(Canvas());
    // The order of the rows matters: type 3 expects "Gold" only because type 2 was opened just
    // before it on the same popup.
    const std::pair<int, const char*> types[] = {{0, "Bronze"}, {1, "Silver"}, {2, "Gold"}, {3, "Gold"}};
    for (const auto& [type, label] : types) {
        SCOPED_TRACE(type);
        popup->Open("Runner", type, game::ToInt(ITEM_PREDEFINED_ID::COIN), 50, {});
        EXPECT_EQ(popup->i_txtAwardTitle->text, "Award");
        EXPECT_EQ(popup->i_txtAwardName->text, "Runner");
        // Type 3 has no tier: the label keeps the text of the last opening.
        EXPECT_EQ(popup->i_txtAwardType->text, label);
        EXPECT_EQ(popup->i_txtRewardCount->text, "x 50");
        EXPECT_EQ(popup->i_txtOK->text, "Great");
        // Open() takes no self-close flag here, unlike the notice above, so the timer is expected
        // on every opening.
        Step(5 * kSecond + 2);
        EXPECT_FALSE(popup->IsOpened());
    }
}

// --- Highscore ---------------------------------------------------------------

TEST_F(RewardPopupTest, HighscoreIgnoresTapsForTheFirstSecond) {
    engine::Ref<game::Highscore> popup = game::BuildHighscore(Canvas());
    int starts = 0, ends = 0, calls = 0;
    game::ResourceManager& cache = game::ResourceManager::Instance();
    engine::Subscription s1 = cache.OnUIStartUsingCharacterModels.Subscribe([&starts] { ++starts; });
    engine::Subscription s2 = cache.OnUIEndUsingCharacterModels.Subscribe([&ends] { ++ends; });

    popup->Open(1234567, game::RewardPopupBase::ONCLOSE::Free([&calls] { ++calls; }));
    EXPECT_EQ(popup->i_txtScore->text, "1234567");
    EXPECT_FALSE(popup->i_objTapToContinue->ActiveSelf());
    // The cache lends no UI hero model: the popup opens without one.
    EXPECT_EQ(popup->CharacterModel(), nullptr);
    // Half a second is 32 frames, inside the lock, so both the tap and the back key must be
    // refused. The 64 frames stepped after that bring the total beyond one second, when the hint
    // is visible and a tap closes.
    Step(kSecond / 2);
    popup->OnClick_Tap();
    PressBack();
    EXPECT_TRUE(popup->IsOpened());
    EXPECT_EQ(calls, 0);

    Step(kSecond);
    EXPECT_TRUE(popup->i_objTapToContinue->ActiveSelf());
    popup->OnClick_Tap();
    EXPECT_FALSE(popup->IsOpened());
    EXPECT_EQ(Handler().Count(), 0u);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
}

TEST_F(RewardPopupTest, RankingRewardShowsPlainNumbersAndClosesAtOnce) {
    engine::Ref<game::RankingRewardAni> popup = game::BuildRankingRewardAni(Canvas());
    popup->Open(7, game::ToInt(ITEM_PREDEFINED_ID::COIN), 300, {});
    EXPECT_EQ(popup->i_txtRank->text, "7");
    EXPECT_EQ(popup->i_txtRewardCount->text, "300");
    // No frames pass between the opening and the back key, so this popup must have no lock like
    // the one Highscore has.
    PressBack();
    EXPECT_FALSE(popup->IsOpened());
    EXPECT_EQ(Handler().Count(), 0u);
}

// --- borrowed hero model -----------------------------------------------------

// What the cache hears from a hero popup: the use of UI models and the
// hand-outs asked for.
struct CacheLog {
    // The popup pointer is only compared with the requester, never followed. The callbacks capture
    // this, so the log must stay where it was built and must not be copied or moved while
    // subscribed.
    explicit CacheLog(const engine::Object* popup) {
        game::ResourceManager& cache = game::ResourceManager::Instance();
        subscriptions += cache.OnUIStartUsingCharacterModels.Subscribe([this] { ++starts; });
        subscriptions += cache.OnUIEndUsingCharacterModels.Subscribe([this] { ++ends; });
        subscriptions +=
            cache.OnCharacterModelAcquired.Subscribe([this, popup](const engine::Object* requester, GameObject*) {
                if (requester == popup) ++acquires;
            });
    }
    int starts = 0, ends = 0, acquires = 0;
    // Declared last so that it is destroyed first, before the counters that its callbacks write
    // to.
    engine::Subscriptions subscriptions;
};

// The popups share a base but their Open() calls take different arguments, so each row hides its
// own behind one signature. A row's open casts to the concrete type and is valid only for a popup
// from the same row's build.
struct HeroPopupCase {
    const char* name;
    std::function<engine::Ref<game::JuxPopupBase>(engine::Transform&)> build;
    std::function<void(game::JuxPopupBase&)> open;
};

const HeroPopupCase kHeroPopups[] = {
    {"Highscore",
     [](engine::Transform& canvas) { return engine::Ref<game::JuxPopupBase>(game::BuildHighscore(canvas).Get()); },
     [](game::JuxPopupBase& p) { static_cast<game::Highscore&>(p).Open(500, {}); }},
    {"RankingRewardAni",
     [](engine::Transform& canvas) {
         return engine::Ref<game::JuxPopupBase>(game::BuildRankingRewardAni(canvas).Get());
     },
     [](game::JuxPopupBase& p) {
         static_cast<game::RankingRewardAni&>(p).Open(3, game::ToInt(ITEM_PREDEFINED_ID::COIN), 10, {});
     }},
};

TEST_F(RewardPopupTest, AHeroPopupOpenedTwiceUsesTheModelsOnceAndASecondCloseEndsNothing) {
    for (const HeroPopupCase& c : kHeroPopups) {
        SCOPED_TRACE(c.name);
        engine::Ref<game::JuxPopupBase> popup = c.build(Canvas());
        CacheLog log(popup.Get());

        // Each opening asks the cache for a model again, giving two acquires, but the popup counts
        // as one continuous user, so there is one start and still no end.
        c.open(*popup);
        c.open(*popup);
        EXPECT_EQ(Handler().Count(), 1u);
        EXPECT_EQ(log.acquires, 2);
        EXPECT_EQ(log.starts, 1);
        EXPECT_EQ(log.ends, 0);

        popup->Close();
        EXPECT_EQ(log.ends, 1);
        popup->Close();  // already closed
        EXPECT_EQ(log.starts, 1);
        EXPECT_EQ(log.ends, 1);

        // The next opening is a use of its own.
        c.open(*popup);
        popup->Close();
        EXPECT_EQ(log.starts, 2);
        EXPECT_EQ(log.ends, 2);
        EXPECT_EQ(Handler().Count(), 0u);
    }
}

TEST_F(RewardPopupTest, AHeroPopupDestroyedWhileOpenEndsItsUse) {
    for (const HeroPopupCase& c : kHeroPopups) {
        SCOPED_TRACE(c.name);
        engine::Ref<game::JuxPopupBase> open = c.build(Canvas());
        engine::Ref<game::JuxPopupBase> closed = c.build(Canvas());
        // This test reads only starts and ends, which are counted for every popup, so no requester
        // is needed.
        CacheLog log(nullptr);
        c.open(*open);
        c.open(*closed);
        // Two starts and one end leave one use open. Destroying the open popup must supply the
        // second end, while destroying the closed one must add none, which gives 2 and not 3.
        closed->Close();
        EXPECT_EQ(log.starts, 2);
        EXPECT_EQ(log.ends, 1);

        // Destroyed at once and not at a later step, so the count can be read straight after.
        engine::DestroyImmediate(&open->gameObject());
        engine::DestroyImmediate(&closed->gameObject());
        EXPECT_EQ(log.ends, 2);
    }
}

// --- CurtainCall -------------------------------------------------------------

class CurtainCallTest : public RewardPopupTest {
protected:
    void SetUp() override {
        RewardPopupTest::SetUp();
        // The rows are keyed by character and costume joined with an underscore, so gaining
        // costume 2 for character 1 looks up "1_2" and shows "Apron".
        game::CostumeNameManager::Instance().SetData("CostumeID,English\n1_2,Apron\n1_3,Cape\n");
        m_popup = game::BuildCurtainCall(Canvas());
        // Building the popup does not connect it to the inventory events. Without this call the
        // gains raised by the helpers below would not reach it.
        m_popup->RegisterEvent();
    }
    // Raises the inventory event directly, so the showcase reacts as it would to a real gain
    // although no inventory is changed.
    void GainCostume(int character, int costume, bool reAdd = false) {
        game::CharacterInventory::Event_OnObtainCostume->Raise(character, costume, reAdd);
    }
    void GainWing(int wing, bool reAdd = false) { game::VehicleInventory::Event_OnObtainWing->Raise(wing, reAdd); }
    bool Shown() const { return m_popup->gameObject().ActiveSelf(); }

    engine::Ref<CurtainCall> m_popup;
};

TEST_F(CurtainCallTest, ShowsANewCostumeAndHoldsTapsForTheFirstSecond) {
    EXPECT_FALSE(Shown());
    GainCostume(1, 2, /*reAdd=*/true);
    EXPECT_FALSE(Shown()) << "a re-add never opens the showcase";
    EXPECT_EQ(Handler().Count(), 0u);

    GainCostume(1, 2);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Handler().Count(), 1u);
    EXPECT_TRUE(m_popup->i_txtUnlock->gameObject().ActiveSelf());
    EXPECT_EQ(m_popup->i_txtUnlock->text, "New costume!");
    EXPECT_EQ(m_popup->i_txtName->text, "Apron");

    // Both ways of closing are tried inside the first second. They must neither close the showcase
    // nor lift the lock early, and the full second stepped afterwards then ends it.
    Tap();
    PressBack();
    EXPECT_TRUE(Shown());
    EXPECT_FALSE(m_popup->IsTouchActive());
    Step(kSecond);
    EXPECT_TRUE(m_popup->IsTouchActive()) << "an early tap does not use up the lock";
    Tap();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Handler().Count(), 0u);
}

TEST_F(CurtainCallTest, TwoCostumeGainsWhileOpenLeaveOneStackEntry) {
    // With the first gain at frame 0, its lock would end at 64. The second gain at 32 moves the
    // end to 96, so touch is still off at frame 66 and the back key works after frame 98.
    GainCostume(1, 2);
    Step(kSecond / 2);
    GainCostume(1, 3);
    EXPECT_EQ(Handler().Count(), 1u);
    EXPECT_EQ(m_popup->i_txtName->text, "Cape");
    // The second gain starts its own lock.
    Step(kSecond / 2 + 2);
    EXPECT_FALSE(m_popup->IsTouchActive());
    Step(kSecond / 2);
    PressBack();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Handler().Count(), 0u);
    PressBack();  // nothing left for the back key
    EXPECT_EQ(Handler().Count(), 0u);
}

// The cache lends no UI costume models, so wings show the model hand-back.
TEST_F(CurtainCallTest, AGainWhileOpenReplacesTheItemAndReturnsTheFirstModel) {
    GameObject* first = CacheWing(4);
    CacheWing(5);
    // Holds the returned models in order, so the checks can tell which wing came back and not just
    // how many.
    std::vector<const GameObject*> released;
    engine::Subscription s = game::ResourceManager::Instance().OnVehicleModelReleased.Subscribe(
        [&released](const engine::Object*, GameObject* model) { released.push_back(model); });

    GainWing(4);
    ASSERT_EQ(m_popup->WingModel(), first);
    EXPECT_TRUE(first->transform().IsChildOf(m_popup->i_objWing->transform()));
    EXPECT_FALSE(m_popup->i_txtUnlock->gameObject().ActiveSelf());

    GainWing(5);
    EXPECT_EQ(Handler().Count(), 1u);
    // A model that is handed back must also be hidden and taken out of the popup's hierarchy, or
    // the old wing would still stand beside the new one.
    EXPECT_EQ(released, (std::vector<const GameObject*>{first}));
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_FALSE(first->transform().IsChildOf(m_popup->gameObject().transform()));
    EXPECT_EQ(m_popup->WingModel()->Name(), "wing_5");

    // A costume replaces the wing as well: wing 5 goes back as the second release and the popup
    // holds no wing afterwards.
    GainCostume(1, 3);
    EXPECT_EQ(Handler().Count(), 1u);
    EXPECT_EQ(released.size(), 2u);
    EXPECT_EQ(m_popup->WingModel(), nullptr);
    EXPECT_EQ(m_popup->i_txtName->text, "Cape");

    // The lock counts from the last gain, the costume, so a full second has to pass before the
    // back key can close.
    Step(kSecond);
    PressBack();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Handler().Count(), 0u);
}

TEST_F(CurtainCallTest, AShowcaseDestroyedWhileOpenGivesBackTheModelItStillHolds) {
    // The scene may put the wing stand outside the popup, on a stage of its own.
    GameObject* stage = GameObject::Create("WingStage");
    m_popup->i_objWing = engine::Ref<GameObject>(stage);
    // The reference turns false if the model is destroyed, which lets the test check that the wing
    // outlives the popup.
    engine::Ref<GameObject> wing(CacheWing(4));
    int released = 0;
    engine::Subscription s = game::ResourceManager::Instance().OnVehicleModelReleased.Subscribe(
        [&released](const engine::Object*, GameObject*) { ++released; });

    GainWing(4);
    ASSERT_TRUE(wing->transform().IsChildOf(stage->transform()));
    // The stage is not a child of the popup and survives it, so a wing left there would stay
    // visible with no owner. The popup has to hand it back while it is being destroyed.
    engine::DestroyImmediate(&m_popup->gameObject());
    Step();
    ASSERT_TRUE(wing);
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(wing->ActiveSelf());
    EXPECT_FALSE(wing->transform().IsChildOf(stage->transform()));
    // Asking for the wing again shows that it really returned: the cache lends the very same
    // object.
    EXPECT_EQ(game::ResourceManager::Instance().AcquireUIVehicleModel(nullptr, 4, 0), wing.Get());
}

TEST_F(CurtainCallTest, AModelThatGoesWithTheShowcaseIsNotParkedInTheCache) {
    engine::Ref<GameObject> wing(CacheWing(4));
    int released = 0;
    engine::Subscription s = game::ResourceManager::Instance().OnVehicleModelReleased.Subscribe(
        [&released](const engine::Object*, GameObject*) { ++released; });
    GainWing(4);
    // The stand is inside the popup this time, so the wing is destroyed along with it. Handing it
    // back would leave the cache with a dead model, hence no release and a false reference below.
    ASSERT_TRUE(wing->transform().IsChildOf(m_popup->gameObject().transform()));

    engine::DestroyImmediate(&m_popup->gameObject());
    Step();
    EXPECT_EQ(released, 0);
    EXPECT_FALSE(wing);
    const std::vector<engine::LogLine> lines = LogLines();
    const auto said = [](const engine::LogLine& line) {
        return line.text.find("destroyed with the popup") != std::string::npos;
    };
    // Exactly one log line must report the lost model, neither silence nor a repeat.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), said), 1);
}

TEST_F(CurtainCallTest, AWingWithoutAVehicleRowOpensWithAnEmptyName) {
    // The old text makes the check meaningful: an empty name afterwards must have been written by
    // the opening. Wing 9 was never put in the cache either, so there is no model.
    m_popup->i_txtName->text = "stale";
    GainWing(9);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(m_popup->i_txtName->text, "");
    EXPECT_EQ(m_popup->WingModel(), nullptr);
}

TEST_F(CurtainCallTest, AGainAfterTheLobbyIsGoneReachesNoShowcase) {
    // The new scene builds nothing. Loading it and stepping two frames removes the popup, which is
    // why the reference reads null below.
    engine::SceneManager::Register("InGame", [] {});
    engine::SceneManager::LoadScene("InGame");
    Step(2);
    ASSERT_EQ(m_popup.Get(), nullptr);
    EXPECT_EQ(game::CharacterInventory::Event_OnObtainCostume->Count(), 0u);
    EXPECT_EQ(game::VehicleInventory::Event_OnObtainWing->Count(), 0u);
    // With both handler counts at zero these gains have nothing to call. A handler left behind
    // would run on a destroyed popup.
    GainCostume(1, 2);
    GainWing(4);
}

TEST_F(CurtainCallTest, WithoutRegistrationGainsAreNotShown) {
    engine::Ref<CurtainCall> other = game::BuildCurtainCall(Canvas());
    EXPECT_FALSE(other->IsRegistered());
    GainCostume(1, 2);
    EXPECT_FALSE(other->gameObject().ActiveSelf());
    // The showcase registered in the set-up did open, so the event was raised and the other one
    // stayed hidden only for want of registration.
    EXPECT_TRUE(Shown());
}

}  // namespace
