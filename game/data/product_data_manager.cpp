/*
 * Builds the product catalogue from one table and gives the products display names from a second.
 * SetTable creates products through ProductData::Create and indexes them by id, with packages also
 * in a map of their own and cash products in a further list; these share the same objects, so a
 * change made through one shows in the others. The name table may come first: ApplyDisplayString
 * then holds its rows until SetTable has products. Each product looks up its item while it is
 * parsed, so the item data must already be in place.
 */
#include "game/data/product_data_manager.hpp"

#include <array>
#include <limits>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/resource/resource_path.hpp"
#include "engine/text/enum_names.hpp"
#include "engine/text/number.hpp"
#include "engine/text/strings.hpp"
#include "game/core/resource_manager.hpp"
#include "game/data/csv2class.hpp"
#include "game/data/localization/localization_manager.hpp"

namespace game {
namespace {

using I = ITEM_PREDEFINED_ID;

std::string Cell(const std::optional<std::string>& cell) { return cell.value_or(std::string()); }

std::string Quote(std::string_view text) { return "\"" + engine::EscapeForLog(text) + "\""; }

std::string Where(int32_t id) {
    return std::string(ProductDataManager::TABLE_PATH) + ": product " + std::to_string(id);
}

// Empty pieces are dropped, so later ones move up: with '_' as separator, "_5" gives the single
// piece "5".
std::vector<std::string> Pieces(std::string_view text, char separator) {
    return engine::Split(text, separator, engine::SplitOptions::RemoveEmpty);
}

// An item by member name (exact case) or number; none for anything else,
// an empty cell included (it names no item).
std::optional<I> ParseItem(std::string_view text) {
    if (engine::Trim(text).empty()) return std::nullopt;
    std::optional<int32_t> id = TryConvertItemId(text);
    if (!id) return std::nullopt;
    return static_cast<I>(*id);
}

// A count cell: empty is 0; a cell that is no integer is 0 too, logged.
int32_t CountCell(int32_t id, std::string_view column, std::string_view text) {
    if (engine::Trim(text).empty()) return 0;
    if (std::optional<int32_t> value = engine::ParseInt32(text)) return *value;
    engine::Log::Error(Where(id) + ": " + std::string(column) + " " + Quote(text) + " is not an integer; 0 used");
    return 0;
}

// "<a>_<b>" as two integers; a missing or bad half is 0, logged.
std::pair<int32_t, int32_t> PairCell(int32_t id, std::string_view column, std::string_view text) {
    std::vector<std::string> halves = Pieces(text, ProductData::multipleItemDelimiterSkin);
    // The size is tested before each access, as there may be fewer than two pieces. "3_7" gives 3
    // and 7, "3" gives 3 and 0 with an error line, and pieces after the second are ignored.
    std::optional<int32_t> first = halves.size() >= 1 ? engine::ParseInt32(halves[0]) : std::nullopt;
    std::optional<int32_t> second = halves.size() >= 2 ? engine::ParseInt32(halves[1]) : std::nullopt;
    if (!first || !second) {
        engine::Log::Error(Where(id) + ": " + std::string(column) + " " + Quote(text) +
                           " is not two integers joined by '_'; 0 used for what is missing");
    }
    return {first.value_or(0), second.value_or(0)};
}

SUPPORTED_LANGUAGE_TYPE CurrentLanguage() {
    // A language name that ParseLanguage does not recognise is treated as English.
    return ParseLanguage(LocalizationManager::Instance().Language()).value_or(SUPPORTED_LANGUAGE_TYPE::English);
}

bool IsRunItem(I id) {
    // The length must match the entries: a larger one would fill the rest with zero values, and an
    // item of id 0 would then count as a run item.
    static constexpr std::array<I, 5> kRunItems = {I::T_USE_RIDE, I::T_2X_OBTAIN_START, I::T_MEGA_HEAD_START,
                                                   I::T_RIDE_COOLTIME_REDUCER, I::T_RIDE_TIME_BOOSTER};
    for (I run : kRunItems) {
        if (run == id) return true;
    }
    return false;
}

// A product whose item was not found has no item data and is no upgrade.
bool IsUpgrade(const ItemDataPtr& item) { return item && item->CategoryType == ITEM_CATEGORY_TYPE::UPGRADE; }

// Asks the manager on each call and stores nothing, so one instance keeps following the catalogue
// as it changes.
class CatalogueSkuLookup final : public ProductSkuLookup {
public:
    std::optional<int32_t> FindProductIdBySku(std::string_view sku) const override {
        if (ProductDataPtr product = ProductDataManager::Instance().GetBySKU(sku)) return product->ID();
        return std::nullopt;
    }
};

}  // namespace

// ---- products ----------------------------------------------------------------

std::shared_ptr<ProductData> ProductData::Create(const ProductDataCSVRow& row, std::string& problem) {
    std::shared_ptr<ProductData> product;
    // The separator in the ItemID cell alone decides that a row is a package; there is no separate
    // flag in the row for it.
    if (Cell(row.ItemID).find(multipleItemDelimiterChar) != std::string::npos) {
        product = std::make_shared<SetProductData>();
    } else {
        product = std::shared_ptr<ProductData>(new ProductData(false));
    }
    // Init runs on the finished object, so its call to ParseItemData reaches the package's own
    // version. On failure the half-filled product is dropped and problem holds the reason for the
    // caller to log.
    if (!product->Init(row, problem)) return nullptr;
    return product;
}

// A payment type, single item or event that names nothing refuses the whole row through problem. A
// bad prerequisite is only logged, and the product goes on without one.
bool ProductData::Init(const ProductDataCSVRow& row, std::string& problem) {
    m_id = row.ID;
    const std::string prerequisite = Cell(row.PrerequisiteItemID);
    // An empty prerequisite is none; only a text that names nothing is logged.
    std::optional<I> prerequisiteId =
        engine::Trim(prerequisite).empty() ? std::optional<I>(I::NULL_) : ParseItem(prerequisite);
    if (!prerequisiteId) {
        engine::Log::Error(Where(m_id) + ": PrerequisiteItemID " + Quote(prerequisite) +
                           " names no item; the product has no prerequisite");
    }
    m_prerequisiteItemId = static_cast<int32_t>(prerequisiteId.value_or(I::NULL_));
    m_prerequisiteItemCount = row.PrerequisiteItemCount;
    m_price = row.Price;
    const std::string payment = Cell(row.PaymentType);
    std::optional<I> paymentType = ParseItem(payment);
    if (!paymentType) {
        problem = "PaymentType " + Quote(payment) + " names no item";
        return false;
    }
    m_paymentType = *paymentType;
    // A package's cell lists several items and cannot be parsed as one, so m_itemID keeps its
    // default and SetProductData::ParseItemData reads the entries.
    if (!m_isPackage) {
        const std::string item = Cell(row.ItemID);
        std::optional<I> itemId = ParseItem(item);
        if (!itemId) {
            problem = "ItemID " + Quote(item) + " names no item";
            return false;
        }
        m_itemID = *itemId;
    }
    // Has to follow the assignments of m_id and m_itemID: the single-product version uses m_itemID
    // to find the item and to choose how Count is read, and both versions put m_id in their error
    // lines.
    if (!ParseItemData(row, problem)) return false;
    m_strSKU = Cell(row.SKU);
    m_strCurrencyCode = Cell(row.CurrencyCode);
    m_strCashPrice = Cell(row.CashPrice);
    m_bConsumable = row.Consumable == 1;
    m_expireTime = row.ExpireTime;
    m_iconFileName = Cell(row.IconFileName);
    const std::string event = Cell(row.EVENT_TYPE);
    // An empty cell is valid and leaves m_eventType at its default; only a text that names no
    // event refuses the row.
    if (!event.empty()) {
        std::optional<game::EventType> eventType = engine::ParseEnum<game::EventType>(event);
        if (!eventType) {
            problem = "EVENT_TYPE " + Quote(event) + " names no event";
            return false;
        }
        m_eventType = *eventType;
    }
    m_customValue = Cell(row.CustomValue);
    return true;
}

std::shared_ptr<const engine::Sprite> ProductData::IconSprite() const {
    return ResourceManager::Instance().GetIcon(
        ResourceManager::ProductIcon{m_id, m_isPackage, m_iconFileName, ToInt(m_itemID)});
}

bool ProductData::ParseItemData(const ProductDataCSVRow& row, std::string&) {
    m_itemData = ItemDataManager::Instance().GetById(ToInt(m_itemID));
    const std::string count = Cell(row.Count);
    // For a skin the Count cell is no quantity: "3_7" is kept as the pair 3 and 7 in m_skinId, and
    // the count is fixed at 1.
    if (m_itemID == I::SKIN) {
        m_skinId = PairCell(m_id, "Count", count);
        m_count = 1;
    } else {
        m_count = CountCell(m_id, "Count", count);
    }
    m_bonusCount = CountCell(m_id, "BonusCount", Cell(row.BonusCount));
    return true;
}

void SetProductData::SetDisplayString(std::string_view text) {
    if (text.find(multipleItemDelimiterChar) == std::string_view::npos) {
        m_displayString = std::string(text);
        return;
    }
    std::vector<std::string> pieces = Pieces(text, multipleItemDelimiterChar);
    // The first piece becomes the main text and the second the sub text; further pieces are
    // ignored. A text that yields fewer pieces leaves the remaining strings as they were.
    if (!pieces.empty()) m_displayString = pieces[0];
    if (pieces.size() >= 2) m_displayStringSub = pieces[1];
}

bool SetProductData::ParseItemData(const ProductDataCSVRow& row, std::string& problem) {
    const std::vector<std::string> items = Pieces(Cell(row.ItemID), multipleItemDelimiterChar);
    const std::vector<std::string> counts = Pieces(Cell(row.Count), multipleItemDelimiterChar);
    // Counts belong to items by position, so both lists must be equally long. Empty pieces have
    // already been dropped, so a blank count between two separators shows up here as a mismatch.
    if (counts.size() != items.size()) {
        problem =
            "ItemID has " + std::to_string(items.size()) + " entries but Count has " + std::to_string(counts.size());
        return false;
    }
    const std::string bonusCell = Cell(row.BonusCount);
    const std::vector<std::string> bonuses = Pieces(bonusCell, multipleItemDelimiterChar);
    // Bonuses are optional as a whole, but a cell that is filled must cover each item, because the
    // loop below reads bonuses[i] for every index. Surplus pieces are accepted and ignored.
    if (!bonusCell.empty() && bonuses.size() < items.size()) {
        problem = "BonusCount has " + std::to_string(bonuses.size()) + " pieces for " + std::to_string(items.size()) +
                  " entries";
        return false;
    }
    const size_t n = items.size();
    // All lists get the same length, so index i describes one entry across them; a 0 remains where
    // an entry has no material, skin or character id.
    m_itemDataList.assign(n, nullptr);
    m_itemIdList.assign(n, 0);
    m_countList.assign(n, 0);
    m_bonusCountList.assign(n, 0);
    m_skinIDs.assign(n, 0);
    m_charaterIDs.assign(n, 0);
    m_matIDs.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        std::optional<I> item = ParseItem(items[i]);
        if (!item) {
            problem = "ItemID piece " + Quote(items[i]) + " names no item";
            return false;
        }
        m_itemIdList[i] = ToInt(*item);
        m_itemDataList[i] = ItemDataManager::Instance().GetById(*item);
        // The Count piece is read by item type. "12_5" on a material sets m_matIDs to 12 and
        // m_countList to 5; on a skin it sets m_charaterIDs to 12 and m_skinIDs to 5, with a count
        // of 1. Other items take a plain integer.
        if (*item == I::MATERIAL) {
            std::tie(m_matIDs[i], m_countList[i]) = PairCell(m_id, "Count", counts[i]);
        } else if (*item == I::SKIN) {
            std::tie(m_charaterIDs[i], m_skinIDs[i]) = PairCell(m_id, "Count", counts[i]);
            m_countList[i] = 1;
        } else {
            m_countList[i] = CountCell(m_id, "Count", counts[i]);
        }
        if (!bonuses.empty()) m_bonusCountList[i] = CountCell(m_id, "BonusCount", bonuses[i]);
    }
    return true;
}

// ---- the manager -------------------------------------------------------------

void ProductDataManager::SetData(std::string_view text) { SetTable(CsvTable{std::string(text)}); }

void ProductDataManager::SetTable(const CsvTable& table) {
    const std::string_view text = table.Text();
    // One completed load, even one without usable rows, makes later calls return here for as long
    // as is_loaded_ stays set, so products already handed out remain the ones in the catalogue.
    if (is_loaded_) return;
    m_productById.Clear();
    m_setProductById.Clear();
    engine::Log::Info("Product Data Loaded : " + std::string(text));
    CSV2Class<ProductDataCSVRow> reader{std::string(TABLE_PATH)};
    reader.Load(table);
    for (const ProductDataCSVRow& row : reader.TakeAll().value_or(std::vector<ProductDataCSVRow>())) {
        std::string problem;
        ProductDataPtr product = ProductData::Create(row, problem);
        // A refused row is logged and counted but does not stop the load; the rows after it are
        // still read.
        if (!product) {
            engine::Log::Error(Where(row.ID) + ": " + problem + "; row skipped");
            ++m_nRefusedRows;
            continue;
        }
        // Packages go into both maps as the same object, so they can be found by id like single
        // products and also listed by themselves.
        if (product->IsPackage()) {
            m_setProductById.Set(product->ID(), std::static_pointer_cast<SetProductData>(product));
        }
        m_productById.Set(product->ID(), product);
        if (product->PaymentType() == I::CASH) m_InAppProductList.push_back(product);
    }
    // The held rows are taken out of the member before the call, because ApplyDisplayString may
    // write to that member: if every product row was refused, it stores them there again.
    if (!m_displayStringCSVList.empty()) ApplyDisplayString(std::exchange(m_displayStringCSVList, {}));
    is_loaded_ = true;
}

void ProductDataManager::DataClear() {
    // Clears only before a load has completed, and then also drops name rows still waiting for
    // their products. Afterwards the catalogue survives the call.
    if (is_loaded_) return;
    m_productById.Clear();
    m_setProductById.Clear();
    m_displayStringCSVList.clear();
    m_InAppProductList.clear();
}

void ProductDataManager::ApplyDisplayString(std::optional<std::vector<DisplayStringCSV>> rows) {
    if (!rows || rows->empty()) return;
    // The names came before the products, so they wait for SetTable. A second early call replaces
    // the rows held from the first.
    if (m_productById.Empty()) {
        m_displayStringCSVList = std::move(*rows);
        return;
    }
    // The language is read once per call and the chosen text is stored in the product, so a later
    // change of language has no effect until names are applied again.
    const SUPPORTED_LANGUAGE_TYPE language = CurrentLanguage();
    for (const DisplayStringCSV& row : *rows) {
        const std::string id = Cell(row.ID);
        std::optional<int32_t> productId = engine::ParseInt32(id);
        if (!productId) {
            engine::Log::Error(std::string(NAME_TABLE_PATH) + ": ID " + Quote(id) +
                               " is not a product id; name row skipped");
            ++m_nRefusedRows;
            continue;
        }
        // Packages are normally found here as well, since SetTable puts them in both maps; the
        // second lookup matters only for a package id that this map lacks. An id in neither map is
        // passed over without a log line.
        if (ProductDataPtr* product = m_productById.Find(*productId)) {
            (*product)->SetDisplayString(row.GetStringByLanguage(language));
        } else if (SetProductDataPtr* package = m_setProductById.Find(*productId)) {
            (*package)->SetDisplayString(row.GetStringByLanguage(language));
        }
    }
    m_displayStringCSVList.clear();
}

bool ProductDataManager::PrerequisiteHolds(const ProductData& product) const {
    // An id of 0 or below means that there is no prerequisite.
    if (product.PrerequisiteItemID() <= 0) return true;
    int64_t held = 0;
    // Without a counter function held stays 0, so a product that asks for a count of 0 still
    // passes and one that asks for 1 does not. The warning is logged once, not per product.
    if (m_fnItemCount) {
        held = m_fnItemCount(product.PrerequisiteItemID());
    } else if (!m_bWarnedNoItemCount) {
        m_bWarnedNoItemCount = true;
        engine::Log::Warning("product catalogue: no inventory to count prerequisite items; every count reads 0");
    }
    // The count must match exactly, not just be reached: a product asking for 1 is hidden at 0 and
    // again at 2, and one asking for 0 is offered only while none is held.
    return held == product.PrerequisiteItemCount();
}

std::vector<ProductDataPtr> ProductDataManager::GetList(ITEM_CATEGORY_TYPE itemCategoryType) const {
    std::vector<ProductDataPtr> list;
    for (const auto& [id, product] : m_productById) {
        if (!PrerequisiteHolds(*product)) continue;
        // NULL_ switches the category filter off. With any other category, products without item
        // data are left out.
        if (itemCategoryType != ITEM_CATEGORY_TYPE::NULL_) {
            ItemDataPtr item = product->ItemData();
            if (!item || item->CategoryType != itemCategoryType) continue;
        }
        list.push_back(product);
    }
    return list;
}

std::vector<ProductDataPtr> ProductDataManager::GetList(ITEM_PREDEFINED_ID itemType) const {
    std::vector<ProductDataPtr> list;
    for (const auto& [id, product] : m_productById) {
        // Prerequisites are not tested here, unlike in the overload that takes a category.
        if (product->ItemID() == itemType) list.push_back(product);
    }
    return list;
}

std::vector<SetProductDataPtr> ProductDataManager::GetEventProductList() const {
    std::vector<SetProductDataPtr> list;
    for (const auto& [id, package] : m_setProductById) list.push_back(package);
    return list;
}

std::vector<ProductDataPtr> ProductDataManager::GetRunningProductList() const {
    std::vector<ProductDataPtr> list;
    for (const auto& [id, product] : m_productById) {
        if (!product->IsPackage() && IsRunItem(product->ItemID())) list.push_back(product);
    }
    return list;
}

ProductDataPtr ProductDataManager::GetByItemID(int32_t eItemID) const {
    for (const auto& [id, product] : m_productById) {
        // Only a single product that gives exactly one of the item matches; one that sells ten of
        // it is passed over. The first match in map order is returned.
        if (!product->IsPackage() && ToInt(product->ItemID()) == eItemID && product->ItemCount() == 1) return product;
    }
    return nullptr;
}

SetProductDataPtr ProductDataManager::GetSetProductDataByID(int32_t nID) const {
    const SetProductDataPtr* package = m_setProductById.Find(nID);
    return package ? *package : nullptr;
}

SetProductDataPtr ProductDataManager::GetSetProductDataByCustomInteger(std::string_view key,
                                                                       int32_t targetValue) const {
    for (const auto& [id, package] : m_setProductById) {
        std::vector<std::string> fields = engine::Split(package->CustomValue(), ':');
        // The custom value is read as key and number joined by a colon: "step:3" matches key
        // "step" with target 3. Values without a colon or with a non-integer second field are
        // passed over, and further fields are ignored.
        if (fields.size() < 2 || fields[0] != key) continue;
        std::optional<int32_t> value = engine::ParseInt32(fields[1]);
        if (value && *value == targetValue) return package;
    }
    return nullptr;
}

ProductDataPtr ProductDataManager::GetSuccessional(const ProductData& product) const {
    if (product.IsPackage() || !IsUpgrade(product.ItemData())) return nullptr;
    // The last id has no next one.
    if (product.ID() == std::numeric_limits<int32_t>::max()) return nullptr;
    // The successor is simply the next id, so upgrade steps must be numbered without gaps: product
    // 41 leads to 42 only if 42 exists, is no package and is an upgrade too. Otherwise the chain
    // ends with null.
    const ProductDataPtr* next = m_productById.Find(product.ID() + 1);
    if (!next || (*next)->IsPackage() || !IsUpgrade((*next)->ItemData())) return nullptr;
    return *next;
}

ProductDataPtr ProductDataManager::GetById(int32_t idProduct) const {
    const ProductDataPtr* product = m_productById.Find(idProduct);
    return product ? *product : nullptr;
}

ProductDataPtr ProductDataManager::GetBySKU(std::string_view sku) const {
    // A row without a SKU stores an empty one, so an empty search text would match the first such
    // product.
    if (sku.empty()) return nullptr;
    for (const auto& [id, product] : m_productById) {
        if (product->SKU() == sku) return product;
    }
    return nullptr;
}

// Replaces the object held under an id that already exists; an unknown id or a null product
// changes nothing. The cast relies on IsPackage being true only for SetProductData objects, which
// is how Create builds them.
void ProductDataManager::SetInAppPrice(int32_t id, const ProductDataPtr& productData) {
    if (!productData) return;
    if (productData->IsPackage()) {
        if (SetProductDataPtr* held = m_setProductById.Find(id)) {
            *held = std::static_pointer_cast<SetProductData>(productData);
        }
        return;
    }
    if (ProductDataPtr* held = m_productById.Find(id)) *held = productData;
}

void ProductDataManager::OfflineInAppProduct() {
    for (const ProductDataPtr& product : m_InAppProductList) {
        // The products are shared with the maps, so the emptied currency code is seen by every
        // holder of them. The loop is unaffected by SetInAppPrice, which writes to the maps and
        // not to this list.
        product->SetCurrencyCode(std::string());
        SetInAppPrice(product->ID(), product);
    }
}

// ---- loaders -----------------------------------------------------------------

void ProductDataStringLoader::SetData(std::string_view text) {
    const CsvTable table{std::string(text)};
    SetTable(table);
}

void ProductDataStringLoader::SetTable(const CsvTable& table) {
    CSV2Class<DisplayStringCSV> reader{std::string(ProductDataManager::NAME_TABLE_PATH)};
    reader.Load(table);
    // Passes the rows on even when there are none, which ApplyDisplayString handles by returning
    // at once. Because it can also hold rows back, this table may load before or after the product
    // table.
    ProductDataManager::Instance().ApplyDisplayString(reader.TakeAll());
}

std::shared_ptr<data::DataLoader> MakeProductDataLoader() { return std::make_shared<ProductDataLoader>(); }
std::shared_ptr<data::DataLoader> MakeProductDataStringLoader() { return std::make_shared<ProductDataStringLoader>(); }

std::shared_ptr<const ProductSkuLookup> MakeProductSkuLookup() { return std::make_shared<CatalogueSkuLookup>(); }

}  // namespace game
