#pragma once
// The customer table: the kinds of guest that visit the barber shop, with
// their model, the material wished at each of the five styling steps, the
// styling time, the hint price, and from which level and reputation they
// come.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/lazy_singleton.hpp"
#include "engine/text/enum_names.hpp"
#include "engine/text/ordered_map.hpp"
#include "game/data/data_loader.hpp"

namespace game {

// One guest kind, built from one table row; never changes.
class CustomerData {
public:
    enum class Type : int32_t {
        CUPCAKE = 0,
        SOBORO = 1,
        CHILD = 2,
        DOUGHNUT = 3,
        TART = 4,
        MINICAKE = 5,
    };

    int32_t id_ = 0;
    Type type_ = Type::CUPCAKE;
    std::string model_;
    // Material ids wished at the five steps; -1 wishes nothing.
    int32_t condition_deco_1_ = -1;
    int32_t condition_deco_2_ = -1;
    int32_t condition_deco_3_ = -1;
    int32_t condition_deco_4_ = -1;
    int32_t condition_deco_5_ = -1;
    float reward_rate_ = 0.0f;
    int32_t costDiaForHint = 0;
    int32_t player_level = 0;
    float deco_time = 0.0f;
    int32_t grade = 0;
    bool isEvent = false;
};

inline constexpr engine::EnumEntry<CustomerData::Type> kCustomerTypeMembers[] = {
    {CustomerData::Type::CUPCAKE, "CUPCAKE"}, {CustomerData::Type::SOBORO, "SOBORO"},
    {CustomerData::Type::CHILD, "CHILD"},     {CustomerData::Type::DOUGHNUT, "DOUGHNUT"},
    {CustomerData::Type::TART, "TART"},       {CustomerData::Type::MINICAKE, "MINICAKE"},
};
constexpr std::span<const engine::EnumEntry<CustomerData::Type>> EnumNamesOf(CustomerData::Type) {
    return kCustomerTypeMembers;
}

class CustomerDataManager : public engine::LazySingleton<CustomerDataManager>, public data::DataLoader {
public:
    static constexpr std::string_view TABLE_PATH = "GameData/800507852";
    using CustomerDataPtr = std::shared_ptr<const CustomerData>;
    using CustomerMap = engine::OrderedMap<int32_t, CustomerDataPtr>;

    // Logs the text, then adds each row whose id is new, in table order. A
    // row whose TYPE names no member or whose EXTRA_REWARD_RATE is not a
    // number (or whose number cells do not read) is left out, logged.
    void SetData(std::string_view text) override;
    void SetTable(const CsvTable& table) override;
    void DataClear() override { m_dicCustomerData.Clear(); }

    // The id map itself, in table order.
    const CustomerMap& GetCustomerDic() const { return m_dicCustomerData; }
    // None (with a warning) for an id the table does not hold.
    CustomerDataPtr GetCustomerDataByID(int32_t nID) const;

    // The kinds styled on the styling screen; SOBORO and CHILD play mini-games.
    static bool CheckBasicType(CustomerData::Type type);

private:
    friend class engine::LazySingleton<CustomerDataManager>;
    CustomerDataManager() = default;

    CustomerMap m_dicCustomerData;
};

// A second loader of the customer table that no load-list entry uses: it
// reads the text and keeps nothing, and its clear empties the manager.
class CustomerDataLoader : public data::DataLoader {
public:
    void SetData(std::string_view text) override;
    void SetTable(const CsvTable& table) override;
    void DataClear() override { CustomerDataManager::Instance().DataClear(); }
};

// The loader of the customer table's load-list entry (forwards to the manager).
std::shared_ptr<data::DataLoader> MakeCustomerDataManagerLoader();

}  // namespace game
