/*
 * Parses the obstacle pattern table into groups of lane-row blocks, builds weighted lists from
 * them for a run, and draws blocks from those lists. SetTable fills m_patterns, SetCurrentPatterns
 * picks the matching patterns into four lists, and GetPattern draws from one of these. The lists
 * reflect the patterns present when they were built, so SetCurrentPatterns has to run after the
 * load, and again before newly loaded patterns can be drawn.
 */
#include "game/data/platform_data_loader.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/resource/resource_path.hpp"
#include "engine/text/number.hpp"
#include "engine/text/strings.hpp"
#include "game/data/csv2class.hpp"

namespace game {

namespace {

class PlatformDataTableLoader : public data::DataLoader {
public:
    void SetData(std::string_view text) override { PlatformDataLoader::Instance().SetData(text); }
    void SetTable(const CsvTable& table) override { PlatformDataLoader::Instance().SetTable(table); }
    void DataClear() override { PlatformDataLoader::Instance().DataClear(); }
};

// Lives as long as the program, so Cell can return a reference to it for a lane outside 0 to 4.
const std::string kNoCell;

}  // namespace

const std::string& PlatformDataLoader::Row::Cell(int lane) const {
    switch (lane) {
        case 0: return path0;
        case 1: return path1;
        case 2: return path2;
        case 3: return path3;
        case 4: return path4;
        default: return kNoCell;
    }
}

bool PlatformDataLoader::Row::IsEmpty() const {
    return path0.empty() && path1.empty() && path2.empty() && path3.empty() && path4.empty();
}

PlatformDataLoader::RowPtr PlatformDataLoader::NewEmptyRow() { return std::make_shared<const Row>(); }

// The seed is drawn from the same generator that it then reseeds, so it depends on that
// generator's earlier state. Without a generator of its own, constructing a loader reseeds the
// shared one for all its users.
PlatformDataLoader::PlatformDataLoader(engine::Random* random) : m_random(random) { Generator().Seed(NestedSeed()); }

engine::Random& PlatformDataLoader::Generator() const {
    return m_random ? *m_random : engine::SharedRandom::Generator();
}

int PlatformDataLoader::R(int lo, int hi) { return Generator().Range(lo, hi); }

uint64_t PlatformDataLoader::NestedSeed() {
    // The bounds may come out reversed, as with 2000 and 100 for b; R accepts that. Separate
    // statements fix the order of the four draws, which a given seed depends on.
    const int a = R(R(0, 25), R(324, 5673));
    const int b = R(R(53, 2378), R(50, 423));
    const int c = R(R(23, 2354), R(1, 3456));
    const int d = R(R(7, 32421), R(8, 23472));
    // A negative draw keeps its bits, as a signed seed would.
    return static_cast<uint64_t>(static_cast<int64_t>(R(R(a, b), R(c, d))));
}

void PlatformDataLoader::SetData(std::string_view text) { SetTable(CsvTable{std::string(text)}); }

void PlatformDataLoader::SetTable(const CsvTable& table) {
    engine::Log::Info("Platform Data Loaded : " + table.Text());
    CSV2Class<RowCSV> reader{std::string(TABLE_PATH)};
    const std::vector<std::string> names = CSV2Class<RowCSV>::ColumnNames(table.Cells(0));

    std::string group;
    std::string filter;
    int weight = 0;
    int unnamed = 0;
    std::vector<RowPtr> collected;
    for (size_t i = 1; i < table.LineCount(); ++i) {
        // Whether the line produced a row is read from the growth of the reader's list, so the
        // size is taken before parsing.
        const size_t before = reader.All() ? reader.All()->size() : 0;
        reader.ParseLine(table.Line(i), names, i + 1);
        if (!reader.All() || reader.All()->size() == before) continue;  // skipped, logged by the reader
        // Refers into the reader's list, which the next ParseLine may reallocate; the cells are
        // therefore copied into a row of their own.
        const RowCSV& csv = reader.All()->back();
        auto row = std::make_shared<Row>();
        row->lineNo = static_cast<int>(i + 1);
        row->path0 = csv.path0.value_or(std::string());
        row->path1 = csv.path1.value_or(std::string());
        row->path2 = csv.path2.value_or(std::string());
        row->path3 = csv.path3.value_or(std::string());
        row->path4 = csv.path4.value_or(std::string());

        // Lane rows already collected without an E in between stay collected and go to the pattern
        // named here.
        if (row->path0 == "Name") {
            group = row->path1;
            filter = row->path4;
            // An empty cell gives 100 and "30" gives 30, while "-5" or "abc" gives 0 with an error
            // line.
            if (row->path3.empty()) {
                weight = kDefaultWeight;
            } else if (const auto value = engine::ParseInt32(engine::Trim(row->path3)); value && *value >= 0) {
                weight = *value;
            } else {
                weight = 0;
                engine::Log::Error(std::string(TABLE_PATH) + " line " + std::to_string(row->lineNo) + ": weight \"" +
                                   engine::EscapeForLog(row->path3) + "\" is not a whole number; never drawn");
            }
        } else if (row->path0 == "E") {
            // An E with nothing collected adds no pattern and leaves the group set, so the name
            // still applies to the next block.
            if (collected.empty()) continue;
            auto pattern = std::make_shared<Pattern>();
            pattern->name = group.empty() ? "noname_" + std::to_string(++unnamed) : group;
            pattern->thema = filter;
            pattern->rate_ = weight;
            pattern->rows = std::move(collected);
            // A moved-from vector has unspecified contents, so it is cleared before it collects
            // the next block.
            collected.clear();
            m_patterns[group].push_back(std::move(pattern));
            group.clear();
        } else {
            collected.push_back(std::move(row));
        }
    }
    if (!collected.empty()) {
        engine::Log::Warning(std::string(TABLE_PATH) + ": " + std::to_string(collected.size()) +
                             " lane rows after the last E are dropped");
    }
}

void PlatformDataLoader::SetCurrentPatterns(std::string_view patternName, std::string_view themaName) {
    m_runPattern = std::string(patternName);
    m_runThema = std::string(themaName);
    SetPatterns(enablePatterns, patternName, themaName);
    SetPatterns(bossPatterns, "Boss", themaName);
    SetPatterns(bossRocketPatterns, "Boss_Rocket", themaName);
    SetPatterns(bossClearPattern, "Boss_Clear", themaName);
}

void PlatformDataLoader::SetPatterns(WeightedList& list, std::string_view patternName,
                                     std::string_view themaName) const {
    // Cleared before the lookup, so an unknown group leaves an empty list and not the previous
    // run's patterns.
    list.clear();
    const std::vector<PatternPtr>* patterns = m_patterns.Find(patternName);
    if (!patterns) {
        engine::Log::Error(std::string(TABLE_PATH) + ": no pattern group \"" +
                           engine::EscapeForLog(std::string(patternName)) + "\"; it gives no rows");
        return;
    }
    int total = 0;
    for (const PatternPtr& pattern : *patterns) {
        if (!pattern->thema.empty() && !engine::EqualsIgnoreCase(pattern->thema, themaName)) continue;
        // Weights 100, 0 and 50 are stored as running totals 100, 100 and 150; the last total is
        // the sum that GetPattern draws against.
        total += pattern->rate_;
        list.emplace_back(total, pattern);
    }
}

const std::vector<PlatformDataLoader::RowPtr>* PlatformDataLoader::GetPattern(const WeightedList& list) {
    const int total = list.empty() ? 0 : list.back().first;
    if (total > 0) {
        // The draw excludes total, so the last entry is always above r. With totals 100, 100 and
        // 150, r = 99 picks the first pattern, while r = 100 passes both entries of 100 and picks
        // the third; a weight of 0 is thus never chosen.
        const int r = R(0, total);
        for (const auto& [weight, pattern] : list) {
            if (weight > r) return &pattern->rows;
        }
    }
    // The names are those of the run, even when the list that gave nothing is one of the boss
    // lists.
    engine::Log::Error("GetPattern Error : " + m_runPattern + "/" + m_runThema);
    return nullptr;
}

std::shared_ptr<data::DataLoader> MakePlatformDataLoader() { return std::make_shared<PlatformDataTableLoader>(); }

}  // namespace game
