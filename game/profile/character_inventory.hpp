#pragma once
// CharacterInventory: which characters the player owns and, per character,
// which costumes. Owning a character means owning one of its costumes;
// character 1 with its base costume 0 is always owned. The collection is
// saved whole, as one JSON text under "CharacterList", after every gain,
// and reports each gain to the task hub and to its listeners.
//
// It also keeps the box-collider shape of each character's staff model
// in the shop.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/lazy_singleton.hpp"
#include "engine/core/world_local.hpp"
#include "engine/event/event.hpp"
#include "engine/math/vector.hpp"
#include "engine/text/ordered_map.hpp"
#include "game/core/player_prefs.hpp"
#include "game/profile/character_list_json.hpp"

namespace game {

class CharacterCollider {
public:
    engine::Vector3 center;
    engine::Vector3 size;
};

class CharacterInventory : public engine::LazySingleton<CharacterInventory> {
public:
    static constexpr int32_t CHOCO_ID = 0;
    static constexpr int32_t PELMO_ID = 1;
    static constexpr int32_t DORB_ID = 2;
    static constexpr int32_t SAUSAGE_ID = 3;
    static constexpr int32_t BUTTER_ID = 4;
    static constexpr int32_t CHEESE_ID = 5;
    static constexpr int32_t PRETZEL_ID = 6;
    static constexpr int32_t MACARON_ID = 7;

    // (character, costume, re-add flag)
    using ON_OBTAIN_COSTUME = engine::Event<int32_t, int32_t, bool>;
    // (character, costume)
    using ON_LOSE_COSTUME = engine::Event<int32_t, int32_t>;
    static constinit inline engine::WorldLocal<ON_OBTAIN_COSTUME> Event_OnObtainCostume{};
    static constinit inline engine::WorldLocal<ON_LOSE_COSTUME> Event_OnLoseCostume{};

    // Adds the costume (and the character with it). With bAddNew the whole
    // collection is saved, the gain reported and the event raised, also
    // when the costume was owned already.
    void AddCostume(int32_t idCharacter, int32_t idCostume, bool bAddNew, bool bReAdd);
    bool HasCharacter(int32_t idCharacter) const;
    bool HasCostume(int32_t idCharacter, int32_t idCostume) const;
    // Owned characters in the order they were gained.
    std::vector<int32_t> GetCharacterIDList() const;
    // The character's costumes in the order they were gained; none when the
    // character is not owned.
    std::optional<std::vector<int32_t>> GetCostumeIDList(int32_t idCharacter) const;
    // Takes the costume away in memory only (nothing saves it) and raises
    // the event. Nothing happens (logged) for a character not owned.
    void LoseCostume(int32_t nCharacterID, int32_t nCostumeID);
    // The staff model's collider of characters 0 to 7; none for any other id.
    std::optional<CharacterCollider> GetCollider(int32_t characterID) const;

    bool IsInitComplete() const { return m_bInitComplete; }

    // The soft restart: both events lose their listeners and the collection
    // is dropped; the next Instance() builds it again from the saved text.
    static void DataClear();

private:
    friend class engine::LazySingleton<CharacterInventory>;
    CharacterInventory();

    void Load();
    void Save();
    int64_t CostumeCount() const;

    CharacterCostumeMap m_characterCostumeList;
    std::shared_ptr<PlayerPrefsString> m_ppstrCharacterList;
    engine::OrderedMap<int32_t, CharacterCollider> characterColliderList;
    bool m_bInitComplete = false;
};

}  // namespace game
