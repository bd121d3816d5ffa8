#pragma once
// Hair-material ownership: how many of each material item the player holds,
// never more than MATERIAL_MAX. Saved whole as one compact JSON text under
// "MaterialList" after every change; an entry that reaches 0 stays.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/lazy_singleton.hpp"
#include "engine/text/ordered_map.hpp"
#include "game/core/player_prefs.hpp"

namespace game {

class MaterialInventory : public engine::LazySingleton<MaterialInventory> {
public:
    static constexpr int32_t MATERIAL_MAX = 999;
    // Material item id -> count, in the order items were first added.
    using MaterialCountMap = engine::OrderedMap<int32_t, int32_t>;

    // Adds to the item's count (made at 0 when missing), capped at
    // MATERIAL_MAX, and saves. A negative count changes nothing (logged).
    void AddMaterial(int32_t itemID, int32_t count);
    // Adds every entry in map order and saves once.
    void AddMaterial(const MaterialCountMap& counts);
    // Takes `count` away and saves; false (logged) when the item has no
    // entry, holds fewer, or the count is negative.
    bool ConsumeMaterial(int32_t itemID, int32_t count);
    // 0 when the item has no entry.
    int32_t GetMaterialCount(int32_t itemID) const;
    // The item has an entry, even at 0.
    bool ContainsMaterial(int32_t itemID) const { return m_dicMaterialsCount.Contains(itemID); }
    const MaterialCountMap& GetMaterialDic() const { return m_dicMaterialsCount; }

    // Drops the collection; the next Instance() rebuilds it from the store.
    static void DataClear() { Drop(); }

    // The collection as it is saved.
    std::string ToJsonText() const;

private:
    friend class engine::LazySingleton<MaterialInventory>;
    MaterialInventory();

    // The collection add without saving; false when nothing changed.
    bool Add(int32_t itemID, int32_t count);
    void Load();
    void Store();

    MaterialCountMap m_dicMaterialsCount;
    std::shared_ptr<PlayerPrefsString> m_ppstrMaterialList;
};

}  // namespace game
