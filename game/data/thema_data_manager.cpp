/*
 * Turns the theme table into shared ThemaData objects, kept by id in m_dicThemaData. Text is
 * wrapped in a CsvTable, and SetTable reads and converts the rows, whether called directly or
 * through the loader. Rows that cannot be used are logged and skipped, so one bad line does not
 * cost the rest. Loading adds to what is already stored, so DataClear has to come first when the
 * themes are to be replaced. Both lookups return null when nothing matches.
 */
#include "game/data/thema_data_manager.hpp"

#include <optional>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/resource/resource_path.hpp"
#include "engine/text/strings.hpp"
#include "game/data/csv2class.hpp"
#include "game/data/member_name.hpp"
#include "game/data/tables/stage_tables.hpp"

namespace game {
namespace {

std::string Where(int32_t id) { return std::string(ThemaDataManager::TABLE_PATH) + ": theme " + std::to_string(id); }

// A missing column is shown without quotes, so the log tells it apart from an empty cell, which
// appears as "".
std::string Quoted(const std::optional<std::string>& cell) {
    return cell ? "\"" + engine::EscapeForLog(*cell) + "\"" : std::string("(no column)");
}

// Holds no data of its own: the calls go to the single manager instance, so several loaders would
// fill and clear the same dictionary.
class ThemaDataLoader : public data::DataLoader {
public:
    void SetData(std::string_view text) override { ThemaDataManager::Instance().SetData(text); }
    void SetTable(const CsvTable& table) override { ThemaDataManager::Instance().SetTable(table); }
    void DataClear() override { ThemaDataManager::Instance().DataClear(); }
};

}  // namespace

void ThemaDataManager::SetData(std::string_view text) { SetTable(CsvTable{std::string(text)}); }

void ThemaDataManager::SetTable(const CsvTable& table) {
    const std::string_view text = table.Text();
    engine::Log::Info("Thema Data Loaded : " + std::string(text));
    CSV2Class<ThemaDataCSV> reader{std::string(TABLE_PATH)};
    reader.Load(table);  // logs each broken line and skips it
    std::optional<std::vector<ThemaDataCSV>> rows = reader.TakeAll();
    // An absent result becomes an empty vector and the loop does nothing. value_or returns by
    // value, and the range-for keeps that vector alive until the loop ends.
    for (const ThemaDataCSV& row : rows.value_or(std::vector<ThemaDataCSV>{})) {
        // Ids 1, 2, 1 store two themes and warn on the third row. Themes from an earlier load
        // count as well. A row rejected below is not stored, so a later row with the same id can
        // still be accepted.
        if (m_dicThemaData.Contains(row.ThemaID)) {
            engine::Log::Warning(Where(row.ThemaID) + " has a second row; the first one is kept");
            continue;
        }
        std::optional<ThemaType> type = MemberNamed<ThemaType>(row.ThemaType.value_or(""));
        if (!type) {
            engine::Log::Error(Where(row.ThemaID) + ": ThemaType " + Quoted(row.ThemaType) +
                               " is no theme name; row left out");
            continue;
        }
        auto data = std::make_shared<ThemaData>();
        data->themaID = row.ThemaID;
        data->themaType = *type;
        if (row.BackgroundName) {
            data->backgroundName = engine::Split(*row.BackgroundName, ';');
        } else {
            engine::Log::Error(Where(row.ThemaID) + ": no BackgroundName column; the theme has no segments");
        }
        data->levelLimit = row.LevelLimit;
        m_dicThemaData.Insert(row.ThemaID, std::move(data));
    }
}

void ThemaDataManager::DataClear() { m_dicThemaData.Clear(); }

ThemaDataManager::ThemaDataPtr ThemaDataManager::GetThemaDataById(int32_t id) const {
    return m_dicThemaData.ValueOr(id, nullptr);
}

ThemaDataManager::ThemaDataPtr ThemaDataManager::GetThemaDataByThemaType(ThemaType type) const {
    // Scans the themes one by one; if several ids share a type, the first in iteration order wins.
    // The pointer needs no null check, as SetTable stores only objects it has just made.
    for (const auto& [id, data] : m_dicThemaData) {
        if (data->themaType == type) return data;
    }
    return nullptr;
}

std::shared_ptr<data::DataLoader> MakeThemaDataLoader() { return std::make_shared<ThemaDataLoader>(); }

}  // namespace game
