/*
 * Keeps the level table in memory and answers lookups of required experience, rescaled experience
 * and rewards. SetTable turns each accepted row into a LevelData that is read-only once stored,
 * with ReadRewards pairing its ids and counts. Input that cannot be used is logged and counted in
 * m_nLoadProblems instead of stopping the load. ValidateLevelData later starts from that count and
 * adds the breaches it finds in the finished map. The loaders from MakeLevelDataLoader forward to
 * the one manager, so the data outlives them.
 */
#include "game/data/level_data_manager.hpp"

#include <optional>
#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/resource/resource_path.hpp"
#include "engine/text/number.hpp"
#include "engine/text/strings.hpp"
#include "game/data/csv2class.hpp"
#include "game/data/item_id_text.hpp"
#include "game/data/tables/progression_tables.hpp"

namespace game {
namespace {

// The Korean words say that there is no such level; both experience lookups log this text.
constexpr std::string_view kLevelMissing = "LevelDataManager 해당레벨 없음";

std::string Where(int32_t level) {
    return std::string(LevelDataManager::TABLE_PATH) + " level " + std::to_string(level);
}

// Copies the stretches between matches, so "MAT12" without "MAT" gives "12". The part must not be
// empty, because an empty match would never move the search on.
std::string RemoveAll(std::string_view text, std::string_view part) {
    std::string out;
    size_t start = 0;
    for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, start)) {
        out.append(text.substr(start, at - start));
        start = at + part.size();
    }
    out.append(text.substr(start));
    return out;
}

// The rewards of one row; each piece that cannot be read is left out and
// logged (counted in `problems`).
std::vector<LevelData::LevelRewardData> ReadRewards(const LevelDataFromCSV& row, int& problems) {
    // A missing cell reads as empty text. Ids and counts are paired by position after the split.
    const std::vector<std::string> ids =
        engine::Split(row.RewardID.value_or(""), LevelData::DELIMITERS[0], engine::SplitOptions::RemoveEmpty);
    const std::vector<std::string> counts =
        engine::Split(row.RewardCount.value_or(""), LevelData::DELIMITERS[0], engine::SplitOptions::RemoveEmpty);
    // A mismatch counts as one problem for the row. With 3 ids and 2 counts the first two rewards
    // can still be kept; with 2 ids and 3 counts the last count is ignored.
    if (ids.size() != counts.size()) {
        engine::Log::Error(Where(row.Level) + ": " + std::to_string(ids.size()) + " rewards but " +
                           std::to_string(counts.size()) + " counts; rewards without a count are left out");
        ++problems;
    }
    std::vector<LevelData::LevelRewardData> rewards;
    for (size_t i = 0; i < ids.size(); ++i) {
        const std::string& piece = ids[i];
        LevelData::LevelRewardData reward;
        // The marker decides the kind of reward wherever it stands in the piece, so this test must
        // come before the item lookup.
        if (piece.find(LevelData::MATERIAL) != std::string::npos) {
            std::optional<int32_t> material = engine::ParseInt32(RemoveAll(piece, LevelData::MATERIAL));
            if (!material) {
                engine::Log::Error(Where(row.Level) + ": reward \"" + engine::EscapeForLog(piece) +
                                   "\" is not \"MAT\" and a material id; left out");
                ++problems;
                continue;
            }
            reward.rewardMatItemID_ = *material;
        } else {
            std::optional<int32_t> item = ItemIdByNameOrNumber(piece);
            // Id 0 is refused although it reads, because a rewardItemID of 0 marks a material
            // reward.
            if (!item || *item == 0) {
                engine::Log::Error(Where(row.Level) + ": reward \"" + engine::EscapeForLog(piece) +
                                   "\" names no item; left out");
                ++problems;
                continue;
            }
            reward.rewardItemID = *item;
        }
        // This test comes after the id is read, so an unreadable id is reported even when it has
        // no count.
        if (i >= counts.size()) continue;  // logged above
        std::optional<int32_t> count = engine::ParseInt32(counts[i]);
        if (!count) {
            engine::Log::Error(Where(row.Level) + ": reward count \"" + engine::EscapeForLog(counts[i]) +
                               "\" is not a whole number; reward \"" + engine::EscapeForLog(piece) + "\" left out");
            ++problems;
            continue;
        }
        reward.rewardCount = *count;
        rewards.push_back(reward);
    }
    return rewards;
}

}  // namespace

void LevelDataManager::SetData(std::string_view text) { SetTable(CsvTable{std::string(text)}); }

// Adds to the map without clearing it. A reload has to call DataClear first, or the levels already
// held would count as second rows and keep their old values.
void LevelDataManager::SetTable(const CsvTable& table) {
    const std::string_view text = table.Text();
    engine::Log::Info("LevelD Data Loaded : " + std::string(text));
    CSV2Class<LevelDataFromCSV> reader{std::string(TABLE_PATH)};
    // The reader logs each broken line itself.
    if (!reader.Load(table)) ++m_nLoadProblems;
    std::optional<std::vector<LevelDataFromCSV>> rows = reader.TakeAll();
    // value_or returns a list by value, which the loop keeps alive until it ends; no result reads
    // as no rows.
    for (const LevelDataFromCSV& row : rows.value_or(std::vector<LevelDataFromCSV>{})) {
        if (map_level_data_.Contains(row.Level)) {
            engine::Log::Error(Where(row.Level) + " has a second row; the first one is kept");
            ++m_nLoadProblems;
            continue;
        }
        auto data = std::make_shared<LevelData>();
        data->level_ = row.Level;
        data->requred_exp_ = row.RequiredExp;
        data->requred_exp_old = row.OldRequiredExp;
        // The problem counter goes in by reference, so reward faults add to the same total as the
        // row faults.
        data->levelRewardDatas = ReadRewards(row, m_nLoadProblems);
        map_level_data_.Insert(row.Level, std::move(data));
    }
}

void LevelDataManager::DataClear() {
    map_level_data_.Clear();
    m_nLoadProblems = 0;
}

// The -1 cannot be mistaken for a table value that passes ValidateLevelData, which wants positive
// requirements.
int32_t LevelDataManager::GetRequiredExpForNextLevel(int32_t level) const {
    const LevelDataPtr* data = map_level_data_.Find(level);
    if (!data) {
        engine::Log::Error(std::string(kLevelMissing) + " (" + std::to_string(level) + ")");
        return -1;
    }
    return (*data)->requred_exp_;
}

float LevelDataManager::GetAdjustExp(int32_t level, float exp) const {
    const LevelDataPtr* data = map_level_data_.Find(level);
    if (!data) {
        engine::Log::Error(std::string(kLevelMissing) + " (" + std::to_string(level) + ")");
        return -1.0f;
    }
    // The old requirement is the divisor below, so zero must not get past this point.
    if ((*data)->requred_exp_old <= 0) {
        engine::Log::Error(Where(level) + ": OldRequiredExp " + std::to_string((*data)->requred_exp_old) +
                           " cannot rescale experience; it is kept as it is");
        return exp;
    }
    // With 50 exp, a current requirement of 200 and an old one of 100, the result is 50 * 200 /
    // 100 = 100, the same half of the level.
    return exp * static_cast<float>((*data)->requred_exp_) / static_cast<float>((*data)->requred_exp_old);
}

// The caller shares ownership, so the record it holds stays valid after DataClear.
LevelDataManager::LevelDataPtr LevelDataManager::GetLevelData(int32_t level) const {
    const LevelDataPtr* data = map_level_data_.Find(level);
    if (!data) {
        engine::Log::Error(" GetLevelData Failed (level " + std::to_string(level) + ")");
        return nullptr;
    }
    return *data;
}

std::shared_ptr<data::DataLoader> MakeLevelDataLoader() { return std::make_shared<LevelDataLoader>(); }

int ValidateLevelData() {
    const LevelDataManager& manager = LevelDataManager::Instance();
    int breaches = manager.LoadProblemCount();
    const LevelDataManager::LevelDataDic& levels = manager.GetLevelDataDic();
    // An empty map adds one breach to those counted while reading, and there are no levels left to
    // check.
    if (levels.Empty()) {
        engine::Log::Error(std::string(LevelDataManager::TABLE_PATH) + " has no level; the profile starts at level 1");
        return breaches + 1;
    }
    int32_t expected = 1;
    for (const auto& [level, data] : levels) {
        if (level != expected) {
            engine::Log::Error(Where(level) + " stands where level " + std::to_string(expected) +
                               " belongs; levels run 1, 2, 3, ... in table order");
            ++breaches;
        }
        // Counting goes on from the level found, so one gap is one breach: 1, 2, 4, 5 is reported
        // at 4 only. The order 1, 3, 2 gives two, at 3 and at 2.
        expected = level + 1;
        if (data->requred_exp_ <= 0) {
            engine::Log::Error(Where(level) + ": RequiredExp " + std::to_string(data->requred_exp_) +
                               " is not positive");
            ++breaches;
        }
        if (data->requred_exp_old <= 0) {
            engine::Log::Error(Where(level) + ": OldRequiredExp " + std::to_string(data->requred_exp_old) +
                               " is not positive");
            ++breaches;
        }
    }
    return breaches;
}

}  // namespace game
