/*
 * Turns the costume table's text into shared CostumeData records grouped by character, answers
 * lookups on them and checks the result against the character table. SetData wraps its text for
 * SetTable, which reads rows through CSV2Class, converts the cells left as text and appends one
 * record per row. Problems met on the way add to m_nLoadProblems, and ValidateCostumeData starts
 * its own count from that number. Because loading appends, a reload needs DataClear first, or each
 * costume is listed twice. Validation reads both managers, so both tables have to be loaded before
 * it runs.
 */
#include "game/data/costume_data_manager.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/resource/resource_path.hpp"
#include "engine/text/enum_names.hpp"
#include "engine/text/number.hpp"
#include "game/data/character_data_manager.hpp"
#include "game/data/csv2class.hpp"
#include "game/data/item_id_text.hpp"
#include "game/data/tables/progression_tables.hpp"

namespace game {
namespace {

std::string Where(int32_t character, int32_t costume) {
    return std::string(CostumeDataManager::TABLE_PATH) + " costume " +
           CostumeDataManager::CostumeIDString(character, costume);
}

// An item cell read the way the item catalogue reads item ids: empty is 0,
// a member name or number other than 0 is that id, else a plain number,
// else 0 with an error line.
int32_t ConvertItemIdCell(std::string_view text, const std::string& where) {
    if (text.empty()) return 0;
    // An id of 0 found here is passed over. The cell "0" is then settled by the number parse
    // without an error line, while a member name standing for 0 fails both steps and ends at the
    // error line, still as 0.
    if (std::optional<int32_t> id = ItemIdByNameOrNumber(text); id && *id != 0) return *id;
    if (std::optional<int32_t> number = engine::ParseInt32(text)) return *number;
    engine::Log::Error("Parsing Error : " + engine::EscapeForLog(text) + " (" + where + ")");
    return 0;
}

}  // namespace

// The separator keeps pairs apart that would otherwise run together: 1 and 12 give "1_12", 11 and
// 2 give "11_2". ValidateCostumeNames looks names up by this exact text, so the format has to
// match the keys in the name table.
std::string CostumeDataManager::CostumeIDString(int32_t nCharacterID, int32_t nCostumeID) {
    return std::to_string(nCharacterID) + "_" + std::to_string(nCostumeID);
}

// The temporary table lives until SetTable returns, which is long enough because the rows hold
// their own strings.
void CostumeDataManager::SetData(std::string_view text) { SetTable(CsvTable{std::string(text)}); }

void CostumeDataManager::SetTable(const CsvTable& table) {
    const std::string_view text = table.Text();
    engine::Log::Info("Costume Data Loaded : " + std::string(text));
    CSV2Class<CostumeDataFromCSV> reader{std::string(TABLE_PATH)};
    // Load gives a single false however many lines break the format, so three bad lines add 1
    // here, not 3. The rows that did read are still taken below.
    if (!reader.Load(table)) ++m_nLoadProblems;  // the reader logged each line
    std::optional<std::vector<CostumeDataFromCSV>> rows = reader.TakeAll();
    for (const CostumeDataFromCSV& row : rows.value_or(std::vector<CostumeDataFromCSV>{})) {
        const std::string where = Where(row.CharacterID, row.CostumeID);
        // Filled through a mutable pointer, then stored as a pointer to const, so whoever receives
        // the record later cannot change it.
        auto data = std::make_shared<CostumeData>();
        data->m_nCostumeID = row.CostumeID;
        data->m_strTemplateUIModelFile = row.TemplateUIModelFile.value_or("");
        data->m_strTemplateGameModelFile = row.TemplateGameModelFile.value_or("");
        data->m_nPaymentType = ConvertItemIdCell(row.PaymentType.value_or(""), where);
        data->m_nPrice = row.Price;
        const std::string product = row.ProductID.value_or("");
        // An empty cell is a normal case: the id stays -1 and no problem is counted.
        if (!product.empty()) {
            if (std::optional<int32_t> id = engine::ParseInt32(product)) {
                data->m_nProductID = *id;
            } else {
                engine::Log::Error(where + ": ProductID \"" + engine::EscapeForLog(product) +
                                   "\" is not a number; the costume is sold by no product");
                ++m_nLoadProblems;
            }
        }
        // Only 1 means yes; 0, 2 or an empty cell, which reads as 0, give false.
        data->m_bNeedBaseCostume = row.NeedBaseCostume == 1;
        data->m_fBonusMaterial = row.BonusMaterial;
        data->m_strIconName = row.IconName.value_or("");
        const std::string event = row.EVENT_TYPE.value_or("");
        if (!event.empty()) {
            std::optional<game::EventType> type = engine::ParseEnum<game::EventType>(event);
            // Both bounds are exclusive, so a cell naming None or MAX is treated like an unknown
            // name: logged, counted, and the field stays None.
            if (type && *type > game::EventType::None && *type < game::EventType::MAX) {
                data->m_eEventType = *type;
            } else {
                engine::Log::Error(where + ": EVENT_TYPE \"" + engine::EscapeForLog(event) +
                                   "\" names no event; the costume counts as a regular one");
                ++m_nLoadProblems;
            }
        }
        // The character's first row creates its list, so a list that exists holds at least one
        // costume. Push order is table order, which the position check in ValidateCostumeData
        // depends on.
        m_dicCostumeData[row.CharacterID].push_back(std::move(data));
    }
}

// The count is reset with the records so that it describes only what is loaded afterwards. List
// pointers handed out earlier become invalid, but a CostumeDataPtr still keeps its own record
// alive.
void CostumeDataManager::DataClear() {
    m_dicCostumeData.Clear();
    m_nLoadProblems = 0;
}

const CostumeDataManager::CostumeList* CostumeDataManager::GetCostumeDataByCharacterID(int32_t nCharacterID) const {
    return m_dicCostumeData.Find(nCharacterID);
}

// Compares ids instead of indexing by nCostumeID, because loading accepts gaps and repeated ids.
CostumeDataManager::CostumeDataPtr CostumeDataManager::GetCostumeData(int32_t nCharacterID, int32_t nCostumeID) const {
    const CostumeList* list = m_dicCostumeData.Find(nCharacterID);
    if (!list) return nullptr;
    for (const CostumeDataPtr& data : *list) {
        if (data->CostumeID() == nCostumeID) return data;
    }
    return nullptr;
}

int32_t CostumeDataManager::GetLengthCostumeList(int32_t nCharacterID) const {
    const CostumeList* list = m_dicCostumeData.Find(nCharacterID);
    return list ? static_cast<int32_t>(list->size()) : 0;
}

std::shared_ptr<data::DataLoader> MakeCostumeDataLoader() { return std::make_shared<CostumeDataLoader>(); }

int ValidateCostumeData() {
    const CostumeDataManager& manager = CostumeDataManager::Instance();
    int breaches = manager.LoadProblemCount();
    const std::string table(CostumeDataManager::TABLE_PATH);
    const std::vector<int32_t> owners = manager.CharacterIDList();
    // Stops here with one breach, since going on would report a missing base costume for each
    // listed character.
    if (owners.empty()) {
        engine::Log::Error(table + " has no costume");
        return breaches + 1;
    }

    std::vector<int32_t> characters;
    for (const CharacterData& row : CharacterDataManager::Instance().CharacterDataArray()) {
        characters.push_back(row.CharacterID);
    }
    const auto listed = [&characters](int32_t id) {
        return std::find(characters.begin(), characters.end(), id) != characters.end();
    };

    const std::array<int32_t, 4> payments = {*ItemIdByNameOrNumber("COIN"), *ItemIdByNameOrNumber("PEANUT"),
                                             *ItemIdByNameOrNumber("CASH"), *ItemIdByNameOrNumber("T_LOGIN_FACEBOOK")};
    const int32_t cash = *ItemIdByNameOrNumber("CASH");

    // A character missing from the character table is reported once, and its costumes still go
    // through the checks below.
    for (int32_t character : owners) {
        if (!listed(character)) {
            engine::Log::Error(table + ": character " + std::to_string(character) + " has costumes but no row in " +
                               std::string(CharacterDataManager::TABLE_PATH));
            ++breaches;
        }
        // The dereference relies on owners being the keys of the same map, with no clear or load
        // in between.
        const CostumeDataManager::CostumeList& list = *manager.GetCostumeDataByCharacterID(character);
        for (size_t position = 0; position < list.size(); ++position) {
            const CostumeData& costume = *list[position];
            const std::string where = Where(character, costume.CostumeID());
            // One gap is reported for each row after it: ids 0, 2, 3 stand at positions 0, 1, 2
            // and give two breaches. A row skipped while loading causes the same shift.
            if (costume.CostumeID() != static_cast<int32_t>(position)) {
                engine::Log::Error(where + " stands where costume " + std::to_string(position) +
                                   " belongs; a character's costume ids run 0, 1, 2, ... in table order");
                ++breaches;
            }
            if (std::find(payments.begin(), payments.end(), costume.PaymentType()) == payments.end()) {
                engine::Log::Error(where + ": PaymentType " + std::to_string(costume.PaymentType()) +
                                   " is not COIN, PEANUT, CASH or T_LOGIN_FACEBOOK");
                ++breaches;
            }
            // -1 is also what an unreadable ProductID leaves behind, so a CASH costume with such a
            // cell counts twice, once from loading and once here.
            if (costume.PaymentType() == cash && costume.ProductID() == -1) {
                engine::Log::Error(where + " is paid in CASH but names no ProductID");
                ++breaches;
            }
        }
    }

    // Runs from the character table towards the costumes, which finds characters without any
    // costume row; the loop above visits only characters that have one.
    for (int32_t character : characters) {
        CostumeDataManager::CostumeDataPtr base = manager.GetCostumeData(character, 0);
        if (!base) {
            engine::Log::Error(table + ": character " + std::to_string(character) + " has no base costume 0");
            ++breaches;
        } else if (base->NeedBaseCostume()) {
            engine::Log::Error(Where(character, 0) + " needs itself to be bought (NeedBaseCostume 1)");
            ++breaches;
        }
    }
    return breaches;
}

}  // namespace game
