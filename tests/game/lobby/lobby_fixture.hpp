#pragma once
// A world ready for the lobby scene: the store and SharedData, the fake ad
// SDK, the item, level and material tables, the UI phrases, a config table
// the test can change, scripted input, the trace recorded, and "Main"
// registered next to a bare "InGame".

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/scene/scene_manager.hpp"
#include "game/data/etc_config_manager.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/data/level_data_manager.hpp"
#include "game/data/localization/localization_manager.hpp"
#include "game/data/material_data_manager.hpp"
#include "game/lobby/lobby_scene.hpp"
#include "tests/game/data/predefined_item_table.hpp"
#include "tests/game/services/ads_fixture.hpp"
#include "tests/game/ui/popup/ui_test_helpers.hpp"
#include "tests/support/trace_recorder.hpp"

namespace lobby_test {

constexpr const char* kLevels =
    "Level,RequiredExp,OldRequiredExp,RewardID,RewardCount\n"
    "1,100,100,,\n"
    "2,200,100,,\n";

// One material a level-1 player can draw (item 501).
constexpr const char* kMaterials =
    "ID,NAME,MODEL,DECO_TYPE,CREAM_TYPE,VERTICAL_TYPE,EXPECTED_REWARD_TYPE,EXPECTED_REWARD_VALUE,DROP_RATE,"
    "DROP_LEVEL,SPRITE_ICON,ITEM_ID,DROP_THEMA_ID\n"
    "7,name,hair_7,CENTER,NONE,NONE,COIN,10,5,1,deco_7,501,None\n";

class LobbyTest : public ads_test::AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        Prepare();
    }

    // A new process with the same set-up.
    void FreshLobby() {
        Fresh();
        Prepare();
    }

    void Prepare() {
        m_input = &engine::ScriptedInput::Install();
        game::ItemDataManager::Instance().SetData(game_test::kPredefinedItemTable);
        game::LevelDataManager::Instance().SetData(kLevels);
        game::MakeMaterialDataLoader()->SetData(kMaterials);
        LoadPhrases("English");
        config = {
            {"AdReward_Lobby", "PEANUT:5"},
            {"AdReward_Lobby_Coin", "COIN:300"},
            {"AdReward_Lobby_Material", "anything:2"},
            {"Reward_Hidden_Coin", "COIN:7"},
            {"AdReward_Youtube", "PEANUT:20"},
            {"ADReward_Coin", "150"},
        };
        ApplyConfig();
        // The lobby's own parts: the tests install the popup hooks themselves.
        engine::SceneManager::Register(game::kLobbySceneName, [] { game::BuildLobbySceneParts(); });
        engine::SceneManager::Register("InGame", [] { engine::GameObject::Create("RunScene"); });
    }

    void LoadPhrases(const char* language) {
        game::LocalizationManager& phrases = game::LocalizationManager::Instance();
        phrases.AddLanguage(language);
        phrases.AddCategory("UI");
        for (const auto& [key, text] : kPhrases) phrases.AddTextPhrase(language, "UI", key, text);
        phrases.SetLanguage(language);
    }

    // The config table from `config`; a key set to none is left out.
    void ApplyConfig() {
        std::vector<game::EtcConfigData> rows;
        for (const auto& [key, value] : config) {
            if (!value) continue;
            game::EtcConfigData row;
            row.Key = key;
            row.Value = *value;
            rows.push_back(row);
        }
        game::EtcConfigManager::Instance().SetData(rows);
    }

    // Loads "Main" and runs its first frame (the lobby opens in it).
    void OpenLobby() {
        engine::SceneManager::LoadScene(game::kLobbySceneName);
        Step();
    }
    game::LobbyUIManager& Lobby() { return *game::LobbyUIManager::Instance; }
    game::BackButtonHandler& Handler() { return *game::BackButtonHandler::Instance; }
    game::ConfirmPopup& Confirm() { return *game::ConfirmPopup::Instance; }

    // An object of the loaded scene by path from a root, inactive ones included.
    static engine::GameObject* Find(const char* root, const char* name) {
        engine::GameObject* top = engine::SceneManager::FindGameObject(root);
        if (!top) return nullptr;
        engine::Transform* found = engine::FindIncludingInactive(top->transform(), name);
        return found ? &found->gameObject() : nullptr;
    }

    void PressBack() { ui_test::PressBack(world(), *m_input); }

    size_t ErrorsContaining(const std::string& fragment) const {
        size_t n = 0;
        for (const auto& line : LogLines()) {
            n += line.level == engine::LogLevel::Error && line.text.find(fragment) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    std::map<std::string, std::optional<std::string>> config;
    testing_support::TraceRecorder trace;
    engine::ScriptedInput* m_input = nullptr;

    static constexpr std::pair<const char*, const char*> kPhrases[] = {
        {"BUTTON_CONFIRM", "OK"},
        {"EXIT_CANCEL", "Cancel"},
        {"EXIT_ASK", "Leave the game?"},
        {"NOTIFY_NETWORK_CONNECT", "Please connect to the network."},
        {"NOTIFY_REWARD_AD_DECOTIME", "{0} minutes, {1} seconds more"},
        {"NOTIFY_REWARD_AD_MATERIAL", "{0} minutes, {1}% more"},
        {"NOTIFY_REWARD_AD_LOBBY_COIN", "{0} coins"},
        {"YOUTUBE_CONFIRM", "{0} peanuts"},
    };
};

}  // namespace lobby_test
