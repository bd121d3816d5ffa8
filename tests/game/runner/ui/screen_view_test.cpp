// What the player sees of the game's screens, read from the frame's render
// snapshot as the back end gets it: the run scene's camera shows the hero on
// the track ahead; on every screen the texts lie on the screen in a size that
// reads on the portrait screen, and the gauges fill as bars, not as pies.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/render_backend.hpp"
#include "engine/backend/screen.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_submission.hpp"
#include "game/lobby/lobby_ui_manager.hpp"
#include "game/runner/ui/continue_popup.hpp"
#include "game/runner/ui/result.hpp"
#include "game/runner/ui/world_map_ui.hpp"
#include "game/ui/popup/ui_parts.hpp"

#include "tests/game/runner/real_run_fixture.hpp"

namespace runner_test {
namespace {

// The observer copies each submitted snapshot into m_last, so a test can examine a frame after the
// step that drew it has returned. The hero starts out invincible, which keeps a run going for as
// long as a test needs it; a test that wants the hero to die clears m_invincible itself.
class ScreenViewTest : public RealRunTest {
protected:
    void SetUp() override {
        RealRunTest::SetUp();
        m_realPanels = true;
        m_invincible = true;
        // The lambda holds this, so the hook must not outlive the fixture; the returned id is what
        // TearDown needs to remove it.
        m_observer = engine::RenderSubmission::AddObserver([this](const engine::RenderSnapshot& s) { m_last = s; });
    }
    void TearDown() override {
        // The hook goes before the base teardown, so a frame submitted while the world is taken
        // down no longer writes to m_last.
        engine::RenderSubmission::RemoveObserver(m_observer);
        RealRunTest::TearDown();
    }
    // The snapshot of the next frame.
    const engine::RenderSnapshot& Frame() {
        // The result refers to m_last itself, so a further step changes what the caller is
        // holding. Finish with one frame before asking for the next.
        Step();
        return m_last;
    }
    // ASSERT_NE returns from this function alone, so the caller goes on after a failure here.
    void ToRun() {
        BootWith(game::PatternType::Easy, game::ThemaType::BakeryTown);
        StartRunFromLobby();
        ASSERT_NE(RealHero(), nullptr);
        // Well into the play, past the opening's flight.
        const int64_t start = world().FrameCount();
        // Counted from the start of the run, because booting and the lobby may have used frames
        // already. With start at 300 the wait is over at frame 421, the first that is more than
        // 120 later.
        RunUntil([&] { return world().FrameCount() - start > 120; });
    }

    engine::RenderSubmission::HookId m_observer = 0;
    engine::RenderSnapshot m_last;
};

TEST_F(ScreenViewTest, TheRunCameraShowsTheHeroLowOnTheScreenWithTheTrackAheadAboveIt) {
    ToRun();
    ASSERT_TRUE(Playing());
    const engine::RenderSnapshot& frame = Frame();
    // The snapshot's camera list and Camera::Main are checked separately. Only the missing main
    // camera ends the test, since every projection below goes through that pointer.
    EXPECT_FALSE(frame.cameras.empty()) << "no camera draws the run";
    const engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr) << "the run scene has no main camera";
    const float width = static_cast<float>(engine::Screen::Width());
    const float height = static_cast<float>(engine::Screen::Height());

    // In screen points x grows to the right and y upwards from the bottom left corner, in the
    // units of Screen::Width and Height; z is the distance in front of the camera and is negative
    // behind it.
    const engine::Vector3 hero = camera->WorldToScreenPoint(RealHero()->transform().Position());
    EXPECT_GT(hero.z, 0.0f) << "the hero is behind the camera";
    // The hero has to stand in the middle half of the width: on a screen 1080 wide, between 270
    // and 810.
    EXPECT_GT(hero.x, 0.25f * width) << "hero off to the left";
    EXPECT_LT(hero.x, 0.75f * width) << "hero off to the right";
    EXPECT_GT(hero.y, 0.0f) << "hero below the screen";
    EXPECT_LT(hero.y, 0.5f * height) << "hero not in the lower half";

    // The point lies along the hero's own forward and not along a fixed world axis, so the check
    // holds whichever way the track heads.
    const engine::Vector3 ahead =
        camera->WorldToScreenPoint(RealHero()->transform().Position() + RealHero()->transform().Forward() * 40.0f);
    EXPECT_GT(ahead.z, hero.z) << "the track ahead is not farther than the hero";
    EXPECT_GT(ahead.y, hero.y) << "the track ahead is not above the hero on the screen";
    EXPECT_LT(ahead.y, height) << "the track ahead is above the screen";
}

// The lobby's buttons for a named thing say what they are, in the current language.
TEST_F(ScreenViewTest, TheLobbysRunAndLanguageButtonsAreLabelled) {
    BootWith(game::PatternType::Easy, game::ThemaType::BakeryTown);
    const engine::RenderSnapshot& frame = Frame();
    // The match goes by text alone; button only names the missing label in the failure message.
    struct Label {
        const char* button;
        const char* text;
    };
    for (const Label& want : {Label{"run", "Run!"}, Label{"language", "English"}}) {
        bool shown = false;
        for (const engine::CanvasDraw& canvas : frame.canvases) {
            for (const engine::UiDrawItem& item : canvas.items) {
                // The whole string has to match, on whichever canvas it lies. Once found, shown
                // stays true for the remaining items.
                shown = shown || (item.kind == engine::UiDrawKind::Text && item.text == want.text);
            }
        }
        EXPECT_TRUE(shown) << "the " << want.button << " button does not say \"" << want.text << "\"";
    }
}

// The screens a player meets on the way from the lobby into a run and at its end.
enum class Screen { Lobby, WorldMap, Run, ContinueOffer, Result };
struct ScreenCase {
    // Used as the end of the test's name, so it must be unique and made of letters, digits or
    // underscores, as googletest demands.
    const char* name;
    Screen screen;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in testing::Test a second
// time, next to the one the fixture already has.
class EveryScreenTest : public ScreenViewTest, public testing::WithParamInterface<ScreenCase> {
protected:
    // Plays the game to the wanted screen and returns the snapshot of one more frame. Result is
    // reached through the continue offer, and Lobby falls through to the end with nothing opened.
    // A function that returns a value cannot use ASSERT, so a failed step is recorded and the
    // frame is still returned.
    const engine::RenderSnapshot& Reach(Screen screen) {
        if (screen == Screen::Run) {
            ToRun();
            return Frame();
        }
        if (screen == Screen::ContinueOffer || screen == Screen::Result) {
            // The hero runs into the first obstacle it meets.
            m_invincible = false;
            ToRun();
            // If the cast fails, offer is null and the wait never sees its condition met; the
            // expectation after it then reports the failure.
            auto* offer = dynamic_cast<game::Continue*>(Hub()->i_objContinue.Get());
            RunUntil([&] { return offer && offer->IsOpened(); }, 6000);
            EXPECT_TRUE(offer && offer->IsOpened()) << "the hero never died";
            if (screen == Screen::Result) {
                // The offer runs out unanswered.
                auto* result = dynamic_cast<game::Result*>(Hub()->i_objResultUI.Get());
                // Looks at the panel the result component refers to, which counts as shown only
                // while its parents are switched on too. The same condition serves the wait and
                // the check.
                auto shown = [&] {
                    return result && result->i_objResultUI && result->i_objResultUI->ActiveInHierarchy();
                };
                RunUntil(shown, 3000);
                EXPECT_TRUE(shown()) << "no result screen";
            }
            Step(30);  // the opening motion
            return Frame();
        }
        BootWith(game::PatternType::Easy, game::ThemaType::BakeryTown);
        if (screen == Screen::WorldMap) {
            game::LobbyUIManager* lobby = game::LobbyUIManager::Instance.Get();
            game::WorldMap_UI* map = lobby ? lobby->i_worldmap.Get() : nullptr;
            if (map) map->Open();
            EXPECT_NE(map, nullptr) << "no world map";
            Step(30);
        }
        return Frame();
    }
};

TEST_P(EveryScreenTest, TextsLieOnTheScreenInAReadableSizeAndGaugesFillAsBars) {
    const engine::RenderSnapshot& frame = Reach(GetParam().screen);
    const float width = static_cast<float>(engine::Screen::Width());
    const float height = static_cast<float>(engine::Screen::Height());
    // Counts the texts really examined, so a screen that draws none cannot pass just because the
    // loop found nothing to object to.
    int texts = 0;
    for (const engine::CanvasDraw& canvas : frame.canvases) {
        for (const engine::UiDrawItem& item : canvas.items) {
            engine::Rect r = item.rect;
            if (item.clip) {
                // In a scroll view only the part inside its clip shows.
                const float left = std::max(r.x, item.clip->x);
                const float bottom = std::max(r.y, item.clip->y);
                const float right = std::min(r.x + r.width, item.clip->x + item.clip->width);
                const float top = std::min(r.y + r.height, item.clip->y + item.clip->height);
                // Nothing of the item shows, so it is neither judged nor counted.
                if (right <= left || top <= bottom) continue;
                // A text from y 100 to 140 in a clip that begins at 120 is judged as 120 to 140,
                // 20 high.
                r = engine::Rect{left, bottom, right - left, top - bottom};
            }
            if (item.kind == engine::UiDrawKind::Text) {
                if (item.text.empty()) continue;
                ++texts;
                EXPECT_GE(item.fontSize, game::ui_parts::kMinLabelFontSize)
                    << "\"" << item.text << "\" is too small to read";
                EXPECT_GE(r.x, 0.0f) << "\"" << item.text << "\" runs off the left";
                EXPECT_GE(r.y, 0.0f) << "\"" << item.text << "\" runs off the bottom";
                EXPECT_LE(r.x + r.width, width) << "\"" << item.text << "\" runs off the right";
                EXPECT_LE(r.y + r.height, height) << "\"" << item.text << "\" runs off the top";
            }
            // Only a partly filled image shows its fill method; at 1.0 it is drawn whole whichever
            // is set.
            if (item.kind != engine::UiDrawKind::Text && item.fill < 1.0f) {
                EXPECT_TRUE(item.fillMethod == engine::UiFillMethod::Horizontal ||
                            item.fillMethod == engine::UiFillMethod::Vertical)
                    << "a gauge at (" << r.x << ", " << r.y << ") of " << r.width << "x" << r.height
                    << " fills as a pie";
            }
        }
    }
    EXPECT_GT(texts, 0) << "nothing written on the screen";
}

// A new Screen value needs a case here and a way to it in Reach. The lambda makes the tests end in
// /Lobby or /Result; without it they would be numbered from 0.
INSTANTIATE_TEST_SUITE_P(Screens, EveryScreenTest,
                         testing::Values(ScreenCase{"Lobby", Screen::Lobby}, ScreenCase{"WorldMap", Screen::WorldMap},
                                         ScreenCase{"Run", Screen::Run},
                                         ScreenCase{"ContinueOffer", Screen::ContinueOffer},
                                         ScreenCase{"Result", Screen::Result}),
                         [](const testing::TestParamInfo<ScreenCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace runner_test
