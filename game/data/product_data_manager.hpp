#pragma once
// The product catalogue: every row of the store table, as a single product
// or as a package of several items, with the names of the name table and
// the lookups the store screens use. The table is built once per process;
// a soft restart reloads only the names.
//
// A row the manager cannot read (an item, payment or event name that is no
// member, package lists of different lengths) is left out with one error
// line; the rest of the catalogue loads.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/lazy_singleton.hpp"
#include "engine/resource/resources.hpp"
#include "engine/text/ordered_map.hpp"
#include "game/core/event_type.hpp"
#include "game/core/product_sku_lookup.hpp"
#include "game/data/data_loader.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/data/localization/display_string_manager.hpp"
#include "game/data/tables/lobby_tables.hpp"

namespace game {

class ProductData {
public:
    static constexpr int32_t PRODUCT_IT_COIN_2X_OBTAIN = 1000000;
    static constexpr char multipleItemDelimiterChar = ';';
    static constexpr char multipleItemDelimiterSkin = '_';

    // A package when ItemID holds a ';', else a single product. None when
    // the row cannot be read; `problem` then says why.
    static std::shared_ptr<ProductData> Create(const ProductDataCSVRow& row, std::string& problem);

    virtual ~ProductData() = default;

    virtual int32_t ItemCount() const { return 1; }
    // None for a package, and for an item the item table does not hold.
    virtual ItemDataPtr ItemData() const { return m_itemData; }
    virtual int32_t Count() const { return m_count; }
    virtual int32_t BonusCount() const { return m_bonusCount; }
    virtual const std::string& DisplayString() const { return m_displayString; }
    virtual void SetDisplayString(std::string_view text) { m_displayString = std::string(text); }

    bool IsPackage() const { return m_isPackage; }
    int32_t ID() const { return m_id; }
    int32_t PrerequisiteItemID() const { return m_prerequisiteItemId; }
    int32_t PrerequisiteItemCount() const { return m_prerequisiteItemCount; }
    // (character id, costume id); only SKIN rows set it.
    std::pair<int32_t, int32_t> SkinID() const { return m_skinId; }
    int32_t Price() const { return m_price; }
    ITEM_PREDEFINED_ID PaymentType() const { return m_paymentType; }
    const std::string& SKU() const { return m_strSKU; }
    bool Consumable() const { return m_bConsumable; }
    int32_t ExpireTime() const { return m_expireTime; }
    const std::string& IconFileName() const { return m_iconFileName; }
    // A package's own icon (its IconFileName under the event product
    // folder, cached per product id); a single product shows its item's
    // icon. None when the resource is missing or the name is not safe.
    std::shared_ptr<const engine::Sprite> IconSprite() const;
    game::EventType EventType() const { return m_eventType; }
    const std::string& CustomValue() const { return m_customValue; }
    // The item sold; NULL for a package.
    ITEM_PREDEFINED_ID ItemID() const { return m_itemID; }

    // The store's price texts; the billing client fills them in.
    const std::string& CurrencyCode() const { return m_strCurrencyCode; }
    void SetCurrencyCode(std::string code) { m_strCurrencyCode = std::move(code); }
    const std::string& CashPrice() const { return m_strCashPrice; }
    void SetCashPrice(std::string price) { m_strCashPrice = std::move(price); }

protected:
    explicit ProductData(bool isPackage) : m_isPackage(isPackage) {}

    // Fills the item fields from the row; false (with `problem`) when the
    // row cannot be read.
    virtual bool ParseItemData(const ProductDataCSVRow& row, std::string& problem);

    int32_t m_id = 0;
    ItemDataPtr m_itemData;
    int32_t m_prerequisiteItemId = 0;
    int32_t m_prerequisiteItemCount = 0;
    int32_t m_count = 0;
    int32_t m_bonusCount = 0;
    int32_t m_price = 0;
    ITEM_PREDEFINED_ID m_paymentType = ITEM_PREDEFINED_ID::NULL_;
    std::string m_displayString;
    std::string m_strSKU;
    std::string m_strCurrencyCode;
    std::string m_strCashPrice;
    bool m_bConsumable = false;
    int32_t m_expireTime = 0;
    std::string m_iconFileName;
    game::EventType m_eventType = game::EventType::None;
    std::string m_customValue;
    std::pair<int32_t, int32_t> m_skinId{0, 0};
    ITEM_PREDEFINED_ID m_itemID = ITEM_PREDEFINED_ID::NULL_;

private:
    bool Init(const ProductDataCSVRow& row, std::string& problem);

    bool m_isPackage;
};

// A package: several items sold together, one entry each.
class SetProductData : public ProductData {
public:
    SetProductData() : ProductData(true) {}

    int32_t ItemCount() const override { return static_cast<int32_t>(m_itemIdList.size()); }
    ItemDataPtr ItemData() const override { return nullptr; }
    int32_t Count() const override { return -1; }
    int32_t BonusCount() const override { return -1; }
    // "Title;Second line": the first piece is the name, the second the
    // sub-line; a text without ';' is the name as it is.
    void SetDisplayString(std::string_view text) override;

    // One entry per package entry. An item the item table lacks has no
    // ItemData; its id is still in ItemIdList.
    const std::vector<ItemDataPtr>& ItemDataList() const { return m_itemDataList; }
    const std::vector<int32_t>& ItemIdList() const { return m_itemIdList; }
    const std::vector<int32_t>& CountList() const { return m_countList; }
    const std::vector<int32_t>& BonusCountList() const { return m_bonusCountList; }
    const std::string& DisplayStringSub() const { return m_displayStringSub; }
    // Filled at SKIN entries only (0 elsewhere).
    const std::vector<int32_t>& skinIDs() const { return m_skinIDs; }
    const std::vector<int32_t>& charaterIDs() const { return m_charaterIDs; }
    // Filled at MATERIAL entries only (0 elsewhere).
    const std::vector<int32_t>& matIDs() const { return m_matIDs; }

protected:
    bool ParseItemData(const ProductDataCSVRow& row, std::string& problem) override;

private:
    std::vector<ItemDataPtr> m_itemDataList;
    std::vector<int32_t> m_itemIdList;
    std::vector<int32_t> m_countList;
    std::vector<int32_t> m_bonusCountList;
    std::string m_displayStringSub;
    std::vector<int32_t> m_skinIDs;
    std::vector<int32_t> m_charaterIDs;
    std::vector<int32_t> m_matIDs;
};

using ProductDataPtr = std::shared_ptr<ProductData>;
using SetProductDataPtr = std::shared_ptr<SetProductData>;

class ProductDataManager : public engine::LazySingleton<ProductDataManager>, public data::DataLoader {
public:
    static constexpr std::string_view TABLE_PATH = "GameData/2058892670";
    static constexpr std::string_view NAME_TABLE_PATH = "StringData/1841404433";
    // How many of an item the player holds; the inventory plugs itself in.
    using ItemCountSource = std::function<int64_t(int32_t itemId)>;

    // The first call builds the table; later calls do nothing (the table
    // lives for the process, across the soft restart).
    void SetData(std::string_view text) override;
    void SetTable(const CsvTable& table) override;
    // Does nothing once the table is built.
    void DataClear() override;
    bool IsLoaded() const { return is_loaded_; }

    // Names the products in the current language. Before the table is
    // built the rows wait for it; an empty or absent list does nothing.
    void ApplyDisplayString(std::optional<std::vector<DisplayStringCSV>> rows);

    // Products whose prerequisite holds and, unless NULL, whose item has
    // that category (a package never has one). Table order.
    std::vector<ProductDataPtr> GetList(ITEM_CATEGORY_TYPE itemCategoryType) const;
    std::vector<ProductDataPtr> GetList() const { return GetList(ITEM_CATEGORY_TYPE::NULL_); }
    std::vector<ProductDataPtr> GetList(ITEM_PREDEFINED_ID itemType) const;
    std::vector<SetProductDataPtr> GetEventProductList() const;
    // Single products of the five run items.
    std::vector<ProductDataPtr> GetRunningProductList() const;
    // The first single product of that item; none when there is none.
    ProductDataPtr GetByItemID(int32_t eItemID) const;
    SetProductDataPtr GetSetProductDataByID(int32_t nID) const;
    // The first package whose CustomValue is "<key>:<targetValue>[:...]".
    SetProductDataPtr GetSetProductDataByCustomInteger(std::string_view key, int32_t targetValue) const;
    // The next upgrade step (id + 1, also an upgrade); none otherwise.
    ProductDataPtr GetSuccessional(const ProductData& product) const;

    ProductDataPtr GetById(int32_t idProduct) const;
    // The first product in table order with that SKU; none for "" too.
    ProductDataPtr GetBySKU(std::string_view sku) const;
    // The products paid with real money, in table order.
    const std::vector<ProductDataPtr>& GetInAppProductList() const { return m_InAppProductList; }
    // Stores a priced product back under `id`, only where that id is held.
    void SetInAppPrice(int32_t id, const ProductDataPtr& productData);
    // No store answer: no currency code; the table's price text stays.
    void OfflineInAppProduct();

    void SetItemCountSource(ItemCountSource source) { m_fnItemCount = std::move(source); }
    // Rows and name rows left out since the table was built, each logged.
    int RefusedRowCount() const { return m_nRefusedRows; }

private:
    friend class engine::LazySingleton<ProductDataManager>;
    ProductDataManager() = default;

    bool PrerequisiteHolds(const ProductData& product) const;

    engine::OrderedMap<int32_t, ProductDataPtr> m_productById;
    engine::OrderedMap<int32_t, SetProductDataPtr> m_setProductById;
    std::vector<DisplayStringCSV> m_displayStringCSVList;
    std::vector<ProductDataPtr> m_InAppProductList;
    bool is_loaded_ = false;
    ItemCountSource m_fnItemCount;
    mutable bool m_bWarnedNoItemCount = false;
    int m_nRefusedRows = 0;
};

// The loaders of the two load-list entries.
class ProductDataLoader : public data::DataLoader {
public:
    void SetData(std::string_view text) override { ProductDataManager::Instance().SetData(text); }
    void SetTable(const CsvTable& table) override { ProductDataManager::Instance().SetTable(table); }
    void DataClear() override { ProductDataManager::Instance().DataClear(); }
};
// Reads the name table and hands its rows to the catalogue; clearing it
// does nothing.
class ProductDataStringLoader : public data::DataLoader {
public:
    void SetData(std::string_view text) override;
    void SetTable(const CsvTable& table) override;
    void DataClear() override {}
};
std::shared_ptr<data::DataLoader> MakeProductDataLoader();
std::shared_ptr<data::DataLoader> MakeProductDataStringLoader();

// The catalogue as the SKU lookup of SharedData's purchase record.
std::shared_ptr<const ProductSkuLookup> MakeProductSkuLookup();

}  // namespace game
