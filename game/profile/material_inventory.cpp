/*
 * Keeps a count per material item in an ordered map and mirrors the whole map into one saved JSON
 * text. On construction the text is read entry by entry through the same capped add that later
 * changes use, then written back at once, so what is stored matches what is held. Later changes
 * work on the map first and then rewrite the full text. Input that cannot be used is logged and
 * skipped, so one bad entry does not cost the player the rest.
 */
#include "game/profile/material_inventory.hpp"

#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/json/json.hpp"
#include "engine/json/record.hpp"
#include "engine/resource/resource_path.hpp"
#include "game/data/player_prefs_key.hpp"

namespace game {
namespace {

constexpr std::string_view kWhat = "MaterialList";
// Has the shape Load() expects, an object with a MaterialList array, so a store without saved
// materials loads as an empty collection and logs nothing.
constexpr std::string_view kEmptyList = R"({"MaterialList":[]})";
// How much of an unreadable saved text goes into the log line.
constexpr size_t kLoggedTextLimit = 512;

// One element of the saved array. The strings in JsonFields are the keys in the saved text, and
// Load() looks for the same two names, so they must change together.
struct SavedMaterial {
    int32_t ItemID = 0;
    int32_t MaterialCount = 0;

    static constexpr auto JsonFields() {
        return std::tuple{engine::JsonField("ItemID", &SavedMaterial::ItemID),
                          engine::JsonField("MaterialCount", &SavedMaterial::MaterialCount)};
    }
};

struct SavedMaterialList {
    std::vector<SavedMaterial> MaterialList;

    static constexpr auto JsonFields() {
        return std::tuple{engine::JsonField("MaterialList", &SavedMaterialList::MaterialList)};
    }
};

std::string Excerpt(std::string_view text) {
    // The limit counts raw characters before escaping, so the logged text can come out longer than
    // 512. A text of 600 characters gives its first 512, escaped, and then the dots.
    if (text.size() <= kLoggedTextLimit) return engine::EscapeForLog(text);
    return engine::EscapeForLog(text.substr(0, kLoggedTextLimit)) + "...";
}

}  // namespace

MaterialInventory::MaterialInventory() {
    // The saved value has to exist before Load() reads it and Store() writes it.
    m_ppstrMaterialList =
        PlayerPrefsString::Create(std::string(PlayerPrefsKey::MATERIAL_LIST), std::string(kEmptyList));
    Load();
    // Written once, so counts cut to the cap or summed are stored as held.
    Store();
}

bool MaterialInventory::Add(int32_t itemID, int32_t count) {
    if (count < 0) {
        engine::Log::Error("MaterialInventory: " + std::to_string(count) + " of material item " +
                           std::to_string(itemID) + " is a negative count; nothing added");
        return false;
    }
    // The lookup makes a missing entry at 0, so adding 0 of a new item still creates it. The
    // negative check stands before this line so that a refused call leaves no entry behind.
    int32_t& held = m_dicMaterialsCount[itemID];
    // Summed in 64 bits because a large count could overflow 32. With 990 held, adding 9 gives 999
    // and is kept; adding 20 gives 1010 and is cut to 999.
    const int64_t sum = static_cast<int64_t>(held) + count;
    held = sum >= MATERIAL_MAX + 1 ? MATERIAL_MAX : static_cast<int32_t>(sum);
    return true;
}

void MaterialInventory::AddMaterial(int32_t itemID, int32_t count) {
    if (Add(itemID, count)) Store();
}

void MaterialInventory::AddMaterial(const MaterialCountMap& counts) {
    // A negative count skips its own entry; the others are still added.
    for (const auto& [itemID, count] : counts) Add(itemID, count);
    Store();
}

bool MaterialInventory::ConsumeMaterial(int32_t itemID, int32_t count) {
    int32_t* held = m_dicMaterialsCount.Find(itemID);
    if (!held) {
        engine::Log::Error("Material ID not exists in MaterialInventory");
        return false;
    }
    // Subtracting a negative count would raise the holding, past the cap if large enough, so it is
    // refused before the comparison below.
    if (count < 0) {
        engine::Log::Error("MaterialInventory: cannot consume " + std::to_string(count) + " of material item " +
                           std::to_string(itemID));
        return false;
    }
    if (*held < count) {
        engine::Log::Error("material has not enough");
        return false;
    }
    *held -= count;
    Store();
    return true;
}

int32_t MaterialInventory::GetMaterialCount(int32_t itemID) const { return m_dicMaterialsCount.ValueOr(itemID, 0); }

std::string MaterialInventory::ToJsonText() const {
    SavedMaterialList saved;
    saved.MaterialList.reserve(m_dicMaterialsCount.Size());
    // Written in map order, and Load() adds in array order, so the order of first adding survives
    // a restart. Entries at 0 are written too.
    for (const auto& [itemID, count] : m_dicMaterialsCount) saved.MaterialList.push_back(SavedMaterial{itemID, count});
    return engine::WriteJson(saved, kWhat).value_or(std::string());
}

void MaterialInventory::Store() {
    std::string text = ToJsonText();
    // Returning here keeps the previous saved text in place of an empty one.
    if (text.empty()) return;  // the writer has logged why
    m_ppstrMaterialList->SetValue(std::move(text));
}

// Reads the saved text into the empty collection. A text that is not a
// material list leaves the collection empty; an entry that is not a
// material with its count is left out. Both are logged with the text,
// which the constructor then replaces.
void MaterialInventory::Load() {
    const std::string text = m_ppstrMaterialList->Value();
    engine::JsonValue document;
    // Points into `document` once found. Null covers both a text that does not parse and one with
    // the wrong shape.
    const engine::JsonValue* list = nullptr;
    if (engine::ParseJson(text, document, kWhat)) {
        if (document.is_object()) {
            auto found = document.find("MaterialList");
            if (found != document.end() && found->is_array()) list = &*found;
        }
        if (!list) {
            engine::Log::Error(std::string(kWhat) + ": the saved text is not an object with a MaterialList array");
        }
    }
    if (!list) {
        engine::Log::Error(std::string(kWhat) +
                           ": starting from the empty collection and saving it; the unreadable text was \"" +
                           Excerpt(text) + "\"");
        return;
    }
    bool dropped = false;
    for (size_t i = 0; i < list->size(); ++i) {
        const engine::JsonValue& entry = (*list)[i];
        const std::string where = std::string(kWhat) + "[" + std::to_string(i) + "]";
        // Checked before conversion, so the default 0 of SavedMaterial cannot stand in for a
        // missing field.
        if (!entry.is_object() || !entry.contains("ItemID") || !entry.contains("MaterialCount")) {
            engine::Log::Error(where + ": not a material with ItemID and MaterialCount; left out");
            dropped = true;
            continue;
        }
        SavedMaterial saved;
        if (engine::JsonStatus status = engine::FromJson(entry, saved); !status) {
            engine::Log::Error(where + ": " + status.error + "; left out");
            dropped = true;
            continue;
        }
        // Add() stands first so that it runs even after an earlier entry was dropped. Repeated ids
        // are summed: two entries of 600 for one item end as 999.
        dropped = !Add(saved.ItemID, saved.MaterialCount) || dropped;
    }
    if (dropped) {
        engine::Log::Error(std::string(kWhat) + ": saved again without the entries left out; the old text was \"" +
                           Excerpt(text) + "\"");
    }
}

}  // namespace game
