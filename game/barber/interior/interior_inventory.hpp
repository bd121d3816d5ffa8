#pragma once
// Which designs of each piece of shop furniture (an interior product) the
// player owns. Every product of the interior table owns its design 0 from
// the start; bought or won designs are added. Saved whole as one compact
// JSON text under "InteriorList":
//   {"InteriorList":[{"ProductID":0,"SkinList":[0,2]},{"ProductID":1,"SkinList":[0]}]}
// Products and designs keep the order they were first added; nothing is
// ever removed. Which design is applied is the profile's business.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/lazy_singleton.hpp"
#include "engine/json/record.hpp"
#include "engine/text/ordered_map.hpp"
#include "game/core/player_prefs.hpp"

namespace game {

class InteriorInventory : public engine::LazySingleton<InteriorInventory> {
public:
    // One product of the saved text.
    struct InteriorItemJsonObj {
        int32_t ProductID = 0;
        std::vector<int32_t> SkinList;

        static constexpr auto JsonFields() {
            return std::tuple{engine::JsonField("ProductID", &InteriorItemJsonObj::ProductID),
                              engine::JsonField("SkinList", &InteriorItemJsonObj::SkinList)};
        }
    };
    struct InteriorItemListJsonObj {
        std::vector<InteriorItemJsonObj> InteriorList;

        static constexpr auto JsonFields() {
            return std::tuple{engine::JsonField("InteriorList", &InteriorItemListJsonObj::InteriorList)};
        }
    };

    using SkinSet = engine::OrderedSet<int32_t>;
    using InteriorMap = engine::OrderedMap<int32_t, SkinSet>;

    // Adds the design to the product (made when missing). With bAddNew it
    // then saves and reports the owned total to the task hub, also when the
    // design was already owned. bReAdd changes nothing.
    void AddSkin(int32_t idProduct, int32_t idSkin, bool bAddNew, bool bReAdd);
    bool HasProduct(int32_t idProduct) const { return m_dicInterior.Contains(idProduct); }
    bool HasSkin(int32_t idProduct, int32_t idSkin) const;
    // Designs owned over all products, the free designs 0 included.
    int32_t GetHasInteriorCount() const;
    // Product ids in the order they were first added.
    std::vector<int32_t> GetInteriorIDList() const { return m_dicInterior.Keys(); }

    // Drops the collection; the next Instance() rebuilds it from the table
    // and the saved text.
    static void DataClear() { Drop(); }

    // The collection as it is saved.
    std::string CreateInteriorListJsonString() const;
    // Adds every design of the saved text without saving or reporting. A
    // damaged text, or damaged pieces of it, are logged and written again
    // without what could not be read.
    void LoadFromPlayerPrefs();

    bool InitComplete() const { return m_bInitComplete; }

private:
    friend class engine::LazySingleton<InteriorInventory>;
    InteriorInventory();

    void Save();

    InteriorMap m_dicInterior;
    std::shared_ptr<PlayerPrefsString> m_ppstrInteriorList;
    bool m_bInitComplete = false;
};

}  // namespace game
