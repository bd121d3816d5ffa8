#pragma once
// The vehicle (wing) table with its names, and the dog-toy table.
//
// The table load list has no entry for the vehicle rows or the toy rows, so
// after start-up both managers are empty: every vehicle lookup gives none,
// every toy lookup the empty name. Only the vehicle names arrive (their
// loader is below); they wait in the vehicle manager for rows that would
// give them a vehicle to name.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/lazy_singleton.hpp"
#include "engine/text/enum_names.hpp"
#include "engine/text/ordered_map.hpp"
#include "game/data/data_loader.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/data/localization/display_string_manager.hpp"
#include "game/data/tables/vehicle_tables.hpp"

namespace game {

// Item ids; the item catalogue gives them their members.

enum class VehicleSkillType : int32_t {
    Null = 0,
    StarTrail = 1,
    DoubleJump = 2,
    SuperJump = 3,
    Glide = 4,
    Teleport = 5,
    Speedup = 6,
    Scoreup = 7,
};

inline constexpr engine::EnumEntry<VehicleSkillType> kVehicleSkillTypeNames[] = {
    {VehicleSkillType::Null, "Null"},
    {VehicleSkillType::StarTrail, "StarTrail"},
    {VehicleSkillType::DoubleJump, "DoubleJump"},
    {VehicleSkillType::SuperJump, "SuperJump"},
    {VehicleSkillType::Glide, "Glide"},
    {VehicleSkillType::Teleport, "Teleport"},
    {VehicleSkillType::Speedup, "Speedup"},
    {VehicleSkillType::Scoreup, "Scoreup"},
};
constexpr std::span<const engine::EnumEntry<VehicleSkillType>> EnumNamesOf(VehicleSkillType) {
    return kVehicleSkillTypeNames;
}

// Price, models and skill of a vehicle: one table row.
class VehicleOptionData {
public:
    // None when the row's payment type or skill names nothing; `problem`
    // then says which cell and why.
    static std::optional<VehicleOptionData> FromRow(const VehicleDataFromCSV& row, std::string& problem);

    int32_t VehicleID() const { return m_vehicleID; }
    int32_t Price() const { return m_price; }
    ITEM_PREDEFINED_ID PaymentType() const { return m_paymentType; }
    VehicleSkillType SkillType() const { return m_skillType; }
    const std::string& TemplateUIModelFile() const { return m_templateUIModelFile; }
    const std::string& TemplateGameModelFile() const { return m_templateGameModelFile; }

private:
    VehicleOptionData() = default;

    int32_t m_vehicleID = 0;
    std::string m_templateUIModelFile;
    std::string m_templateGameModelFile;
    int32_t m_price = 0;
    ITEM_PREDEFINED_ID m_paymentType{};
    VehicleSkillType m_skillType = VehicleSkillType::Null;
};

class VehicleData {
public:
    explicit VehicleData(int32_t id) : m_ID(id) {}

    int32_t ID() const { return m_ID; }
    // The name in the language current when the names were applied; none
    // until then.
    const std::optional<std::string>& DisplayString() const { return m_displayString; }
    void SetDisplayString(std::string text) { m_displayString = std::move(text); }
    // None only for a vehicle that no row has given an option yet.
    const VehicleOptionData* GetOption() const { return m_option ? &*m_option : nullptr; }
    // Replaces the option: the last row of an id wins.
    void AddOption(VehicleOptionData option) { m_option = std::move(option); }

private:
    int32_t m_ID;
    std::optional<std::string> m_displayString;
    std::optional<VehicleOptionData> m_option;
};

class VehicleDataManager : public engine::LazySingleton<VehicleDataManager>, public data::DataLoader {
public:
    // The key of a vehicle's models in the model cache.
    static std::string VehicleIDString(int32_t id);

    // Shared with whoever keeps it (a vehicle state holds on to its data).
    std::shared_ptr<const VehicleData> GetVehicleData(int32_t id) const;
    // In the order the ids first appeared in the table.
    std::vector<std::shared_ptr<const VehicleData>> GetVehicleDataList() const;

    // Adds the table's rows to what is held; names waiting for vehicles are
    // applied afterwards.
    void SetData(std::string_view text) override;
    void SetTable(const CsvTable& table) override;
    // Forgets the vehicles and the waiting names.
    void DataClear() override;
    // Names the vehicles held, in the current language; with no vehicle yet
    // the rows wait for the next SetData. An empty list changes nothing.
    void ApplyDisplayString(std::vector<DisplayStringCSV> rows);

    // Name rows still waiting for vehicles.
    const std::vector<DisplayStringCSV>& PendingDisplayStrings() const { return m_displayStringCSVList; }
    // Rows and name rows left out since the last clear, each logged then.
    int RefusedRowCount() const { return m_nRefusedRows; }

private:
    friend class engine::LazySingleton<VehicleDataManager>;
    VehicleDataManager() = default;

    engine::OrderedMap<int32_t, std::shared_ptr<VehicleData>> m_dicVehicleData;
    std::vector<DisplayStringCSV> m_displayStringCSVList;
    int m_nRefusedRows = 0;
};

// The loader of the vehicle name table ("StringData/1986664788"): hands its
// rows to the vehicle manager. Clearing it does nothing.
class VehicleDataStringLoader : public data::DataLoader {
public:
    static constexpr std::string_view TABLE_PATH = "StringData/1986664788";

    void SetData(std::string_view text) override;

    void SetTable(const CsvTable& table) override;
    void DataClear() override {}
};

// A new name loader for each load of the list.
std::shared_ptr<data::DataLoader> MakeVehicleDataStringLoader();

struct ToyData {
    ITEM_PREDEFINED_ID ToyID{};
    std::string TemplateName;  // model under the toy model folder
};

class ToyDataManager : public engine::LazySingleton<ToyDataManager>, public data::DataLoader {
public:
    // The toy's model name; the empty text when the toy has no row.
    std::string GetToyTemplateName(ITEM_PREDEFINED_ID toyID) const;
    // Model names of all toys in table order.
    std::vector<std::string> GetToyTemplateNameList() const;
    const engine::OrderedMap<ITEM_PREDEFINED_ID, ToyData>& GetToyDataList() const { return m_dicToyDataList; }

    // Adds the table's rows; a toy already held keeps its first row.
    void SetData(std::string_view text) override;
    void SetTable(const CsvTable& table) override;
    void DataClear() override;

    // Rows left out since the last clear, each logged then.
    int RefusedRowCount() const { return m_nRefusedRows; }

private:
    friend class engine::LazySingleton<ToyDataManager>;
    ToyDataManager() = default;

    engine::OrderedMap<ITEM_PREDEFINED_ID, ToyData> m_dicToyDataList;
    int m_nRefusedRows = 0;
};

// Load-time checks of authored data. Each returns the number of breaches
// and logs one error line per breach; rows the loaders already refused
// (and logged) count again here without a second line.
//
// Vehicles: the payment type is COIN or PEANUT (the store sells vehicles
// for nothing else), model file names are plain file names, name rows
// waiting for vehicles carry a decimal vehicle id.
int ValidateVehicleData();
// Toys: each is a dog-toy item with a plain model file name.
int ValidateToyData();

}  // namespace game
