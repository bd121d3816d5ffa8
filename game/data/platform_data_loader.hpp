#pragma once
// The obstacle pattern table ("InGameData/0"): authored blocks of lane rows,
// grouped by difficulty (or boss phase) and filtered by theme, drawn by
// weight for the run's row queue.
//
// Rows of the table, by their first cell: "Name" opens a pattern (group in
// path1, weight in path3, empty = 100, theme filter in path4), "E" closes
// it, anything else is a lane row of five cells (lane -2 .. 2). Filter and
// weight carry over to a following pattern without a "Name" row; a pattern
// without a group is stored under the empty group as "noname_<n>".
//
// A process-wide lazy singleton: every load appends to what is there (a
// soft restart loads the table again, so each group then holds its
// patterns twice, with the same relative weights), and DataClear keeps it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/lazy_singleton.hpp"
#include "engine/random/random.hpp"
#include "engine/text/ordered_map.hpp"
#include "game/data/data_loader.hpp"
#include "game/data/tables/runner_tables.hpp"

namespace game {

class PlatformDataLoader : public engine::LazySingleton<PlatformDataLoader>, public data::DataLoader {
public:
    static constexpr std::string_view TABLE_PATH = "InGameData/0";
    static constexpr int kDefaultWeight = 100;

    using RowCSV = PlatformDataRowCSV;

    struct Row {
        int lineNo = 0;  // file line; the first data row is 2; 0 for an empty row
        std::string path0, path1, path2, path3, path4;

        // Lane i (0..4) of the row, lane x = i - 2.
        const std::string& Cell(int lane) const;
        bool IsEmpty() const;
    };
    // Lane rows are shared by the patterns and the row queues, never copied.
    using RowPtr = std::shared_ptr<const Row>;
    // A fresh row of five empty cells.
    static RowPtr NewEmptyRow();

    struct Pattern {
        std::string name;
        std::string thema;         // theme filter; empty: every theme
        int rate_ = 0;             // weight
        std::vector<RowPtr> rows;  // file order: the last row reaches the runner first
    };
    using PatternPtr = std::shared_ptr<const Pattern>;
    // (cumulative weight, pattern), in file order.
    using WeightedList = std::vector<std::pair<int, PatternPtr>>;

    // A loader of its own, for tests; the game uses Instance(). The
    // constructor reseeds the generator it draws from (below).
    explicit PlatformDataLoader(engine::Random* random = nullptr);

    // Logs "Platform Data Loaded : " and the text, then appends the table's
    // patterns to their groups.
    void SetData(std::string_view text) override;
    void SetTable(const CsvTable& table) override;
    // Keeps everything.
    void DataClear() override {}

    // The run's lists: its own group and the three boss groups, each
    // filtered by the theme. The names are kept for the error lines.
    void SetCurrentPatterns(std::string_view patternName, std::string_view themaName);
    // `list` = the patterns of that group whose filter is empty or equals the
    // theme (ignoring case), with their running weight total. A group the
    // table lacks gives an empty list, logged.
    void SetPatterns(WeightedList& list, std::string_view patternName, std::string_view themaName) const;
    // The rows of a pattern drawn by weight; none (logged) when the list's
    // weights sum to 0 or it is empty.
    const std::vector<RowPtr>* GetPattern(const WeightedList& list);

    const std::vector<RowPtr>* GetRandomPattern() { return GetPattern(enablePatterns); }
    const std::vector<RowPtr>* GetBossPattern(bool isRocket) {
        return GetPattern(isRocket ? bossRocketPatterns : bossPatterns);
    }
    const std::vector<RowPtr>* GetBossClearPattern() { return GetPattern(bossClearPattern); }

    // The engine's integer range draw on this loader's generator:
    // [lo, hi), lo when equal, [hi + 1, lo] when lo > hi.
    int R(int lo, int hi);
    // The seed the constructor gives the generator, drawn through nested ranges.
    uint64_t NestedSeed();

    // The generator draws come from; the world's shared one unless set.
    void SetRandom(engine::Random* random) { m_random = random; }
    engine::Random& Generator() const;

    // Patterns by group name, in file order.
    engine::OrderedMap<std::string, std::vector<PatternPtr>> m_patterns;
    WeightedList enablePatterns;
    WeightedList bossPatterns;
    WeightedList bossRocketPatterns;
    WeightedList bossClearPattern;

private:
    friend class engine::LazySingleton<PlatformDataLoader>;

    engine::Random* m_random = nullptr;
    // For the error line of a draw that gives nothing.
    std::string m_runPattern;
    std::string m_runThema;
};

std::shared_ptr<data::DataLoader> MakePlatformDataLoader();

}  // namespace game
