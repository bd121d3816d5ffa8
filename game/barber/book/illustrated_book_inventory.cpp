/*
 * Keeps the collected customer ids in an ordered map and writes the whole map to a string
 * preference after each addition. The constructor creates that preference from the still empty map
 * and then loads it. Loading parses the text, gathers the readable ids and hands them to the list
 * form of Add, which merges and saves them. Both forms of Add write through m_ppstrList, so it
 * must be set before either runs.
 */
#include "game/barber/book/illustrated_book_inventory.hpp"

#include <optional>

#include "engine/core/log.hpp"
#include "engine/json/json.hpp"
#include "game/barber/saved_json_id.hpp"
#include "game/data/player_prefs_key.hpp"

namespace game {
namespace {

constexpr std::string_view kWhat = "CollectedCustomer";
constexpr std::string_view kEmptyList = R"({"CollectedIllustratedBook":[]})";

}  // namespace

IllustratedBookInventory::IllustratedBookInventory() {
    m_ppstrList =
        PlayerPrefsString::Create(std::string(PlayerPrefsKey::COMPLETE_CUSTOMER_LIST), CreateListJsonString());
    LoadFromPlayerPrefs();
}

void IllustratedBookInventory::Add(const std::vector<CompleteCustomerJsonObj>& listMat) {
    engine::Log::Info("IllustratedBookInventory: collecting " + std::to_string(listMat.size()) + " customers");
    // Ids 3, 3, 5 leave two entries, since the map is keyed by id. The single save after the loop
    // covers the whole list, even an empty one.
    for (const CompleteCustomerJsonObj& customer : listMat) m_dic_collection.Set(customer.id_, true);
    Save();
}

void IllustratedBookInventory::Add(int32_t customer_id) {
    m_dic_collection.Set(customer_id, true);
    Save();
}

int32_t IllustratedBookInventory::GetCollectedCount() const {
    int32_t count = 0;
    // Both forms of Add store true, so this equals the number of entries.
    for (const auto& [id, completed] : m_dic_collection) count += completed ? 1 : 0;
    return count;
}

std::string IllustratedBookInventory::CreateListJsonString() const {
    CompleteCustomerListJsonObj saved;
    saved.CollectedIllustratedBook.reserve(m_dic_collection.Size());
    for (const auto& [id, completed] : m_dic_collection) saved.CollectedIllustratedBook.push_back({id, completed});
    // Integers and flags always have a JSON form; the fallback is never expected.
    return engine::WriteJson(saved, kWhat).value_or(std::string(kEmptyList));
}

void IllustratedBookInventory::Save() { m_ppstrList->SetValue(CreateListJsonString()); }

// Only the ids matter: the flag is not read, since every saved customer
// counts as collected. An entry without an integer "id_" is left out
// rather than taken for customer 0.
void IllustratedBookInventory::LoadFromPlayerPrefs() {
    const std::string key(PlayerPrefsKey::COMPLETE_CUSTOMER_LIST);
    engine::JsonValue document;
    // Stays null when parsing fails or the shape is wrong. Otherwise it points into document,
    // which must outlive the loop below.
    const engine::JsonValue* list = nullptr;
    if (engine::ParseJson(m_ppstrList->Value(), document, kWhat)) {
        if (document.is_object()) {
            auto found = document.find("CollectedIllustratedBook");
            if (found != document.end() && found->is_array()) list = &*found;
        }
        if (!list) {
            engine::Log::Error("preference \"" + key + "\" is not an object with a CollectedIllustratedBook array");
        }
    }
    std::vector<CompleteCustomerJsonObj> collected;
    if (!list) {
        engine::Log::Error("preference \"" + key + "\" cannot be read; the collection book starts empty, saved again");
    } else {
        collected.reserve(list->size());
        for (size_t i = 0; i < list->size(); ++i) {
            const engine::JsonValue& entry = (*list)[i];
            // Stays empty for an id_ of 2.5 or 3000000000, the latter being beyond int32_t.
            std::optional<int32_t> id;
            if (entry.is_object()) {
                if (auto found = entry.find("id_"); found != entry.end()) id = ReadSavedJsonId(*found);
            }
            if (!id) {
                engine::Log::Error(key + "[" + std::to_string(i) + "]: not a customer with an integer id_; left out");
                continue;
            }
            collected.push_back({*id, true});
        }
    }
    // Reached with an empty list too, which is how a damaged text gets overwritten. Add merges, so
    // calling this again keeps ids already in memory.
    Add(collected);
}

}  // namespace game
