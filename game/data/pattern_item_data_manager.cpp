/*
 * Reads the pattern item table into an ordered map keyed by name and answers which template an
 * item shows in a given theme. A load fills a separate map first and swaps it in only if at least
 * one row survived, so a bad table cannot wipe the items in use. Lookups hand out shared pointers
 * to const items, which keep an item alive even after a reload has replaced the map.
 */
#include "game/data/pattern_item_data_manager.hpp"

#include <unordered_set>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/resource/resource_path.hpp"
#include "game/data/csv2class.hpp"
#include "game/data/member_name.hpp"
#include "game/data/tables/stage_tables.hpp"

namespace game {
namespace {

// Keeps two cases apart in the log: an empty cell shows as a pair of quotes, a missing column as
// (no column).
std::string Quoted(const std::optional<std::string>& cell) {
    return cell ? "\"" + engine::EscapeForLog(*cell) + "\"" : std::string("(no column)");
}

// Holds no data itself; every instance forwards to the same singleton, so loaders can be created
// and dropped without losing the table.
class PatternItemDataLoader : public data::DataLoader {
public:
    void SetData(std::string_view text) override { PatternItemDataManager::Instance().SetData(text); }
    void SetTable(const CsvTable& table) override { PatternItemDataManager::Instance().SetTable(table); }
    void DataClear() override { PatternItemDataManager::Instance().DataClear(); }
};

}  // namespace

void PatternItemDataManager::SetData(std::string_view text) { SetTable(CsvTable{std::string(text)}); }

void PatternItemDataManager::SetTable(const CsvTable& table) {
    const std::string_view text = table.Text();
    engine::Log::Info("PaternItem Data Loaded : " + std::string(text));
    CSV2Class<PatternItemDataCSV> reader{std::string(TABLE_PATH)};
    reader.Load(table);  // logs each broken line and skips it
    std::optional<std::vector<PatternItemDataCSV>> rows = reader.TakeAll();
    if (!rows || rows->empty()) return;

    PatternItemMap items;
    for (const PatternItemDataCSV& row : *rows) {
        // A row without a name is still stored, under the empty key. GetPatternItemData refuses
        // that key, but Items and the template list include the row.
        const std::string name = row.PatternName.value_or(std::string());
        const std::string where = std::string(TABLE_PATH) + ": pattern item \"" + engine::EscapeForLog(name) + "\"";
        // An absent cell is looked up as empty text, so it takes the same error path as an unknown
        // name.
        std::optional<PatternItemData::TYPE> type = MemberNamed<PatternItemData::TYPE>(row.Type.value_or(""));
        if (!type) {
            engine::Log::Error(where + ": Type " + Quoted(row.Type) + " is no track object type; row left out");
            continue;
        }
        std::optional<PatternItemData::BATCH_TYPE> batch =
            MemberNamed<PatternItemData::BATCH_TYPE>(row.Batch_type.value_or(""));
        if (!batch) {
            engine::Log::Error(where + ": Batch_type " + Quoted(row.Batch_type) +
                               " is no placement name; row left out");
            continue;
        }
        auto data = std::make_shared<PatternItemData>();
        data->patternName = name;
        data->type = *type;
        data->PN_BakeryTown = row.PN_BakeryTown.value_or(std::string());
        data->PN_Bakeshop = row.PN_Bakeshop.value_or(std::string());
        data->PN_Bathroom = row.PN_Bathroom.value_or(std::string());
        data->PN_Harlem = row.PN_Harlem.value_or(std::string());
        data->PN_HumBakery = row.PN_HumBakery.value_or(std::string());
        data->PN_Castle = row.PN_Castle.value_or(std::string());
        data->PN_Beach = row.PN_Beach.value_or(std::string());
        data->posY = row.posY;
        data->batch_type_ = *batch;
        // This check has to come before Set, since afterwards the name would be found for every
        // row.
        if (items.Contains(name)) engine::Log::Warning(where + " has a later row; the later one is used");
        items.Set(name, std::move(data));
    }
    if (items.Empty()) {
        // Nothing usable came: what the runner had stays.
        engine::Log::Error(std::string(TABLE_PATH) + ": no row could be read; the pattern items stay as they were");
        return;
    }
    m_PatternItemDatas = std::move(items);
}

void PatternItemDataManager::DataClear() {
    // The map is emptied but the optional stays set, so Items then gives a pointer to an empty map
    // instead of null.
    if (m_PatternItemDatas) m_PatternItemDatas->Clear();
}

PatternItemDataManager::PatternItemDataPtr PatternItemDataManager::GetPatternItemData(std::string_view name) const {
    if (name.empty() || !m_PatternItemDatas) return nullptr;
    return m_PatternItemDatas->ValueOr(name, nullptr);
}

std::string PatternItemDataManager::GetPatternItemTemplateName(const PatternItemData& data, ThemaType type) {
    const std::string* own = nullptr;
    switch (type) {
        case ThemaType::Bakeshop: own = &data.PN_Bakeshop; break;
        case ThemaType::BakeryTown: own = &data.PN_BakeryTown; break;
        case ThemaType::HumBakery: own = &data.PN_HumBakery; break;
        case ThemaType::Bathroom: own = &data.PN_Bathroom; break;
        case ThemaType::Harlem: own = &data.PN_Harlem; break;
        case ThemaType::Castle: own = &data.PN_Castle; break;
        case ThemaType::Beach: own = &data.PN_Beach; break;
        default: break;  // None, Turnel and values with no name
    }
    // With PN_Beach empty and PN_BakeryTown "Coin", the Beach theme gets "Coin". The result is
    // empty when both are, so callers must expect that.
    return own && !own->empty() ? *own : data.PN_BakeryTown;
}

std::vector<std::string> PatternItemDataManager::GetPattermItemTemplateNamesByThema(ThemaType type) const {
    std::vector<std::string> names;
    if (!m_PatternItemDatas) return names;
    std::unordered_set<std::string> seen;
    for (const auto& [name, data] : *m_PatternItemDatas) {
        std::string templateName = GetPatternItemTemplateName(*data, type);
        // The set takes a copy of the name, which leaves the original free to be moved into the
        // list. Two items that fall back to the same BakeryTown template give one entry.
        if (templateName.empty() || !seen.insert(templateName).second) continue;
        names.push_back(std::move(templateName));
    }
    return names;
}

std::shared_ptr<data::DataLoader> MakePatternItemDataLoader() { return std::make_shared<PatternItemDataLoader>(); }

}  // namespace game
