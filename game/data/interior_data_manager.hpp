#pragma once
// The interior table: the shop's furniture pieces (products) with their
// designs, each with its category slot, model, currency, price and, for
// seasonal designs, its event. Products keep their designs in table order.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/lazy_singleton.hpp"
#include "engine/text/ordered_map.hpp"
#include "game/core/event_type.hpp"
#include "game/data/data_loader.hpp"
#include "game/data/item_data_manager.hpp"

namespace game {

// One design of one product, built from one table row; never changes.
class InteriorData {
public:
    std::string CATEGORY;  // a label only
    int32_t CATEGORY_ID = 0;
    int32_t PRODUCT_ID = 0;
    int32_t DESIGN_ID = 0;
    std::string Model;
    ITEM_PREDEFINED_ID PURCAHSE_TYPE = ITEM_PREDEFINED_ID::COIN;
    int32_t Price = 0;
    game::EventType EventType = game::EventType::None;
};

class InteriorDataManager : public engine::LazySingleton<InteriorDataManager>, public data::DataLoader {
public:
    static constexpr std::string_view TABLE_PATH = "GameData/341516137";
    using InteriorDataPtr = std::shared_ptr<const InteriorData>;
    using DesignList = std::vector<InteriorDataPtr>;
    using ProductMap = engine::OrderedMap<int32_t, DesignList>;

    // Appends every row to its product's list, in table order (a repeated
    // design too). A row with a cell that does not convert is left out
    // with one error line; nothing else is logged.
    void SetData(std::string_view text) override;
    void SetTable(const CsvTable& table) override;
    void DataClear() override { m_dicInteriorDataDic.Clear(); }

    // Products in order of first appearance, each with its designs.
    const ProductMap& GetInteriorDataDic() const { return m_dicInteriorDataDic; }
    // The product's designs; none (with a warning) for a product the table
    // lacks. Valid until the table is cleared or loaded again.
    const DesignList* GetInteriorDataByProductID(int32_t nProductID) const;
    // The product's first design with that id; none when there is none (an
    // unknown product is also logged).
    InteriorDataPtr GetInteriorData(int32_t nProductID, int32_t nDesignID) const;
    // 0 for a product the table lacks (logged).
    int32_t GetLengthDesignList(int32_t nProductID) const;

    // A product's first design decides its category in these three.
    // Category id -> the designs of the first product of that category.
    engine::OrderedMap<int32_t, DesignList> GetInteriorDatasByCategory() const;
    // The other products of interiorData's category, in map order.
    std::vector<int32_t> GetSameCategoryProuctIDList(const InteriorData& interiorData) const;
    // The distinct categories in order of first appearance.
    std::vector<int32_t> GetCategoryIDS() const;

    // Every design, of any product, with that category and design id.
    DesignList GetSameGategoryDatas(int32_t categoryID, int32_t designID) const;

private:
    friend class engine::LazySingleton<InteriorDataManager>;
    InteriorDataManager() = default;

    const DesignList* FindProduct(int32_t nProductID) const;

    ProductMap m_dicInteriorDataDic;
};

// The loader of the interior table's load-list entry (forwards to the manager).
std::shared_ptr<data::DataLoader> MakeInteriorDataLoader();

}  // namespace game
