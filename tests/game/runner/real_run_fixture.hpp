#pragma once
// A whole run as the game plays it: booted on the shipped content, started
// from the real lobby into the real run scene with the pattern builder, the
// boss, the opening and the real hero, at a fixed 1/60 s frame with the
// world's seeded generator. A test may swap in tables of its own before the
// run scene is built (a pattern table, pattern items, a tuning row with
// other numbers), make the hero invincible (frontal hits do nothing) and
// keep the scene's own panels or the recording ones of RunTest.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/world.hpp"
#include "game/core/shared_data.hpp"
#include "game/data/jux_in_game_config.hpp"
#include "game/data/pattern_item_data_manager.hpp"
#include "game/data/platform_data_loader.hpp"
#include "game/runner/boss_controller.hpp"
#include "game/runner/dynamic_platform.hpp"
#include "game/runner/jux_runner_controller.hpp"
#include "game/runner/opening_controller.hpp"
#include "game/runner/pattern_state.hpp"
#include "game/runner/platform_builder.hpp"
#include "game/runner/track_scene.hpp"
#include "tests/game/runner/run_fixture.hpp"

namespace runner_test {

// The pattern table's header; a test's table follows it.
inline constexpr const char* kPatternHeader = "path0,path1,path2,path3,path4\n";
// The pattern-item table's header; a test's rows follow it.
inline constexpr const char* kPatternItemHeader =
    "PatternName,Type,PN_BakeryTown,PN_Bakeshop,PN_Bathroom,PN_Harlem,PN_HumBakery,PN_Castle,PN_Beach,posY,"
    "Batch_type\n";

class RealRunTest : public RunTest {
protected:
    engine::WorldConfig Config() const override {
        engine::WorldConfig config = RunTest::Config();
        config.frameTime = 1.0 / 60.0;
        config.seed = 7;
        return config;
    }

    void SetUp() override {
        RunTest::SetUp();
        game::SetInGameHero(game::HeroKind::Real);
        game::SetInGameTrack(game::TrackKind::Real);
        // The run scene's extension of RunTest, then this fixture's part.
        game::SetInGameSceneExtension([this](game::InGameScene& scene) {
            ExtendAsRunTest(scene);
            if (game::JuxRunnerController* hero = scene.heroRunner.Get()) hero->invincible = m_invincible;
            if (m_extend) m_extend(scene);
        });
    }

    void TearDown() override {
        for (engine::World::HookId id : m_hooks) world().RemovePhaseHook(id);
        RunTest::TearDown();
    }

    // Boots to the lobby, puts the test's tables in place of the shipped
    // ones and picks the run's difficulty and theme.
    void BootWith(game::PatternType difficulty, game::ThemaType theme) {
        BootToLobby();
        if (!m_patternTable.empty()) {
            game::PlatformDataLoader::Drop();
            game::PlatformDataLoader::Instance().SetData(std::string(kPatternHeader) + m_patternTable);
        }
        if (!m_patternItems.empty()) {
            game::PatternItemDataManager::Drop();
            game::PatternItemDataManager::Instance().SetData(std::string(kPatternItemHeader) + m_patternItems);
        }
        if (m_tune) {
            auto tuning = std::make_shared<game::JuxInGameConfig::Config>(**game::JuxInGameConfig::config);
            m_tune(*tuning);
            *game::JuxInGameConfig::config = tuning;
        }
        game::SharedData::Instance->currentPatternType = difficulty;
        game::SharedData::Instance->currentThemeType = theme;
    }

    // Runs `check` after every physics step from now on.
    void EachPhysicsStep(std::function<void()> check) {
        m_hooks.push_back(world().AddPhaseHook(engine::FramePhase::AfterFixedStep, std::move(check)));
    }
    // Runs `check` at the end of every frame from now on, once everything has moved.
    void EachFrame(std::function<void()> check) {
        m_hooks.push_back(world().AddPhaseHook(engine::FramePhase::EndOfFrame, std::move(check)));
    }

    static game::JuxRunnerController* RealHero() { return engine::FindObjectOfType<game::JuxRunnerController>(); }
    static game::BossController* Boss() { return Manager() ? Manager()->m_boss.Get() : nullptr; }
    static game::DynamicPlatform* Track() { return game::DynamicPlatform::Instance.Get(); }
    static game::PlatformBuilder* Builder() {
        return Track() ? dynamic_cast<game::PlatformBuilder*>(Track()->m_builder.Get()) : nullptr;
    }
    static game::OpeningContorller* Opening() { return engine::FindObjectOfType<game::OpeningContorller>(); }
    static float Unit() { return (*game::JuxInGameConfig::config)->patternUnitSize; }

    // Test tables, in place of the shipped ones when set (rows after the header).
    std::string m_patternTable;
    std::string m_patternItems;
    std::function<void(game::JuxInGameConfig::Config&)> m_tune;
    bool m_invincible = false;
    // Runs at the end of each build of the run scene.
    std::function<void(game::InGameScene&)> m_extend;

private:
    std::vector<engine::World::HookId> m_hooks;
};

}  // namespace runner_test
