/*
 * Holds the player's characters and costumes in an ordered map and mirrors that map whole into one
 * JSON preference. Construction seeds character 1 with costume 0, binds the preference with that
 * seed as its default, then merges the saved text in. Later gains pass through AddCostume, which
 * changes the map, saves it, reports to UserTaskManager and raises the static event, in that
 * order. The ownership queries read the map, not the saved text. The collider table is separate
 * and is filled once, at construction.
 */
#include "game/profile/character_inventory.hpp"

#include <utility>

#include "engine/core/log.hpp"
#include "game/data/player_prefs_key.hpp"
#include "game/profile/user_task_manager.hpp"

namespace game {
namespace {

// The text every load falls back to: character 1 with its base costume.
std::string DefaultText(const CharacterCostumeMap& owned) {
    // Both callers run while the map holds only the constructor's seed, which is why the result is
    // character 1 alone. The literal spells out the same text in case the writer returns none.
    return WriteCharacterListJson(owned).value_or(R"({"CharacterList":[{"ID":1,"CostumeList":[0]}]})");
}

}  // namespace

CharacterInventory::CharacterInventory() {
    // Seeded with bAddNew false because the preference is not bound yet and Save would go through
    // a null pointer.
    AddCostume(PELMO_ID, 0, false, false);
    m_ppstrCharacterList =
        PlayerPrefsString::Create(std::string(PlayerPrefsKey::CHARACTER_LIST), DefaultText(m_characterCostumeList));
    Load();
    characterColliderList.Set(CHOCO_ID, {{0.0f, 0.7f, 0.0f}, {1.5f, 1.8f, 1.0f}});
    characterColliderList.Set(PELMO_ID, {{0.0f, 1.0f, 0.0f}, {1.0f, 1.7f, 1.0f}});
    characterColliderList.Set(DORB_ID, {{0.0f, 1.0f, 0.0f}, {1.8f, 1.4f, 1.0f}});
    characterColliderList.Set(SAUSAGE_ID, {{0.0f, 0.5f, 0.2f}, {1.0f, 1.0f, 1.6f}});
    characterColliderList.Set(BUTTER_ID, {{0.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 1.0f}});
    characterColliderList.Set(CHEESE_ID, {{0.0f, 0.6f, 0.0f}, {1.2f, 1.2f, 1.0f}});
    characterColliderList.Set(PRETZEL_ID, {{0.0f, 1.0f, 0.0f}, {1.4f, 1.6f, 1.0f}});
    characterColliderList.Set(MACARON_ID, {{0.0f, 0.6f, 0.0f}, {1.4f, 1.5f, 1.0f}});
    m_bInitComplete = true;
}

void CharacterInventory::Load() {
    std::string why;
    std::optional<CharacterListDocument> saved = ReadCharacterListJson(m_ppstrCharacterList->Value(), &why);
    if (!saved) {
        // What was owned cannot be told from a damaged text: start from
        // what every player owns and write that, so the next start reads.
        engine::Log::Error("preference \"" + std::string(PlayerPrefsKey::CHARACTER_LIST) + "\" cannot be read (" + why +
                           "); the collection starts again with character 1 only");
        m_ppstrCharacterList->SetValue(DefaultText(m_characterCostumeList));
        return;
    }
    // Merged into the seed instead of replacing it, so character 1 keeps costume 0 even when the
    // text omits it. An entry with an empty CostumeList adds no character, since the inner loop
    // never runs. With bAddNew false a load neither saves nor raises events.
    for (const CharacterListEntry& character : saved->CharacterList) {
        for (int32_t costume : character.CostumeList) AddCostume(character.ID, costume, false, false);
    }
}

void CharacterInventory::Save() {
    std::optional<std::string> text = WriteCharacterListJson(m_characterCostumeList);
    if (!text) {
        engine::Log::Error("\"" + std::string(PlayerPrefsKey::CHARACTER_LIST) +
                           "\" could not be written; kept as it was");
        return;
    }
    m_ppstrCharacterList->SetValue(std::move(*text));
}

// Totals the costumes over all characters: {1: [0, 2], 3: [0]} gives 3.
int64_t CharacterInventory::CostumeCount() const {
    int64_t count = 0;
    for (const auto& [id, costumes] : m_characterCostumeList) count += static_cast<int64_t>(costumes.Size());
    return count;
}

void CharacterInventory::AddCostume(int32_t idCharacter, int32_t idCostume, bool bAddNew, bool bReAdd) {
    // Asked before operator[] creates the entry, after which a new character would look owned too.
    // With {1: [0]} held, costume 0 of character 3 reports OnObtainCharacter(2), the new total of
    // costumes; costume 1 of character 3 then reports OnObtainCostume(1).
    const bool owned = HasCharacter(idCharacter);
    m_characterCostumeList[idCharacter].Add(idCostume);
    if (!bAddNew) return;

    Save();
    if (owned) {
        UserTaskManager::Instance().OnObtainCostume(1);
    } else {
        UserTaskManager::Instance().OnObtainCharacter(CostumeCount());
    }
    Event_OnObtainCostume->Raise(idCharacter, idCostume, bReAdd);
}

bool CharacterInventory::HasCharacter(int32_t idCharacter) const {
    return m_characterCostumeList.Contains(idCharacter);
}

bool CharacterInventory::HasCostume(int32_t idCharacter, int32_t idCostume) const {
    const engine::OrderedSet<int32_t>* costumes = m_characterCostumeList.Find(idCharacter);
    return costumes && costumes->Contains(idCostume);
}

std::vector<int32_t> CharacterInventory::GetCharacterIDList() const { return m_characterCostumeList.Keys(); }

std::optional<std::vector<int32_t>> CharacterInventory::GetCostumeIDList(int32_t idCharacter) const {
    const engine::OrderedSet<int32_t>* costumes = m_characterCostumeList.Find(idCharacter);
    if (!costumes) return std::nullopt;
    return costumes->Items();
}

void CharacterInventory::LoseCostume(int32_t nCharacterID, int32_t nCostumeID) {
    engine::OrderedSet<int32_t>* costumes = m_characterCostumeList.Find(nCharacterID);
    if (!costumes) {
        engine::Log::Error("LoseCostume: character " + std::to_string(nCharacterID) + " is not owned");
        return;
    }
    costumes->Remove(nCostumeID);
    Event_OnLoseCostume->Raise(nCharacterID, nCostumeID);
}

std::optional<CharacterCollider> CharacterInventory::GetCollider(int32_t characterID) const {
    const CharacterCollider* collider = characterColliderList.Find(characterID);
    if (!collider) return std::nullopt;
    return *collider;
}

void CharacterInventory::DataClear() {
    // The events are static and outlive the instance, so Drop alone would leave the old listeners
    // attached.
    Event_OnObtainCostume->Clear();
    Event_OnLoseCostume->Clear();
    Drop();
}

}  // namespace game
