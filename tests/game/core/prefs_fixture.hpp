#pragma once
// A world with the store opened on a file in a temporary folder, SharedData
// and the pause/quit saver on a kept object. Restart() ends the world (its
// quit notification included) and boots a new one on the same file.

#include <filesystem>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/prefs/preference_store.hpp"
#include "game/core/player_prefs.hpp"
#include "game/core/shared_data.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/world_fixture.hpp"

namespace game_test {

class PrefsTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Boot();
    }

    void Boot() {
        ASSERT_TRUE(engine::PreferenceStore::Current().Open(File()));
        engine::GameObject* go = engine::GameObject::Create("SharedData");
        go->AddComponent<game::SharedData>();
        go->AddComponent<game::PlayerPrefsSaveManager>();
    }

    void Restart() {
        ResetWorld();
        Boot();
    }

    std::filesystem::path File() const { return m_dir.Path() / "prefs.json"; }
    engine::PreferenceStore& Store() { return engine::PreferenceStore::Current(); }
    game::SharedData& Shared() { return *game::SharedData::Instance; }
    game::PlayerPrefsManager& Prefs() { return game::PlayerPrefsManager::Instance(); }

    // What a new process would find on disk.
    std::string OnDisk(const std::string& key) {
        engine::PreferenceStore disk;
        disk.Open(File());
        return disk.HasKey(key) ? disk.GetString(key, "<int>") : "<absent>";
    }

    size_t ErrorCount() const {
        size_t n = 0;
        for (const auto& line : LogLines()) n += line.level == engine::LogLevel::Error ? 1 : 0;
        return n;
    }

private:
    testing_support::TempDir m_dir{"game-core"};
};

}  // namespace game_test
