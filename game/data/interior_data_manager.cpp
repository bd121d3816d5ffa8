/*
 * Turns interior table rows into shared, read-only design records and answers shop queries by
 * product, design and category. SetData goes through SetTable, where BuildInterior converts one
 * row at a time and only complete records reach the map from product id to design list. The
 * queries read that one map; those that take a product id go through FindProduct, which logs the
 * unknown product. The loader object only forwards to the singleton, and loads append until
 * DataClear empties the map.
 */
#include "game/data/interior_data_manager.hpp"

#include <optional>
#include <tuple>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/resource/resource_path.hpp"
#include "engine/text/number.hpp"
#include "engine/text/strings.hpp"
#include "game/data/csv2class.hpp"
#include "game/data/tables/shop_tables.hpp"

namespace game {
namespace {

class InteriorDataLoader : public data::DataLoader {
public:
    void SetData(std::string_view text) override { InteriorDataManager::Instance().SetData(text); }
    void SetTable(const CsvTable& table) override { InteriorDataManager::Instance().SetTable(table); }
    void DataClear() override { InteriorDataManager::Instance().DataClear(); }
};

// Exact member names only; the empty cell is a regular design.
std::optional<game::EventType> ParseEvent(std::string_view text) {
    // The text is compared untrimmed, unlike the number cells: an event name with a space in front
    // matches no entry and costs the row.
    if (text.empty()) return game::EventType::None;
    for (const auto& entry : kEventTypeNames) {
        if (entry.name == text) return entry.value;
    }
    return std::nullopt;
}

// None (one error line naming the row) when a cell does not convert.
std::shared_ptr<InteriorData> BuildInterior(const InteriorDataCSV& row) {
    // The raw cells are used here because the ids themselves may be what fails to convert. A row
    // with product 3 and design 2 is named "3_2" in the error line.
    const std::string where = std::string(InteriorDataManager::TABLE_PATH) + " design \"" +
                              engine::EscapeForLog(row.PRODUCT_ID.value_or("")) + "_" +
                              engine::EscapeForLog(row.DESIGN_ID.value_or("")) + "\"";
    // Gives back a null pointer so that a failed cell can be logged and the function left in one
    // return statement.
    const auto refuse = [&where](std::string_view column, const std::optional<std::string>& cell,
                                 std::string_view what) {
        engine::Log::Error(where + ": " + std::string(column) + " \"" + engine::EscapeForLog(cell.value_or("")) +
                           "\" is not " + std::string(what) + "; row left out");
        return nullptr;
    };
    auto data = std::make_shared<InteriorData>();
    data->CATEGORY = row.CATEGORY.value_or("");
    // Each tuple ties a column name for the error line to the cell to read and the field to fill.
    // An absent cell reads as empty text, which is no number, so all four columns are required.
    // The first bad cell ends the build, which keeps it to one error line per row.
    for (const auto& [column, cell, out] :
         {std::tuple{"CATEGORY_ID", &row.CATEGORY_ID, &data->CATEGORY_ID},
          std::tuple{"PRODUCT_ID", &row.PRODUCT_ID, &data->PRODUCT_ID},
          std::tuple{"DESIGN_ID", &row.DESIGN_ID, &data->DESIGN_ID}, std::tuple{"PRICE", &row.PRICE, &data->Price}}) {
        std::optional<int32_t> number = engine::ParseInt32(engine::Trim(cell->value_or("")));
        if (!number) return refuse(column, *cell, "a decimal integer");
        *out = *number;
    }
    data->Model = row.MODEL.value_or("");
    const std::string payment = row.PURCAHSE_TYPE.value_or("");
    // The empty cell is tested first because TryConvertItemId reads empty text as 0, which would
    // pass as a valid payment item. "COIN" gives 2 here, and an empty cell gives none and is
    // refused.
    std::optional<int32_t> item = payment.empty() ? std::nullopt : TryConvertItemId(payment);
    if (!item) return refuse("PURCAHSE_TYPE", row.PURCAHSE_TYPE, "an item name or number");
    // The cast does not check that the number belongs to a named member; the enum is based on
    // int32_t, so it can hold any number that was parsed.
    data->PURCAHSE_TYPE = static_cast<ITEM_PREDEFINED_ID>(*item);
    std::optional<game::EventType> event = ParseEvent(row.EVENT_TYPE.value_or(""));
    if (!event) return refuse("EVENT_TYPE", row.EVENT_TYPE, "an event name");
    data->EventType = *event;
    return data;
}

}  // namespace

void InteriorDataManager::SetData(std::string_view text) { SetTable(CsvTable{std::string(text)}); }

void InteriorDataManager::SetTable(const CsvTable& table) {
    CSV2Class<InteriorDataCSV> reader{std::string(TABLE_PATH)};
    reader.Load(table);  // the reader logs every line it leaves out
    std::optional<std::vector<InteriorDataCSV>> rows = reader.TakeAll();
    for (const InteriorDataCSV& row : rows.value_or(std::vector<InteriorDataCSV>{})) {
        std::shared_ptr<InteriorData> data = BuildInterior(row);
        // Skipping before the map is indexed matters: indexing first would leave an empty list for
        // a product whose rows were all refused, and the category queries call front() on every
        // list.
        if (!data) continue;
        // The key is copied out before the pointer is moved into the list.
        const auto productId = data->PRODUCT_ID;
        m_dicInteriorDataDic[productId].push_back(std::move(data));
    }
}

const InteriorDataManager::DesignList* InteriorDataManager::FindProduct(int32_t nProductID) const {
    const DesignList* list = m_dicInteriorDataDic.Find(nProductID);
    if (!list) engine::Log::Warning(std::string(TABLE_PATH) + " has no product " + std::to_string(nProductID));
    return list;
}

const InteriorDataManager::DesignList* InteriorDataManager::GetInteriorDataByProductID(int32_t nProductID) const {
    return FindProduct(nProductID);
}

InteriorDataManager::InteriorDataPtr InteriorDataManager::GetInteriorData(int32_t nProductID, int32_t nDesignID) const {
    const DesignList* list = FindProduct(nProductID);
    if (!list) return nullptr;
    for (const InteriorDataPtr& data : *list) {
        // Ids may repeat, and the earliest row wins. A known product without this design gives
        // null and no log line.
        if (data->DESIGN_ID == nDesignID) return data;
    }
    return nullptr;
}

int32_t InteriorDataManager::GetLengthDesignList(int32_t nProductID) const {
    const DesignList* list = FindProduct(nProductID);
    return list ? static_cast<int32_t>(list->size()) : 0;
}

engine::OrderedMap<int32_t, InteriorDataManager::DesignList> InteriorDataManager::GetInteriorDatasByCategory() const {
    engine::OrderedMap<int32_t, DesignList> categories;
    // Insert keeps the entry already there, so a later product of the same category is not added.
    // If products 1 and 2 both have category 10, key 10 holds only the designs of product 1.
    for (const auto& [product, designs] : m_dicInteriorDataDic) {
        // Lists are never empty: a product appears with its first design.
        categories.Insert(designs.front()->CATEGORY_ID, designs);
    }
    return categories;
}

std::vector<int32_t> InteriorDataManager::GetSameCategoryProuctIDList(const InteriorData& interiorData) const {
    std::vector<int32_t> products;
    for (const auto& [product, designs] : m_dicInteriorDataDic) {
        // The wanted category is the one on the passed design itself, while each candidate is
        // judged by its first design. The passed product is left out by id, even when its first
        // design has another category.
        if (product != interiorData.PRODUCT_ID && designs.front()->CATEGORY_ID == interiorData.CATEGORY_ID) {
            products.push_back(product);
        }
    }
    return products;
}

std::vector<int32_t> InteriorDataManager::GetCategoryIDS() const {
    engine::OrderedSet<int32_t> categories;
    // The set drops repeats: first designs with categories 10, 20, 10 give 10, 20.
    for (const auto& [product, designs] : m_dicInteriorDataDic) categories.Add(designs.front()->CATEGORY_ID);
    return categories.Items();
}

InteriorDataManager::DesignList InteriorDataManager::GetSameGategoryDatas(int32_t categoryID, int32_t designID) const {
    DesignList found;
    for (const auto& [product, designs] : m_dicInteriorDataDic) {
        for (const InteriorDataPtr& data : designs) {
            // Each design is judged by its own category here, not by the first design of its
            // product. One product can add several entries when its table rows repeat a design.
            if (data->CATEGORY_ID == categoryID && data->DESIGN_ID == designID) found.push_back(data);
        }
    }
    return found;
}

std::shared_ptr<data::DataLoader> MakeInteriorDataLoader() { return std::make_shared<InteriorDataLoader>(); }

}  // namespace game
