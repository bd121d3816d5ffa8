// The saved "VehicleList" text as the vehicle collection reads it: never
// crashes, vehicle 0 is always owned, a slot is only on when it is owned,
// the store ends up holding either the text as it was or the collection's
// own text, and that text rebuilds the same collection without a rewrite.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/prefs/preference_store.hpp"
#include "game/core/player_prefs.hpp"
#include "game/core/shared_data.hpp"
#include "game/profile/vehicle_inventory.hpp"
#include "tools/fuzz/targets/fuzz_check.hpp"

namespace {

using fuzz::Check;

constexpr std::string_view kKey = "VehicleList";

// A collection made afresh from what the store holds now. The registry is
// dropped too, or it would keep one preference value per input.
game::VehicleInventory& Rebuild() {
    game::VehicleInventory::DataClear();
    game::PlayerPrefsManager::Drop();
    return game::VehicleInventory::Instance();
}

std::string Describe(const game::VehicleInventory& inventory) {
    std::string out;
    for (const auto& state : inventory.GetVehicleStateList()) {
        out += std::to_string(state->VehicleID()) + ":";
        for (int i = 0; i < game::VehicleState::MAX_OPTION_COUNT; ++i) {
            Check(!state->IsOptionActivated(i) || state->HasOption(i));
            out += state->HasOption(i) ? '1' : '0';
            out += state->IsOptionActivated(i) ? '1' : '0';
        }
        out += ' ';
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log_config::SetEcho(false);
    engine::WorldConfig config;
    config.captureLog = false;
    // Lives for the whole run; the store is never opened, so nothing is written to disk.
    new engine::World(config);
    engine::GameObject::Create("SharedData")->AddComponent<game::SharedData>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::PreferenceStore& store = engine::PreferenceStore::Current();
    store.DeleteKey(kKey);
    const bool stored = store.SetString(kKey, text);  // refused when not UTF-8: the key stays absent

    game::VehicleInventory& inventory = Rebuild();
    Check(inventory.HasVehicle(0));
    Check(inventory.GetVehicleIDList().front() == 0);
    const std::string described = Describe(inventory);
    const std::string written = inventory.ToJsonText();
    Check(!written.empty());
    const std::string saved = store.GetString(kKey, "\xff");
    Check((stored && saved == text) || saved == written);

    store.SetString(kKey, written);
    game::VehicleInventory& again = Rebuild();
    Check(Describe(again) == described);
    Check(again.ToJsonText() == written);
    Check(store.GetString(kKey, "\xff") == written);
    return 0;
}
