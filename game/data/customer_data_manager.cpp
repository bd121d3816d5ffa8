/*
 * Turns the rows of the customer table into shared read-only records, kept by id in one manager.
 * Text is split into a table first, the reader maps its lines to rows, and each row is then
 * checked and converted before it is stored. A bad row costs only itself: it is logged and the
 * loop goes on. Loading adds to what is already held, so replacing the data needs a DataClear
 * before the next load.
 */
#include "game/data/customer_data_manager.hpp"

#include <optional>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/resource/resource_path.hpp"
#include "engine/text/number.hpp"
#include "engine/text/strings.hpp"
#include "game/data/csv2class.hpp"
#include "game/data/tables/shop_tables.hpp"

namespace game {
namespace {

std::string Where(int32_t id) {
    return std::string(CustomerDataManager::TABLE_PATH) + " customer " + std::to_string(id);
}

// Exact member names only: the table writes the kind by name.
std::optional<CustomerData::Type> ParseType(std::string_view text) {
    for (const auto& entry : kCustomerTypeMembers) {
        if (entry.name == text) return entry.value;
    }
    return std::nullopt;
}

// Both cells that can fail are checked before the record is created, so a null result means the
// row was rejected and no half-filled record gets out. A missing TYPE becomes the empty text,
// which matches no member name and is rejected the same way.
std::shared_ptr<CustomerData> BuildCustomer(const CustomerDataFromCSV& row) {
    const std::string type = row.TYPE.value_or("");
    std::optional<CustomerData::Type> kind = ParseType(type);
    if (!kind) {
        engine::Log::Error(Where(row.ID) + ": TYPE \"" + engine::EscapeForLog(type) +
                           "\" names no customer type; row left out");
        return nullptr;
    }
    const std::string rate = row.EXTRA_REWARD_RATE.value_or("");
    std::optional<float> rewardRate = engine::ParseFloat(engine::Trim(rate));
    if (!rewardRate) {
        engine::Log::Error(Where(row.ID) + ": EXTRA_REWARD_RATE \"" + engine::EscapeForLog(rate) +
                           "\" is not a number; row left out");
        return nullptr;
    }
    auto data = std::make_shared<CustomerData>();
    data->id_ = row.ID;
    data->type_ = *kind;
    data->model_ = row.MODEL.value_or("");
    data->condition_deco_1_ = row.COND_DECO1;
    data->condition_deco_2_ = row.COND_DECO2;
    data->condition_deco_3_ = row.COND_DECO3;
    data->condition_deco_4_ = row.COND_DECO4;
    data->condition_deco_5_ = row.COND_DECO5;
    data->reward_rate_ = *rewardRate;
    data->costDiaForHint = row.CostDiaForHint;
    data->player_level = row.PLAYER_LEVEL;
    data->deco_time = row.DECO_TIME;
    data->grade = row.GRADE;
    // Exactly 1 marks an event customer; 0, 2 or -1 all give false.
    data->isEvent = row.EVENT == 1;
    return data;
}

// Holds no data of its own: each call goes to the single manager, so separate loader objects all
// fill and clear the same map.
class CustomerTableLoader : public data::DataLoader {
public:
    void SetData(std::string_view text) override { CustomerDataManager::Instance().SetData(text); }
    void SetTable(const CsvTable& table) override { CustomerDataManager::Instance().SetTable(table); }
    void DataClear() override { CustomerDataManager::Instance().DataClear(); }
};

}  // namespace

// The temporary table lives until SetTable returns, so nothing in there may keep views into it.
void CustomerDataManager::SetData(std::string_view text) { SetTable(CsvTable{std::string(text)}); }

void CustomerDataManager::SetTable(const CsvTable& table) {
    const std::string_view text = table.Text();
    engine::Log::Info("Customer Data Loaded : " + std::string(text));
    CSV2Class<CustomerDataFromCSV> reader{std::string(TABLE_PATH)};
    reader.Load(table);  // the reader logs every line it leaves out
    std::optional<std::vector<CustomerDataFromCSV>> rows = reader.TakeAll();
    for (const CustomerDataFromCSV& row : rows.value_or(std::vector<CustomerDataFromCSV>{})) {
        // The map also holds rows of earlier loads, and those win over new ones too. A rejected
        // row is never stored, so a later row with the same id can still take its place.
        if (m_dicCustomerData.Contains(row.ID)) {
            engine::Log::Warning(Where(row.ID) + " appears again; the first row stays");
            continue;
        }
        // Null results are not stored, so a record found in the map is never null.
        if (std::shared_ptr<CustomerData> data = BuildCustomer(row)) m_dicCustomerData.Set(row.ID, std::move(data));
    }
}

// The caller shares ownership, so a record it holds outlives a DataClear of the manager.
CustomerDataManager::CustomerDataPtr CustomerDataManager::GetCustomerDataByID(int32_t nID) const {
    if (const CustomerDataPtr* found = m_dicCustomerData.Find(nID)) return *found;
    engine::Log::Warning(std::string(TABLE_PATH) + " has no customer " + std::to_string(nID));
    return nullptr;
}

bool CustomerDataManager::CheckBasicType(CustomerData::Type type) {
    switch (type) {
        case CustomerData::Type::CUPCAKE:
        case CustomerData::Type::DOUGHNUT:
        case CustomerData::Type::TART:
        case CustomerData::Type::MINICAKE: return true;
        default: return false;
    }
}

void CustomerDataLoader::SetData(std::string_view text) { SetTable(CsvTable{std::string(text)}); }

void CustomerDataLoader::SetTable(const CsvTable& table) {
    CSV2Class<CustomerDataFromCSV> reader{std::string(CustomerDataManager::TABLE_PATH)};
    // The rows stay in the local reader and go away with it; the manager's map is not touched.
    reader.Load(table);
}

std::shared_ptr<data::DataLoader> MakeCustomerDataManagerLoader() { return std::make_shared<CustomerTableLoader>(); }

}  // namespace game
