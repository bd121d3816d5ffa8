// The saved "ItemList" as Inventory.Init reads it back, for any text the
// store can hold: never crashes; counts only ids the item table knows and
// keeps the lines of the others, uncounted; once rewritten, the list is in its
// own form and reading it again gives the same counts (predefined items
// included, so nothing is credited twice) and the same text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/prefs/preference_store.hpp"
#include "engine/text/encoding.hpp"
#include "engine/text/number.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/profile/inventory.hpp"
#include "tools/fuzz/targets/fuzz_check.hpp"

namespace {

using fuzz::Check;

constexpr std::string_view kItemTable =
    "ID,StartingPointConsumeLimit,StartingPointDisplayOrder,Category,ConsumePlace\n"
    "COIN,,,GAME_CASH,\nPEANUT,,,GAME_CASH,\nS_MULTIPLY_SCORE,,,STAT,\n"
    "T_USE_RIDE,,3,TICKET,GAME_START_UP\nT_MEGA_HEAD_START,,1,TICKET,GAME_START_UP\n"
    "T_2X_OBTAIN_START,,3,TICKET,GAME_START_UP\nT_RIDE_TIME_BOOSTER,,,UPGRADE,\n"
    "T_RIDE_COOLTIME_REDUCER,,,UPGRADE,\nU_BOOSTER,,,UPGRADE,LOBBY\nU_SHOES,,,UPGRADE,LOBBY\n"
    "U_VACUUM_CLEANER,,,UPGRADE,LOBBY\nU_2X_OBTAIN,,,UPGRADE,LOBBY\nCOIN_2X_OBTAIN,,,STAT,\n"
    "0,,,GAME_ASSET,\nDT_BONE1,,,DOGTOY,\nDT_BONE2,,,DOGTOY,\nII_BOOSTER,,2,INSTANT_ITEM,GAME_START_UP\n"
    "40,,,GAME_ASSET,\n";

// Every id of the table above, then one it lacks.
const std::vector<int32_t> kIds = {2, 5, 1, 6, 8, 9, 10, 11, 21, 22, 23, 24, 28, 0, 30, 31, 15, 40, 999};

std::vector<int64_t> Counts(const game::Inventory& inventory) {
    std::vector<int64_t> counts;
    for (int32_t id : kIds) counts.push_back(inventory.GetItemCount(id));
    return counts;
}

// "id,cnt\n", then one line per held item that the table knows and that is
// not predefined, each id once, each count the one held; then the kept lines
// of ids the table does not know, which count for nothing.
void CheckOwnForm(std::string_view text, const game::Inventory& inventory) {
    constexpr std::string_view header = "id,cnt\n";
    Check(text.substr(0, header.size()) == header);
    std::vector<int32_t> seen;
    bool unknownSeen = false;
    size_t at = header.size();
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        Check(end != std::string_view::npos);
        const std::string_view line = text.substr(at, end - at);
        const size_t comma = line.find(',');
        Check(comma != std::string_view::npos);
        const auto id = engine::ParseInt32(line.substr(0, comma));
        const auto count = engine::ParseInt64(line.substr(comma + 1));
        Check(id && count);
        if (!game::ItemDataManager::Instance().GetById(*id)) {
            Check(inventory.GetItem(*id) == nullptr);
            unknownSeen = true;
            at = end + 1;
            continue;
        }
        Check(!unknownSeen);  // the known items come first
        auto item = inventory.GetItem(*id);
        Check(item && dynamic_cast<game::PrefLongValueItem*>(item.get()) == nullptr);
        Check(item->Count() == *count);
        for (int32_t earlier : seen) Check(earlier != *id);
        seen.push_back(*id);
        at = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log_config::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The store holds UTF-8 only, so nothing else can reach the inventory.
    if (!engine::IsValidUtf8(text)) return 0;

    engine::WorldConfig config;
    config.captureLog = false;
    engine::World world(config);
    // No file behind the store: every write stays in memory.
    engine::PreferenceStore& store = engine::PreferenceStore::Current();
    game::ItemDataManager::Instance().SetData(kItemTable);
    Check(store.SetString("ItemList", text));

    game::Inventory& inventory = game::Inventory::Instance();
    Check(inventory.GetItem(999) == nullptr);
    for (int32_t id : kIds) {
        if (auto item = inventory.GetItem(id)) Check(item->ID() == id && item->Data().ID == id);
    }
    const std::string afterInit = store.GetString("ItemList");
    if (afterInit != text) CheckOwnForm(afterInit, inventory);

    // Make the list be written in its own form, then read it back.
    inventory.AddItem(40, 0, false);
    const std::string written = store.GetString("ItemList");
    CheckOwnForm(written, inventory);
    const std::vector<int64_t> counts = Counts(inventory);

    game::Inventory::DataClear();
    game::Inventory& again = game::Inventory::Instance();
    Check(Counts(again) == counts);
    Check(store.GetString("ItemList") == written);
    return 0;
}
