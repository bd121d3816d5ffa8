/*
 * Turns table rows into vehicles and toys kept in table order, and logs and counts each row it
 * cannot use. Vehicle rows and vehicle names arrive through separate loaders, in either order:
 * names that come first wait in the manager, and the next vehicle table applies them. Text input
 * is wrapped in a CsvTable and sent through SetTable, so both entries share one path. The two
 * validation functions then walk what was kept and start their totals from the refused-row counts,
 * so they belong after the loading.
 */
#include "game/data/vehicle_data_manager.hpp"

#include <array>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/resource/resource_path.hpp"
#include "engine/text/number.hpp"
#include "game/data/constants.hpp"
#include "game/data/localization/localization_manager.hpp"

namespace game {

namespace {

constexpr std::string_view kVehicleTable = "vehicle table";
constexpr std::string_view kToyTable = "toy table";

// Both are compared with an option's payment type cast to int32_t, so they must stay equal to the
// numbers of those ITEM_PREDEFINED_ID members.
constexpr int32_t kPeanut = 1;
constexpr int32_t kCoin = 2;
// The range is inclusive at both ends: 30 and 34 pass ValidateToyData, 29 and 35 are breaches.
constexpr int32_t kFirstDogToy = 30;  // DT_BONE1
constexpr int32_t kLastDogToy = 34;   // DT_BONE5

std::string ItemText(ITEM_PREDEFINED_ID id) { return engine::EnumName(id); }

// An item named by its member name (exact case) or its number. NULL, 0
// and anything that is not an item member are no item.
std::optional<ITEM_PREDEFINED_ID> ParseItem(std::string_view text) {
    std::optional<int32_t> value = TryConvertItemId(text);
    if (!value || *value <= 0) return std::nullopt;
    const auto id = static_cast<ITEM_PREDEFINED_ID>(*value);
    // A positive number may still belong to no member, and the cast accepts it without complaint,
    // so the name lookup is what proves the item exists.
    if (!engine::FindEnumName(id)) return std::nullopt;
    return id;
}

// A skill by its exact member name; the empty cell is no skill.
std::optional<VehicleSkillType> ParseSkill(std::string_view text) {
    // Null is a real result here, so the caller can tell a vehicle without a skill from a misspelt
    // one: an empty cell gives Null, "Glide" gives Glide, and "glide" gives nullopt and costs the
    // row.
    if (text.empty()) return VehicleSkillType::Null;
    for (const auto& entry : kVehicleSkillTypeNames) {
        if (entry.name == text) return entry.value;
    }
    return std::nullopt;
}

SUPPORTED_LANGUAGE_TYPE CurrentLanguage() {
    // A language setting that ParseLanguage does not recognise falls back to English.
    return ParseLanguage(LocalizationManager::Instance().Language()).value_or(SUPPORTED_LANGUAGE_TYPE::English);
}

// One error line for a model file name that cannot be joined to its folder.
int CheckModelName(std::string_view what, std::string_view column, const std::string& name) {
    // An empty name passes, so a caller that requires a model has to test for emptiness itself, as
    // ValidateToyData does. The result is 0 or 1, ready to be added to a breach count.
    if (name.empty() || IsSafeResourceName(name)) return 0;
    engine::Log::Error(std::string(what) + ": " + std::string(column) + " \"" + engine::EscapeForLog(name) +
                       "\" is not a plain file name; no model can be loaded for it");
    return 1;
}

}  // namespace

// ---- vehicles ----------------------------------------------------------------

std::optional<VehicleOptionData> VehicleOptionData::FromRow(const VehicleDataFromCSV& row, std::string& problem) {
    // A missing cell is treated like an empty one, so the problem text then shows a pair of empty
    // quotes.
    const std::string payment = row.PaymentType.value_or(std::string());
    std::optional<ITEM_PREDEFINED_ID> paymentType = ParseItem(payment);
    if (!paymentType) {
        problem = "PaymentType \"" + engine::EscapeForLog(payment) + "\" names no item";
        return std::nullopt;
    }
    const std::string skills = row.Skills.value_or(std::string());
    std::optional<VehicleSkillType> skill = ParseSkill(skills);
    if (!skill) {
        problem = "Skills \"" + engine::EscapeForLog(skills) + "\" names no skill";
        return std::nullopt;
    }
    // Filled only after both cells have parsed, so a refused row never yields a partly filled
    // option.
    VehicleOptionData option;
    option.m_vehicleID = row.VehicleID;
    // Model names are taken as they are. A bad one does not cost the row; ValidateVehicleData
    // reports it later.
    option.m_templateUIModelFile = row.TemplateUIModelFile.value_or(std::string());
    option.m_templateGameModelFile = row.TemplateGameModelFile.value_or(std::string());
    option.m_price = row.Price;
    option.m_paymentType = *paymentType;
    option.m_skillType = *skill;
    return option;
}

std::string VehicleDataManager::VehicleIDString(int32_t id) { return std::to_string(id); }

// The caller shares the live object: a later row or name for the same id shows through the
// pointer. After DataClear the caller keeps the old object, and a reload makes a new one.
std::shared_ptr<const VehicleData> VehicleDataManager::GetVehicleData(int32_t id) const {
    const std::shared_ptr<VehicleData>* found = m_dicVehicleData.Find(id);
    return found ? *found : nullptr;
}

std::vector<std::shared_ptr<const VehicleData>> VehicleDataManager::GetVehicleDataList() const {
    std::vector<std::shared_ptr<const VehicleData>> list;
    list.reserve(m_dicVehicleData.Size());
    for (const auto& [id, data] : m_dicVehicleData) list.push_back(data);
    return list;
}

void VehicleDataManager::SetData(std::string_view text) { SetTable(CsvTable{std::string(text)}); }

void VehicleDataManager::SetTable(const CsvTable& table) {
    const std::string_view text = table.Text();
    engine::Log::Info("Vehicle Data Loaded : " + std::string(text));
    CSV2Class<VehicleDataFromCSV> reader{std::string(kVehicleTable)};
    reader.Load(table);
    // No result from the reader counts as zero rows, so the waiting names below are still looked
    // at.
    std::optional<std::vector<VehicleDataFromCSV>> rows = reader.TakeAll();
    for (const VehicleDataFromCSV& row : rows.value_or(std::vector<VehicleDataFromCSV>())) {
        std::string problem;
        std::optional<VehicleOptionData> option = VehicleOptionData::FromRow(row, problem);
        // Refused before the vehicle is looked up or made, so an id whose rows are all bad gets no
        // entry.
        if (!option) {
            engine::Log::Error(std::string(kVehicleTable) + ": vehicle " + std::to_string(row.VehicleID) + ": " +
                               problem + "; row skipped");
            ++m_nRefusedRows;
            continue;
        }
        // The vehicle is made at its first good row and reused after that. Rows for 3, 5, 3 give
        // two vehicles in the order 3, 5, with vehicle 3 holding the option of the third row.
        std::shared_ptr<VehicleData>* data = m_dicVehicleData.Find(row.VehicleID);
        if (!data) {
            m_dicVehicleData.Set(row.VehicleID, std::make_shared<VehicleData>(row.VehicleID));
            data = m_dicVehicleData.Find(row.VehicleID);
        }
        (*data)->AddOption(std::move(*option));
    }
    // The member is emptied before the call and the rows travel by value. If this table brought no
    // usable vehicle, the map is still empty and ApplyDisplayString puts the rows back to wait.
    if (!m_displayStringCSVList.empty()) ApplyDisplayString(std::exchange(m_displayStringCSVList, {}));
}

// Names already applied go with their vehicles and the waiting ones are dropped too, so the name
// table has to be loaded again after a clear.
void VehicleDataManager::DataClear() {
    m_dicVehicleData.Clear();
    m_displayStringCSVList.clear();
    m_nRefusedRows = 0;
}

void VehicleDataManager::ApplyDisplayString(std::vector<DisplayStringCSV> rows) {
    // Without this return, an empty list arriving before the vehicles would overwrite the names
    // already waiting.
    if (rows.empty()) return;
    if (m_dicVehicleData.Empty()) {
        // The new rows take the place of a batch already waiting; the two are not joined. Their
        // ids are not parsed yet, which is why ValidateVehicleData checks the waiting rows itself.
        m_displayStringCSVList = std::move(rows);
        return;
    }
    // Read once for the whole batch. The rows are not kept after use, so a later change of
    // language leaves these names as they are until the name table is applied again.
    const SUPPORTED_LANGUAGE_TYPE language = CurrentLanguage();
    for (const DisplayStringCSV& row : rows) {
        const std::string id = row.ID.value_or(std::string());
        std::optional<int32_t> vehicleID = engine::ParseInt32(id);
        if (!vehicleID) {
            engine::Log::Error(std::string(VehicleDataStringLoader::TABLE_PATH) + ": ID \"" + engine::EscapeForLog(id) +
                               "\" is not a vehicle id; name row skipped");
            ++m_nRefusedRows;
            continue;
        }
        // A valid id with no vehicle is passed over without a log line and without being counted.
        if (std::shared_ptr<VehicleData>* data = m_dicVehicleData.Find(*vehicleID)) {
            (*data)->SetDisplayString(row.GetStringByLanguage(language));
        }
    }
    m_displayStringCSVList.clear();
}

void VehicleDataStringLoader::SetData(std::string_view text) { SetTable(CsvTable{std::string(text)}); }

void VehicleDataStringLoader::SetTable(const CsvTable& table) {
    CSV2Class<DisplayStringCSV> reader{std::string(TABLE_PATH)};
    reader.Load(table);
    // A table that gives no rows becomes an empty list, which leaves the vehicles and the waiting
    // names untouched.
    VehicleDataManager::Instance().ApplyDisplayString(reader.TakeAll().value_or(std::vector<DisplayStringCSV>()));
}

std::shared_ptr<data::DataLoader> MakeVehicleDataStringLoader() { return std::make_shared<VehicleDataStringLoader>(); }

int ValidateVehicleData() {
    const VehicleDataManager& manager = VehicleDataManager::Instance();
    // Starts from the rows refused while loading. With 2 of those and one vehicle that has a wrong
    // payment type and a bad UI model name, the result is 2 + 1 + 1 = 4.
    int breaches = manager.RefusedRowCount();
    for (const std::shared_ptr<const VehicleData>& data : manager.GetVehicleDataList()) {
        const VehicleOptionData* option = data->GetOption();
        if (!option) continue;
        const std::string what = std::string(kVehicleTable) + ": vehicle " + std::to_string(data->ID());
        const auto payment = static_cast<int32_t>(option->PaymentType());
        if (payment != kCoin && payment != kPeanut) {
            engine::Log::Error(what + ": PaymentType " + ItemText(option->PaymentType()) +
                               " is neither COIN nor PEANUT; the store cannot sell it");
            ++breaches;
        }
        breaches += CheckModelName(what, "TemplateUIModelFile", option->TemplateUIModelFile());
        breaches += CheckModelName(what, "TemplateGameModelFile", option->TemplateGameModelFile());
    }
    // This list is empty once the names have been applied, and bad ids met then are already in
    // RefusedRowCount, so no name row is counted twice.
    for (const DisplayStringCSV& row : manager.PendingDisplayStrings()) {
        const std::string id = row.ID.value_or(std::string());
        if (!engine::ParseInt32(id)) {
            engine::Log::Error(std::string(VehicleDataStringLoader::TABLE_PATH) + ": ID \"" + engine::EscapeForLog(id) +
                               "\" is not a vehicle id");
            ++breaches;
        }
    }
    return breaches;
}

// ---- toys --------------------------------------------------------------------

std::string ToyDataManager::GetToyTemplateName(ITEM_PREDEFINED_ID toyID) const {
    const ToyData* data = m_dicToyDataList.Find(toyID);
    return data ? data->TemplateName : std::string();
}

std::vector<std::string> ToyDataManager::GetToyTemplateNameList() const {
    std::vector<std::string> names;
    names.reserve(m_dicToyDataList.Size());
    for (const auto& [id, data] : m_dicToyDataList) names.push_back(data.TemplateName);
    return names;
}

void ToyDataManager::SetData(std::string_view text) { SetTable(CsvTable{std::string(text)}); }

void ToyDataManager::SetTable(const CsvTable& table) {
    CSV2Class<ToyDataFormCSV> reader{std::string(kToyTable)};
    reader.Load(table);
    std::optional<std::vector<ToyDataFormCSV>> rows = reader.TakeAll();
    for (const ToyDataFormCSV& row : rows.value_or(std::vector<ToyDataFormCSV>())) {
        const std::string cell = row.ToyID.value_or(std::string());
        // Accepts an item of any kind. An item outside the dog-toy range is still stored, and
        // ValidateToyData reports it.
        std::optional<ITEM_PREDEFINED_ID> toyID = ParseItem(cell);
        if (!toyID) {
            engine::Log::Error(std::string(kToyTable) + ": ToyID \"" + engine::EscapeForLog(cell) +
                               "\" names no item; row skipped");
            ++m_nRefusedRows;
            continue;
        }
        // A repeated ToyID leaves the first row in place and is not counted as refused, whereas
        // for vehicles the last row wins.
        m_dicToyDataList.Insert(*toyID, ToyData{*toyID, row.TemplateGameModelFile.value_or(std::string())});
    }
}

void ToyDataManager::DataClear() {
    m_dicToyDataList.Clear();
    m_nRefusedRows = 0;
}

int ValidateToyData() {
    const ToyDataManager& manager = ToyDataManager::Instance();
    int breaches = manager.RefusedRowCount();
    for (const auto& [id, data] : manager.GetToyDataList()) {
        const auto value = static_cast<int32_t>(id);
        const std::string what = std::string(kToyTable) + ": toy " + ItemText(id);
        if (value < kFirstDogToy || value > kLastDogToy) {
            engine::Log::Error(what + " is not a dog-toy item");
            ++breaches;
        }
        // Tested here because CheckModelName lets an empty name pass. One toy can add two
        // breaches, one for its id and one for its name.
        if (data.TemplateName.empty()) {
            engine::Log::Error(what + " has no TemplateGameModelFile");
            ++breaches;
        } else {
            breaches += CheckModelName(what, "TemplateGameModelFile", data.TemplateName);
        }
    }
    return breaches;
}

}  // namespace game
