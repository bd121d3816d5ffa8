#include "game/barber/interior/interior_inventory.hpp"

#include <cstdint>
#include <limits>
#include <optional>

#include "engine/core/log.hpp"
#include "engine/json/json.hpp"
#include "game/barber/saved_json_id.hpp"
#include "game/data/interior_data_manager.hpp"
#include "game/data/player_prefs_key.hpp"
#include "game/profile/user_task_manager.hpp"

namespace game {
namespace {

constexpr std::string_view kWhat = "InteriorList";
constexpr std::string_view kEmptyList = R"({"InteriorList":[]})";

}  // namespace

InteriorInventory::InteriorInventory() {
    for (const auto& [idProduct, designs] : InteriorDataManager::Instance().GetInteriorDataDic()) {
        AddSkin(idProduct, 0, false, false);
    }
    m_ppstrInteriorList =
        PlayerPrefsString::Create(std::string(PlayerPrefsKey::INTERIOR_LIST), CreateInteriorListJsonString());
    LoadFromPlayerPrefs();
    m_bInitComplete = true;
}

void InteriorInventory::AddSkin(int32_t idProduct, int32_t idSkin, bool bAddNew, bool bReAdd) {
    (void)bReAdd;  // callers pass it; it never meant anything
    m_dicInterior[idProduct].Add(idSkin);
    if (!bAddNew) return;
    Save();
    UserTaskManager::Instance().OnObtainInterior(GetHasInteriorCount());
}

bool InteriorInventory::HasSkin(int32_t idProduct, int32_t idSkin) const {
    const SkinSet* skins = m_dicInterior.Find(idProduct);
    return skins && skins->Contains(idSkin);
}

int32_t InteriorInventory::GetHasInteriorCount() const {
    int64_t count = 0;
    for (const auto& [idProduct, skins] : m_dicInterior) count += static_cast<int64_t>(skins.Size());
    return count > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                       : static_cast<int32_t>(count);
}

std::string InteriorInventory::CreateInteriorListJsonString() const {
    InteriorItemListJsonObj saved;
    saved.InteriorList.reserve(m_dicInterior.Size());
    for (const auto& [idProduct, skins] : m_dicInterior) saved.InteriorList.push_back({idProduct, skins.Items()});
    // Integers always have a JSON form; the fallback is never expected.
    return engine::WriteJson(saved, kWhat).value_or(std::string(kEmptyList));
}

void InteriorInventory::Save() { m_ppstrInteriorList->SetValue(CreateInteriorListJsonString()); }

// Takes in what can be read: a product without an integer "ProductID" or a
// "SkinList" array is left out, and so is a design that is not an integer,
// each with a log line. A text that is not an object with an "InteriorList"
// array gives nothing but the table's designs 0. Either way the text is
// written again so the next start reads it cleanly.
void InteriorInventory::LoadFromPlayerPrefs() {
    const std::string key(PlayerPrefsKey::INTERIOR_LIST);
    engine::JsonValue document;
    const engine::JsonValue* list = nullptr;
    if (engine::ParseJson(m_ppstrInteriorList->Value(), document, kWhat)) {
        if (document.is_object()) {
            auto found = document.find("InteriorList");
            if (found != document.end() && found->is_array()) list = &*found;
        }
        if (!list) engine::Log::Error("preference \"" + key + "\" is not an object with an InteriorList array");
    }
    if (!list) {
        engine::Log::Error("preference \"" + key +
                           "\" cannot be read; every interior product keeps only its design 0, saved again");
        Save();
        return;
    }
    bool leftOut = false;
    for (size_t i = 0; i < list->size(); ++i) {
        const engine::JsonValue& entry = (*list)[i];
        const std::string where = key + "[" + std::to_string(i) + "]";
        std::optional<int32_t> idProduct;
        const engine::JsonValue* skins = nullptr;
        if (entry.is_object()) {
            if (auto found = entry.find("ProductID"); found != entry.end()) idProduct = ReadSavedJsonId(*found);
            if (auto found = entry.find("SkinList"); found != entry.end() && found->is_array()) skins = &*found;
        }
        if (!idProduct || !skins) {
            engine::Log::Error(where + ": not a product with an integer ProductID and a SkinList array; left out");
            leftOut = true;
            continue;
        }
        for (size_t j = 0; j < skins->size(); ++j) {
            std::optional<int32_t> idSkin = ReadSavedJsonId((*skins)[j]);
            if (!idSkin) {
                engine::Log::Error(where + ".SkinList[" + std::to_string(j) + "]: not an integer design id; left out");
                leftOut = true;
                continue;
            }
            AddSkin(*idProduct, *idSkin, false, false);
        }
    }
    if (leftOut) Save();
}

}  // namespace game
