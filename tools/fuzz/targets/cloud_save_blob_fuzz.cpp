// Any bytes as the content of the cloud saved game, through the manager's
// load path (base64, RC4, JSON, dictionary): never crashes or leaks, answers
// exactly once, and a failed load leaves SharedData's dictionary exactly as
// it was. The same bytes are also tried as the JSON text of a well-formed
// blob, so the reader behind the cipher gets explored too.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/json/variant_dictionary.hpp"
#include "game/core/shared_data.hpp"
#include "game/services/game_center_manager.hpp"
#include "game/services/rc4_crypt.hpp"
#include "platform/game_services/fake_game_services.hpp"
#include "platform/game_services/fake_saved_games.hpp"
#include "tools/fuzz/targets/fuzz_check.hpp"

namespace {

using fuzz::Check;

constexpr const char* kKey = "ZnV6emluZy10aGUtY2xvdWQtYmxvYjE=";

const std::filesystem::path& Dir() { return fuzz::ScratchDir("cloud"); }

struct Session {
    std::unique_ptr<engine::World> world;
    std::shared_ptr<platform::FakeGameServices> services;
    std::shared_ptr<platform::FakeSavedGames> saved;
    engine::Ref<game::GameCenterManager> manager;

    Session() {
        engine::log_config::SetEcho(false);
        world = std::make_unique<engine::World>(engine::WorldConfig{});
        services = std::make_shared<platform::FakeGameServices>();
        services->SetRemembered(platform::PlayerAccount{"fuzz", "Fuzz"});
        saved = std::make_shared<platform::FakeSavedGames>(Dir());
        game::GameCenterSetup setup;
        setup.gameServices = services;
        setup.savedGames = saved;
        setup.cloudSaveKey = platform::SecretText(kKey);
        game::GameCenterManager::SetServices(setup);
        engine::GameObject::Create("SharedData")->AddComponent<game::SharedData>();
        manager = engine::Ref<game::GameCenterManager>(
            engine::GameObject::Create("GameCenterManager")->AddComponent<game::GameCenterManager>());
        world->Step(1);
    }
};

Session& Current() {
    static Session* session = new Session();  // kept for the whole run
    return *session;
}

std::string Written(const engine::VariantDictionary& dictionary) {
    auto text = engine::WriteVariantDictionary(dictionary);
    Check(text.has_value());
    return *text;
}

void LoadThrough(Session& s, const std::string& content) {
    std::ofstream(s.saved->FileFor(game::GameCenterManager::m_saveFileName), std::ios::binary | std::ios::trunc)
        << content;
    game::SharedData& shared = *game::SharedData::Instance;
    engine::VariantDictionary before;
    before.Set("Level", int32_t{3});
    before.Set("UserID", "fuzz-user");
    shared.SetLocalDatas(before);

    engine::VariantDictionary expected;
    const bool decodes =
        game::GameCenterManager::DecodeCloudBlob(platform::SavedBytes(content.begin(), content.end()), kKey, expected);

    auto answers = std::make_shared<std::vector<bool>>();
    s.manager->SaveAndLoadData(false, engine::Callback<bool>::Free([answers](bool ok) { answers->push_back(ok); }));
    s.world->Step(6);
    Check(answers->size() == 1);
    Check((*answers)[0] == decodes);
    Check(s.saved->OpenCount() == 0);
    Check(Written(shared.localDatas()) == Written(decodes ? expected : before));
    // What was loaded saves again.
    if (decodes) Check(engine::WriteVariantDictionary(shared.localDatas()).has_value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Session& s = Current();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    LoadThrough(s, bytes);
    auto wrapped = game::RC4Crypt::EncryptRC4(kKey, bytes);
    Check(wrapped.has_value());
    LoadThrough(s, *wrapped);
    if (engine::LogCapture* capture = s.world->Capture()) capture->Clear();
    return 0;
}
