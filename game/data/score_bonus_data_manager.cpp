/*
 * Turns the score bonus table into the list that scoreBonusDatas() returns. Raw text is wrapped
 * into a CsvTable first, so both ways of loading end in the same SetTable. There the CSV reader
 * yields typed rows, and a row is appended once its two name cells have been matched to enum
 * members. The loader class keeps no state of its own and forwards to the one manager instance, so
 * DataClear must come before a reload can fill the list again.
 */
#include "game/data/score_bonus_data_manager.hpp"

#include <optional>
#include <string>

#include "engine/core/log.hpp"
#include "engine/resource/resource_path.hpp"
#include "engine/text/number.hpp"
#include "game/data/csv2class.hpp"
#include "game/data/member_name.hpp"
#include "game/data/tables/stage_tables.hpp"

namespace game {
namespace {

// Keeps an absent cell apart from an empty one in the log: no value gives (no column), an empty
// string gives a pair of quotes.
std::string Quoted(const std::optional<std::string>& cell) {
    return cell ? "\"" + engine::EscapeForLog(*cell) + "\"" : std::string("(no column)");
}

class ScoreBonusDataLoader : public data::DataLoader {
public:
    void SetData(std::string_view text) override { ScoreBonusDataManager::Instance().SetData(text); }
    void SetTable(const CsvTable& table) override { ScoreBonusDataManager::Instance().SetTable(table); }
    void DataClear() override { ScoreBonusDataManager::Instance().DataClear(); }
};

}  // namespace

void ScoreBonusDataManager::SetData(std::string_view text) { SetTable(CsvTable{std::string(text)}); }

void ScoreBonusDataManager::SetTable(const CsvTable& table) {
    const std::string_view text = table.Text();
    // The list itself is the loaded mark, so a load that kept no row does not block the next one.
    if (!m_scoreBonusDatas.empty()) {
        engine::Log::Error("스코어 보너스 데이터 로드 에러");
        return;
    }
    engine::Log::Info("Score Bonus Data Loaded : " + std::string(text));
    CSV2Class<ScoreBonusDataFromCSV> reader{std::string(TABLE_PATH)};
    reader.Load(table);  // logs each broken line and skips it
    std::optional<std::vector<ScoreBonusDataFromCSV>> rows = reader.TakeAll();
    for (const ScoreBonusDataFromCSV& row : rows.value_or(std::vector<ScoreBonusDataFromCSV>{})) {
        const std::string where = std::string(TABLE_PATH) + ": bonus " + Quoted(row.Difficulty) + " at " +
                                  engine::FormatFloat(row.TargetScore);
        std::optional<PatternType> difficulty = MemberNamed<PatternType>(row.Difficulty.value_or(""));
        if (!difficulty) {
            engine::Log::Error(where + ": Difficulty is no difficulty name; row left out");
            continue;
        }
        std::optional<ScoreBonusData::ScoreBonusItemID> item =
            MemberNamed<ScoreBonusData::ScoreBonusItemID>(row.ItemID.value_or(""));
        if (!item) {
            engine::Log::Error(where + ": ItemID " + Quoted(row.ItemID) +
                               " is not COIN, PEANUT or MATERIAL; row left out");
            continue;
        }
        // The braces fill ScoreBonusData by position, so this order must follow its member
        // declarations.
        m_scoreBonusDatas.push_back({*difficulty, *item, row.Count, row.TargetScore});
    }
}

std::shared_ptr<data::DataLoader> MakeScoreBonusDataLoader() { return std::make_shared<ScoreBonusDataLoader>(); }

}  // namespace game
