/*
 * Opens the lobby over a fixed theme table and follows the player from the run button through the
 * world map into the game scene. Taps go through screen positions and the input, so they also
 * depend on what lies on top at that point. The tests read the results from the map's items, the
 * shared selection, the lobby instance and the active scene. Starting a run ends the lobby, so
 * what is needed afterwards is taken beforehand.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/event_system.hpp"
#include "game/core/loading_indicator_host.hpp"
#include "game/core/shared_data.hpp"
#include "game/data/thema_data_manager.hpp"
#include "game/lobby/lobby_scene.hpp"
#include "game/lobby/lobby_ui_manager.hpp"
#include "game/runner/ui/world_map_ui.hpp"
#include "tests/game/lobby/lobby_fixture.hpp"

namespace lobby_test {
namespace {

using game::LobbyUIManager;
using game::ThemaType;

constexpr const char* kRunButton = "Canvas_Lobby/i_UILobby/Button_Run";
constexpr const char* kMap = "Canvas_Lobby/WorldMap";

class WorldMapLobbyTest : public LobbyTest {
protected:
    // The table is in place before any test opens the lobby. Its row order is the card order the
    // first test expects, and its LevelLimit column decides the locked card in the last one:
    // HumBakery needs 2, while Bakeshop and BakeryTown need 1.
    void SetUp() override {
        LobbyTest::SetUp();
        game::ThemaDataManager::Instance().SetData(
            "ThemaID,ThemaType,BackgroundName,LevelLimit\n"
            "2,Bakeshop,Track_A,1\n"
            "3,BakeryTown,Track_A,1\n"
            "4,HumBakery,Track_A,2\n"
            "5,Bathroom,Track_A,3\n"
            "6,Harlem,Track_A,4\n"
            "7,Castle,Track_A,5\n"
            "8,Beach,Track_A,1\n");
    }

    // Taps the object at `path` as a session script does: at its centre on
    // the screen, through the input; three frames run.
    ::testing::AssertionResult TapAt(const std::string& path) {
        // An object that is missing, inactive in its hierarchy or without a screen position fails
        // here, with the path in the message. Success only means that the tap was sent and the
        // frames ran; if something covers the object, the tap can land there instead, so callers
        // check the effect themselves.
        engine::GameObject* go = engine::FindUiObject(path);
        if (!go || !go->ActiveInHierarchy()) return ::testing::AssertionFailure() << "no active object at " << path;
        const std::optional<engine::Vector2> at = engine::UiScreenCenter(*go);
        if (!at) return ::testing::AssertionFailure() << path << " has no place on the screen";
        m_input->Tap(world().FrameCount() + 1, *at);
        Step(3);
        return ::testing::AssertionSuccess();
    }

    // Dereferences the lobby's map, so OpenLobby must come first.
    game::WorldMap_UI& Map() { return *Lobby().i_worldmap; }
};

TEST_F(WorldMapLobbyTest, TheLobbyHoldsTheWorldMapClosedWithACardPerTheme) {
    OpenLobby();
    ASSERT_TRUE(Lobby().i_worldmap);
    EXPECT_FALSE(Map().gameObject().ActiveSelf());
    std::vector<ThemaType> themes;
    for (const auto& card : Map().i_themeItems) themes.push_back(card->Theme());
    EXPECT_EQ(themes,
              (std::vector<ThemaType>{ThemaType::Bakeshop, ThemaType::BakeryTown, ThemaType::HumBakery,
                                      ThemaType::Bathroom, ThemaType::Harlem, ThemaType::Castle, ThemaType::Beach}));
    std::vector<game::PatternType> difficulties;
    for (const auto& button : Map().i_patternItems) difficulties.push_back(button->PatternType());
    EXPECT_EQ(difficulties,
              (std::vector<game::PatternType>(game::kWorldMapDifficulties.begin(), game::kWorldMapDifficulties.end())));
}

// The road a script walks: the run button, a difficulty, a play button.
TEST_F(WorldMapLobbyTest, TheRunButtonOpensTheMapAndAPlayButtonLeavesForTheRun) {
    // Declared before the subscription that captures it by reference, so it outlives the callback.
    std::vector<std::string> events;
    engine::Subscription hide = LobbyUIManager::Event_OnLobbyMainHide->Subscribe([&] { events.push_back("hide"); });
    OpenLobby();
    // Cleared so that the BakeryTown found later can only come from the play button.
    Shared().currentThemeType = ThemaType::None;

    ASSERT_TRUE(TapAt(kRunButton));
    EXPECT_TRUE(Map().gameObject().ActiveInHierarchy());
    EXPECT_FLOAT_EQ(Map().i_scrollRect->VerticalNormalizedPosition(), 0.0f);

    ASSERT_TRUE(TapAt(std::string(kMap) + "/Pattern_Easy"));
    EXPECT_EQ(Shared().currentPatternType, game::PatternType::Easy);
    EXPECT_TRUE(Map().i_effectNormal->ActiveSelf());

    // The static Instance is empty once the run starts, so this handle is taken first to reach the
    // old lobby's canvas afterwards.
    const engine::Ref<LobbyUIManager> lobby = LobbyUIManager::Instance;
    ASSERT_TRUE(TapAt(std::string(kMap) + "/Scroll/Content/Theme_BakeryTown/Button_Play"));
    EXPECT_EQ(Shared().currentThemeType, ThemaType::BakeryTown);
    // The play button sets the theme and leaves the difficulty chosen two taps earlier as it was.
    EXPECT_EQ(Shared().currentPatternType, game::PatternType::Easy);
    EXPECT_EQ(events, std::vector<std::string>{"hide"});
    EXPECT_FALSE(LobbyUIManager::Instance);
    EXPECT_FALSE(lobby->i_cvsBarber->ActiveSelf());  // the map goes with the lobby canvas
    EXPECT_EQ(game::LoadingIndicatorHost::IndicatorCalls().back(),
              (game::LoadingIndicatorHost::IndicatorCall{true, false}));
    // The lobby instance is already gone here, but the scene is checked only after three more
    // frames.
    Step(3);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "InGame");
}

TEST_F(WorldMapLobbyTest, TheOpenMapTakesTheTapsMeantForTheMenuUnderIt) {
    OpenLobby();
    engine::GameObject* run = engine::FindUiObject(kRunButton);
    ASSERT_NE(run, nullptr);
    // The point is worked out while the map is closed and used again once it is open, so both
    // raycasts test the same spot.
    const std::optional<engine::Vector2> at = engine::UiScreenCenter(*run);
    ASSERT_TRUE(at.has_value());
    // Shows that the button is reachable before the map opens; without this, the later miss would
    // prove nothing about the map.
    EXPECT_EQ(engine::EventSystem::Raycast(*at), run);

    ASSERT_TRUE(TapAt(kRunButton));
    engine::GameObject* hit = engine::EventSystem::Raycast(*at);
    ASSERT_NE(hit, nullptr);
    // Any descendant of the map may take the hit, so the test does not depend on which part lies
    // over the button.
    EXPECT_TRUE(hit->transform().IsChildOf(Map().transform())) << hit->Name();
}

// A locked card cannot start a run; a start after the lobby has gone says so
// and loads nothing more.
TEST_F(WorldMapLobbyTest, OnlyAnOpenCardOfALiveLobbyStartsARun) {
    OpenLobby();
    ASSERT_TRUE(TapAt(kRunButton));
    game::WorldMap_UI& map = Map();  // the lobby's instance goes with the start
    EXPECT_FALSE(map.i_themeItems[2]->i_btnPlay->gameObject().ActiveSelf());  // HumBakery, level 2

    game::ThemeItem_UI& bakeshop = *map.i_themeItems[0];
    // StartGame is called directly because the second start happens with no lobby left to tap in.
    // No frame runs between the two calls, so the references to the map and card are used before
    // the world steps on.
    map.StartGame(engine::Ref<game::ThemeItem_UI>(&bakeshop));
    ASSERT_FALSE(LobbyUIManager::Instance);
    map.StartGame(engine::Ref<game::ThemeItem_UI>(&bakeshop));
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "no lobby open; the run does not start"));
    // The first start still completes: the refused second one does not stop the change to InGame.
    Step(3);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "InGame");
}

}  // namespace
}  // namespace lobby_test
