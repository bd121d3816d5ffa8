#include "game/data/content_rules.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/resource/resource_path.hpp"
#include "engine/text/encoding.hpp"
#include "engine/text/enum_names.hpp"
#include "engine/text/number.hpp"
#include "engine/text/strings.hpp"
#include "game/core/event_type.hpp"
#include "game/core/stubs/pattern_type.hpp"
#include "game/core/stubs/thema_type.hpp"
#include "game/data/constants.hpp"
#include "game/data/csv2class.hpp"
#include "game/data/customer_data_manager.hpp"
#include "game/data/data_gid.hpp"
#include "game/data/etc_config_manager.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/data/jux_ingame_object_types.hpp"
#include "game/data/localization/display_string_manager.hpp"
#include "game/data/material_data_manager.hpp"
#include "game/data/member_name.hpp"
#include "game/data/score_bonus_data_manager.hpp"
#include "game/data/tables/item_tables.hpp"
#include "game/data/tables/lobby_tables.hpp"
#include "game/data/tables/name_tables.hpp"
#include "game/data/tables/progression_tables.hpp"
#include "game/data/tables/runner_tables.hpp"
#include "game/data/tables/shop_tables.hpp"
#include "game/data/tables/stage_tables.hpp"
#include "game/data/user_task_types.hpp"

namespace game {

std::string ContentBreach::Line() const { return table + " " + where + ": " + rule; }

namespace {

using GG = DataGID::GameDataGID;
using SG = DataGID::StringDataGID;
using IG = DataGID::InGameDataGID;

std::string PathOf(GG id) { return "GameData/" + std::to_string(static_cast<int32_t>(id)); }
std::string PathOf(SG id) { return "StringData/" + std::to_string(static_cast<int32_t>(id)); }
std::string PathOf(IG id) { return "InGameData/" + std::to_string(static_cast<int32_t>(id)); }

// ---------------------------------------------------------------------------
// Member names of enumerations that no table manager declares yet; the index
// is the value. Each list lives here alone until its enumeration exists.

// The same lists taken from the enumerations that exist. Their values run
// 0, 1, 2, ... in table order, so the index is the value; a table out of
// that order stops the build.
template <class E, size_t N>
constexpr std::array<std::string_view, N> MemberNames(const engine::EnumEntry<E> (&members)[N]) {
    std::array<std::string_view, N> names{};
    for (size_t i = 0; i < N; ++i) {
        if (static_cast<size_t>(members[i].value) != i) throw "member values must run 0, 1, 2, ...";
        names[i] = members[i].name;
    }
    return names;
}
constexpr auto kCustomerTypeNames = MemberNames(kCustomerTypeMembers);
constexpr auto kDecoTypeNames = MemberNames(kDecoTypeMembers);
constexpr auto kDecoCreamTypeNames = MemberNames(kDecoCreamTypeMembers);
constexpr auto kDecoVerticalTypeNames = MemberNames(kDecoVerticalTypeMembers);
constexpr auto kRewardTypeNames = MemberNames(kRewardTypeMembers);
constexpr auto kUserTaskEventTypeNames = MemberNames(kUserTaskEventTypeMembers);
constexpr std::array<std::string_view, 3> kResetEventTypeNames = {"START_RUNNING", "OBTAIN_COIN", "OBTAIN_ITEM"};
constexpr auto kActionTargetNames = MemberNames(kUserTaskActionTargetTypeMembers);
constexpr auto kRunningLaneNames = MemberNames(kUserTaskRunningLaneTypeMembers);
constexpr std::array<std::string_view, 3> kRouletteItemNames = {"COIN", "PEANUT", "LUCKYBAG"};

template <size_t N>
std::optional<int> NameIndex(const std::array<std::string_view, N>& names, std::string_view text) {
    for (size_t i = 0; i < N; ++i) {
        if (names[i] == text) return static_cast<int>(i);
    }
    return std::nullopt;
}

template <class E, size_t N>
std::optional<E> EnumOf(const engine::EnumEntry<E> (&names)[N], std::string_view text) {
    for (const auto& entry : names) {
        if (entry.name == text) return entry.value;
    }
    return std::nullopt;
}

template <class E, size_t N>
std::string_view EnumText(const engine::EnumEntry<E> (&names)[N], E value) {
    for (const auto& entry : names) {
        if (entry.value == value) return entry.name;
    }
    return "?";
}

// Item ids the rules name, as plain numbers to compare with the cells;
// the catalogue's enumeration gives their values.
enum ItemId : int32_t {
    PEANUT = ToInt(ITEM_PREDEFINED_ID::PEANUT),
    COIN = ToInt(ITEM_PREDEFINED_ID::COIN),
    S_MULTIPLY_SCORE = ToInt(ITEM_PREDEFINED_ID::S_MULTIPLY_SCORE),
    T_USE_RIDE = ToInt(ITEM_PREDEFINED_ID::T_USE_RIDE),
    T_RANDOM_BOX = ToInt(ITEM_PREDEFINED_ID::T_RANDOM_BOX),
    T_MEGA_HEAD_START = ToInt(ITEM_PREDEFINED_ID::T_MEGA_HEAD_START),
    T_2X_OBTAIN_START = ToInt(ITEM_PREDEFINED_ID::T_2X_OBTAIN_START),
    T_RIDE_TIME_BOOSTER = ToInt(ITEM_PREDEFINED_ID::T_RIDE_TIME_BOOSTER),
    T_RIDE_COOLTIME_REDUCER = ToInt(ITEM_PREDEFINED_ID::T_RIDE_COOLTIME_REDUCER),
    T_SKIP_MISSION_1 = ToInt(ITEM_PREDEFINED_ID::T_SKIP_MISSION_1),
    T_SKIP_MISSION_3 = ToInt(ITEM_PREDEFINED_ID::T_SKIP_MISSION_3),
    II_BOOSTER = ToInt(ITEM_PREDEFINED_ID::II_BOOSTER),
    II_SHOES = ToInt(ITEM_PREDEFINED_ID::II_SHOES),
    II_VACUUM_CLEANER = ToInt(ITEM_PREDEFINED_ID::II_VACUUM_CLEANER),
    ITEM_01 = ToInt(ITEM_PREDEFINED_ID::ITEM_01),
    ITEM_02 = ToInt(ITEM_PREDEFINED_ID::ITEM_02),
    II_2X_OBTAIN = ToInt(ITEM_PREDEFINED_ID::II_2X_OBTAIN),
    U_BOOSTER = ToInt(ITEM_PREDEFINED_ID::U_BOOSTER),
    U_2X_OBTAIN = ToInt(ITEM_PREDEFINED_ID::U_2X_OBTAIN),
    T_LOGIN_FACEBOOK = ToInt(ITEM_PREDEFINED_ID::T_LOGIN_FACEBOOK),
    CASH = ToInt(ITEM_PREDEFINED_ID::CASH),
    COIN_2X_OBTAIN = ToInt(ITEM_PREDEFINED_ID::COIN_2X_OBTAIN),
    DT_BONE1 = ToInt(ITEM_PREDEFINED_ID::DT_BONE1),
    DT_BONE5 = ToInt(ITEM_PREDEFINED_ID::DT_BONE5),
    SKIN = ToInt(ITEM_PREDEFINED_ID::SKIN),
    MATERIAL = ToInt(ITEM_PREDEFINED_ID::MATERIAL),
    AD_REMOVE = ToInt(ITEM_PREDEFINED_ID::AD_REMOVE),
    INTERIOR = ToInt(ITEM_PREDEFINED_ID::INTERIOR),
};

constexpr std::array<int32_t, 5> kRunItems = {T_USE_RIDE, T_MEGA_HEAD_START, T_2X_OBTAIN_START, T_RIDE_TIME_BOOSTER,
                                              T_RIDE_COOLTIME_REDUCER};

// The difficulties the world map's buttons start a run at.
constexpr std::array<PatternType, 4> kWorldMapDifficulties = {PatternType::VeryEasy, PatternType::Easy,
                                                              PatternType::Normal, PatternType::Hard};
constexpr std::array<std::string_view, 3> kBossGroups = {"Boss", "Boss_Rocket", "Boss_Clear"};

// ---------------------------------------------------------------------------

std::string_view Text(const std::optional<std::string>& cell) {
    return cell ? std::string_view(*cell) : std::string_view();
}

std::string Quote(std::string_view text) { return "\"" + engine::EscapeForLog(text) + "\""; }

template <class T>
std::string Num(T value) {
    return engine::FormatNumber(value);
}

std::vector<std::string> Pieces(std::string_view text, char separator) {
    return engine::Split(text, separator, engine::SplitOptions::RemoveEmpty);
}

// The item id a cell names, read as the item catalogue reads it: a member
// name or a decimal number, and 0 for the empty cell. None for anything
// else, "NULL" included (the catalogue logs that one as a parse error).
std::optional<int32_t> ItemIdOf(std::string_view text) { return TryConvertItemId(text); }

std::string ItemName(int32_t id) {
    if (id <= 0) return std::to_string(id);
    return engine::EnumName(static_cast<ITEM_PREDEFINED_ID>(id));
}

// "<a>_<b>" with two decimal integers.
std::optional<std::pair<int32_t, int32_t>> PairOf(std::string_view text) {
    const std::vector<std::string> parts = engine::Split(text, '_');
    if (parts.size() != 2) return std::nullopt;
    std::optional<int32_t> a = engine::ParseInt32(parts[0]);
    std::optional<int32_t> b = engine::ParseInt32(parts[1]);
    if (!a || !b) return std::nullopt;
    return std::make_pair(*a, *b);
}

std::string PairKey(int32_t a, int32_t b) { return std::to_string(a) + "_" + std::to_string(b); }

// ---------------------------------------------------------------------------

class Report {
public:
    Report(const ContentBreachSink& sink, std::string fatalTable) : m_sink(sink), m_fatalTable(std::move(fatalTable)) {}

    void Add(std::string_view table, std::string where, std::string rule) {
        ContentBreach breach{std::string(table), std::move(where), OneLine(rule), table == m_fatalTable};
        ++m_count;
        if (m_sink) m_sink(breach);
    }
    void Table(std::string_view table, std::string rule) { Add(table, "table", std::move(rule)); }
    void Header(std::string_view table, std::string rule) { Add(table, "header", std::move(rule)); }
    void Row(std::string_view table, int row, std::string rule) {
        Add(table, "row " + std::to_string(row), std::move(rule));
    }

    int Count() const { return m_count; }

private:
    // Rules quote cells and names; a control character among them would
    // break the one line a breach is printed on.
    static std::string OneLine(std::string_view rule) {
        std::string out;
        for (char c : rule) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7f) {
                char code[5];
                std::snprintf(code, sizeof code, "\\x%02X", u);
                out += code;
            } else {
                out.push_back(c);
            }
        }
        return out;
    }

    const ContentBreachSink& m_sink;
    std::string m_fatalTable;
    int m_count = 0;
};

// A parsed table. Only a usable table (present, every column in its
// header, rows where rows are required) feeds the rules, so a table that
// is missing or broken as a whole is one breach, not one per reference.
template <class R>
struct Table {
    std::string path;
    bool usable = false;
    std::vector<R> rows;
    std::vector<int> rowNumbers;  // data row of each row

    int RowOf(size_t i) const { return rowNumbers[i]; }
    size_t Size() const { return usable ? rows.size() : 0; }
};

enum class Need { Rows, MayBeEmpty };

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return lines;
}

template <class R>
bool IsNumberField(std::string_view name) {
    for (const CsvField<R>& field : R::Fields()) {
        if (field.name == name) return !std::holds_alternative<std::optional<std::string> R::*>(field.member);
    }
    return false;
}

// What is wrong with a cell as text, or the empty text. Cells are shown and
// compared as UTF-8, and a control character shows as nothing or breaks
// the line it is drawn on; that includes the tab, which no table uses (the
// phrase tables write a line break as the two characters \n).
std::string TextProblem(std::string_view cell) {
    if (!engine::IsValidUtf8(cell)) return "is not valid UTF-8";
    for (size_t pos = 0; pos < cell.size();) {
        const char32_t c = engine::DecodeUtf8(cell, pos);
        if (c < 0x20 || (c >= 0x7f && c <= 0x9f)) {
            char code[8];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            return std::string("holds the control character ") + code;
        }
    }
    return "";
}

// The format rules of every table, then the rows through the real reader.
template <class R>
Table<R> Parse(const TableTexts& texts, const std::string& path, Need need, Report& report) {
    Table<R> table;
    table.path = path;
    auto found = texts.find(path);
    if (found == texts.end()) {
        report.Table(path, "not found");
        return table;
    }
    const std::string& text = found->second;
    // Read lines as the reader does: the text trimmed, carriage returns dropped.
    std::string clean;
    for (char c : engine::Trim(text)) {
        if (c != '\r') clean.push_back(c);
    }
    const std::vector<std::string_view> lines = SplitLines(clean);

    const std::vector<std::string_view> headerCells = SplitCsvLine(lines.front());
    if (lines.front().find('"') != std::string_view::npos) {
        report.Header(path, "double quote in a column name");
        return table;
    }
    for (std::string_view cell : headerCells) {
        if (std::string problem = TextProblem(cell); !problem.empty()) {
            report.Header(path, "column name " + Quote(cell) + " " + problem);
        }
    }
    std::vector<std::string> names;
    bool dropped = false;
    for (std::string_view cell : headerCells) {
        if (cell.empty() || engine::ToLowerInvariant(cell) == "end") {
            dropped = true;
            continue;
        }
        if (dropped) {
            report.Header(path, "an empty or \"end\" cell stands before column " + std::string(cell) +
                                    "; such cells may only close the header");
            return table;
        }
        names.emplace_back(cell);
    }
    std::vector<std::string> missing;
    for (const CsvField<R>& field : R::Fields()) {
        if (std::find(names.begin(), names.end(), field.name) == names.end()) missing.emplace_back(field.name);
    }
    if (!missing.empty()) {
        report.Header(path,
                      "missing column" + std::string(missing.size() > 1 ? "s " : " ") + engine::Join(", ", missing));
        return table;
    }

    std::vector<int> recordRows;
    for (size_t i = 1; i < lines.size(); ++i) {
        const int row = static_cast<int>(i);
        const std::string_view line = lines[i];
        const std::vector<std::string_view> cells = SplitCsvLine(line);
        if (cells.size() == 1) {
            // Blank lines are not records; a line of one cell is a record gone wrong.
            if (!engine::Trim(line).empty()) {
                report.Row(path, row, "1 cell for " + std::to_string(names.size()) + " columns (the line is not read)");
            }
            continue;
        }
        recordRows.push_back(row);
        if (line.find('"') != std::string_view::npos) report.Row(path, row, "double quote in a cell");
        if (cells.size() < names.size()) {
            report.Row(path, row,
                       std::to_string(cells.size()) + " cells for " + std::to_string(names.size()) + " columns");
        } else if (cells.size() > headerCells.size()) {
            report.Row(path, row,
                       std::to_string(cells.size()) + " cells for " + std::to_string(headerCells.size()) +
                           " header cells (a comma inside a cell)");
        }
        for (size_t k = 0; k < names.size() && k < cells.size(); ++k) {
            if (std::string problem = TextProblem(cells[k]); !problem.empty()) {
                report.Row(path, row, "column " + names[k] + " " + problem);
            }
        }
        std::set<std::string_view> seen;
        for (size_t k = 0; k < names.size() && k < cells.size(); ++k) {
            if (!seen.insert(names[k]).second || !IsNumberField<R>(names[k])) continue;
            R scratch{};
            if (scratch.SetField(names[k], cells[k]) == CsvCellResult::Unconvertible) {
                report.Row(path, row, "column " + names[k] + " holds " + Quote(cells[k]) + ", not a number");
            }
        }
    }

    CSV2Class<R> reader(path, CsvBadRow::KeepWithDefaults);
    reader.Load(text);
    std::optional<std::vector<R>> rows = reader.TakeAll();
    table.rows = rows ? std::move(*rows) : std::vector<R>();
    // The reader and the pass above skip the same lines, so the rows pair up.
    table.rows.resize(std::min(table.rows.size(), recordRows.size()));
    recordRows.resize(table.rows.size());
    table.rowNumbers = std::move(recordRows);
    if (need == Need::Rows && table.rows.empty()) {
        report.Table(path, "no data rows");
        return table;
    }
    table.usable = true;
    return table;
}

// One breach per row whose key an earlier row already has.
template <class R, class KeyOf>
void CheckUnique(Report& report, const Table<R>& table, std::string_view what, KeyOf keyOf) {
    std::map<std::string, int> first;
    for (size_t i = 0; i < table.Size(); ++i) {
        std::optional<std::string> key = keyOf(table.rows[i]);
        if (!key) continue;
        auto [it, added] = first.emplace(*key, table.RowOf(i));
        if (!added) {
            report.Row(table.path, table.RowOf(i),
                       std::string(what) + " " + *key + " repeats row " + std::to_string(it->second));
        }
    }
}

// Numeric ids: one breach per row whose id is below `lowest`, and one per
// row whose id an earlier row already has (an id out of range is not also
// counted as a repeat).
template <class R, class IdOf>
void CheckIds(Report& report, const Table<R>& table, std::string_view column, int64_t lowest, IdOf idOf) {
    for (size_t i = 0; i < table.Size(); ++i) {
        const int64_t id = idOf(table.rows[i]);
        if (id < lowest) {
            report.Row(table.path, table.RowOf(i),
                       std::string(column) + " " + std::to_string(id) + " is below " + std::to_string(lowest));
        }
    }
    CheckUnique(report, table, column, [&](const R& row) -> std::optional<std::string> {
        const int64_t id = idOf(row);
        if (id < lowest) return std::nullopt;
        return std::to_string(id);
    });
}

void CheckResourceName(Report& report, std::string_view path, int row, std::string_view column,
                       const std::optional<std::string>& cell, bool required) {
    const std::string_view name = Text(cell);
    if (name.empty()) {
        if (required) report.Row(path, row, std::string(column) + " is empty; a resource name is needed");
        return;
    }
    if (!IsSafeResourceName(name)) {
        report.Row(path, row,
                   std::string(column) + " " + Quote(name) +
                       " is no resource name (letters, digits, '_', '-', '.'; no \"..\")");
    }
}

template <size_t N>
void CheckName(Report& report, std::string_view path, int row, std::string_view column,
               const std::optional<std::string>& cell, const std::array<std::string_view, N>& names,
               bool emptyAllowed) {
    const std::string_view text = Text(cell);
    if (text.empty() && emptyAllowed) return;
    if (!NameIndex(names, text)) report.Row(path, row, std::string(column) + " " + Quote(text) + " is no member name");
}

// A cell naming a member of an enumeration that has its name table.
template <engine::NamedEnum E>
void CheckMember(Report& report, std::string_view path, int row, std::string_view column,
                 const std::optional<std::string>& cell, bool emptyAllowed) {
    const std::string_view text = Text(cell);
    if (text.empty() && emptyAllowed) return;
    if (!MemberNamed<E>(text)) report.Row(path, row, std::string(column) + " " + Quote(text) + " is no member name");
}

// A seasonal event's name; MAX closes the list and names no event.
bool IsEventName(std::string_view text) {
    const std::optional<EventType> event = MemberNamed<EventType>(text);
    return event && *event != EventType::MAX;
}

template <class E, size_t N>
void CheckName(Report& report, std::string_view path, int row, std::string_view column,
               const std::optional<std::string>& cell, const engine::EnumEntry<E> (&names)[N], bool emptyAllowed) {
    const std::string_view text = Text(cell);
    if (text.empty() && emptyAllowed) return;
    if (!EnumOf(names, text)) report.Row(path, row, std::string(column) + " " + Quote(text) + " is no member name");
}

// Texts of the tables with one column per language: every column filled.
template <class R>
void CheckLanguageTexts(Report& report, const Table<R>& table) {
    for (size_t i = 0; i < table.Size(); ++i) {
        std::vector<std::string_view> empty;
        const auto texts = LanguageTexts(table.rows[i]);
        for (size_t k = 0; k < texts.size(); ++k) {
            if (Text(*texts[k]).empty()) empty.push_back(kLanguageColumns[k]);
        }
        if (!empty.empty()) report.Row(table.path, table.RowOf(i), "no text in " + engine::Join(", ", empty));
    }
}

// ---------------------------------------------------------------------------

struct Paths {
    std::string boss = PathOf(GG::Boss);
    std::string level = PathOf(GG::LEVEL);
    std::string thema = PathOf(GG::Thema);
    std::string config = PathOf(GG::ETC_CONFIG);
    std::string character = PathOf(GG::CHARACTER);
    std::string item = PathOf(GG::ITEM);
    std::string costume = PathOf(GG::COSTUME);
    std::string material = PathOf(GG::MATERIAL);
    std::string interior = PathOf(GG::INTERIOR);
    std::string customer = PathOf(GG::CUSTOMERS);
    std::string achievement = PathOf(GG::ACHIEVEMENT);
    std::string product = PathOf(GG::PRODUCT);
    std::string duration = PathOf(GG::INSTANT_ITEM_DURATION);
    std::string event = PathOf(GG::EVENT);
    std::string roulette = PathOf(GG::Roulette);
    std::string scoreBonus = PathOf(GG::ScoreBonus);
    std::string characterName = PathOf(SG::CHARACTER_NAME);
    std::string costumeName = PathOf(SG::COSTUME_NAME);
    std::string interiorName = PathOf(SG::INTERIOR_NAME);
    std::string myinfo = PathOf(SG::MYINFO_DATA);
    std::string ui = PathOf(SG::UI);
    std::string mission = PathOf(SG::MISSION);
    std::string achievementText = PathOf(SG::ACHIEVEMENT);
    std::string productName = PathOf(SG::PRODUCT);
    std::string itemName = PathOf(SG::ITEM);
    std::string country = PathOf(SG::COUNTRY);
    std::string vehicleName = PathOf(SG::VEHICLE_NAME);
    std::string pattern = PathOf(IG::PLATFORM_DATA);
    std::string patternItem = PathOf(IG::PATTERNITEM_DATA);
    std::string tuning = PathOf(IG::CONFING);
    std::string tip = PathOf(SG::TIP);
    std::string earlyUi = PathOf(SG::EARLY_UI);
};

const Paths& P() {
    static const Paths paths;
    return paths;
}

struct Tables {
    Table<BossDataCSV> boss;
    Table<LevelDataFromCSV> level;
    Table<ThemaDataCSV> thema;
    Table<EtcConfigData> config;
    Table<CharacterData> character;
    Table<ItemDataCSV> item;
    Table<CostumeDataFromCSV> costume;
    Table<MaterialDataFromCSV> material;
    Table<InteriorDataCSV> interior;
    Table<CustomerDataFromCSV> customer;
    Table<AchievementData> achievement;
    Table<ProductDataCSVRow> product;
    Table<InstantItemDurationDataFromCSV> duration;
    Table<EventDataFromCSV> event;
    Table<RouletteDataFromCSV> roulette;
    Table<ScoreBonusDataFromCSV> scoreBonus;
    Table<CharacterNameDataCSV> characterName;
    Table<CostumeNameDataFromCSV> costumeName;
    Table<InteriorNameDataFromCSV> interiorName;
    Table<MyinfoDataFromCSV> myinfo;
    Table<DisplayStringCSV> ui;
    Table<DisplayStringCSV> mission;
    Table<DisplayStringCSV> achievementText;
    Table<DisplayStringCSV> productName;
    Table<DisplayStringCSV> itemName;
    Table<CountryData> country;
    Table<DisplayStringCSV> vehicleName;
    Table<PlatformDataRowCSV> pattern;
    Table<PatternItemDataCSV> patternItem;
    Table<JuxInGameConfigCSV> tuning;
    Table<DisplayStringCSV> tip;
    Table<DisplayStringCSV> earlyUi;
};

// Lookups the rules share, built from the usable tables.
struct Index {
    std::map<int32_t, const ItemDataCSV*> items;
    std::map<int32_t, const MaterialDataFromCSV*> materials;  // first row of an id
    std::map<ThemaType, const ThemaDataCSV*> themesByType;    // first row of a type
    std::set<int32_t> themeIds;
    std::set<std::pair<int32_t, int32_t>> costumes;
    std::map<int32_t, const ProductDataCSVRow*> products;
    std::map<int32_t, std::vector<std::pair<int32_t, const InteriorDataCSV*>>> designs;  // product -> (design, row)
    std::map<std::string, const PatternItemDataCSV*> patternItems;                       // the last row of a name wins
    int32_t topLevel = 0;
};

// Checks a cell naming an item; gives the id when it names one.
std::optional<int32_t> ItemRef(Report& report, const Tables& t, const Index& x, std::string_view path, int row,
                               std::string_view column, std::string_view text, bool emptyAllowed) {
    if (text.empty()) {
        if (!emptyAllowed) report.Row(path, row, std::string(column) + " is empty; an item name or number is needed");
        return std::nullopt;
    }
    std::optional<int32_t> id = ItemIdOf(text);
    if (!id || *id == 0) {
        report.Row(path, row, std::string(column) + " " + Quote(text) + " is no item name or number");
        return std::nullopt;
    }
    if (t.item.usable && !x.items.count(*id)) {
        report.Row(path, row, std::string(column) + " " + std::string(text) + " has no row in " + P().item);
    }
    return id;
}

bool IsPackage(const ProductDataCSVRow& row) { return Text(row.ItemID).find(';') != std::string_view::npos; }

std::optional<int32_t> InteriorNumber(const std::optional<std::string>& cell) {
    return engine::ParseInt32(engine::Trim(Text(cell)));
}

// ---------------------------------------------------------------------------
// Configuration

enum class ConfigForm { Int32, Float, Int64, WholeNumber, ItemCount32, ItemCount64, AnyCount32 };

struct ConfigKey {
    std::string_view key;
    ConfigForm form;
    bool positive = false;  // a divisor or a time limit
};

// Every key the game reads, in the form its readers parse.
constexpr std::array<ConfigKey, 37> kConfigKeys{{
    {"ADBonus_ActiveMinutes_DecoTime", ConfigForm::Int32},
    {"ADReward_DecoSeconds", ConfigForm::Int32},
    {"ADBonus_ActiveMinutes_Material", ConfigForm::Int32},
    {"ADBonus_CoolMinutes_Coin", ConfigForm::Int32},
    {"ADReward_MultiplyMaterials", ConfigForm::WholeNumber},
    {"SpeedMode_MultiplyMaterials", ConfigForm::Float},
    {"ADReward_Coin", ConfigForm::Int32},
    {"AdReward_Lobby", ConfigForm::ItemCount32},
    {"AdReward_Lobby_Coin", ConfigForm::ItemCount32},
    {"AdReward_Lobby_Material", ConfigForm::AnyCount32},
    {"AdReward_Result", ConfigForm::ItemCount64},
    {"AdReward_Countinue", ConfigForm::ItemCount32},
    {"AdReward_Youtube", ConfigForm::ItemCount32},
    {"Reward_Hidden_Coin", ConfigForm::ItemCount32},
    {"Hidden_Coin_DailyLimit", ConfigForm::Int64},
    {"Hidden_Coin_MinTime", ConfigForm::Float},
    {"Hidden_Coin_MaxTime", ConfigForm::Float},
    {"Walker_AD_MinTime", ConfigForm::Float},
    {"Walker_AD_MaxTime", ConfigForm::Float},
    {"Reputation_DecoSuccess", ConfigForm::Float},
    {"Reputation_DecoOk", ConfigForm::Float},
    {"Reputation_DecoFail", ConfigForm::Float},
    {"Soboro_Game_LimitTime", ConfigForm::Float, true},
    {"RewardCoin_Soboro", ConfigForm::Int32},
    {"Soboro_NeedGuest_Min", ConfigForm::Int32},
    {"Soboro_NeedGuest_Max", ConfigForm::Int32},
    {"SpecialPackage_Popup_LimitTime", ConfigForm::Int32},
    {"StarterPackage_Popup_Level", ConfigForm::Int32},
    {"MegaHeadStartDuration_Base", ConfigForm::Float},
    {"MegaHeadStartDuration_Delta", ConfigForm::Float},
    {"Game_Countinue_First", ConfigForm::Int32},
    {"ReviewOpen_GamePlayCount", ConfigForm::Int32},
    {"Christmas_Event_CollectCount", ConfigForm::Int32, true},
    {"NewYear_Event_CollectCount", ConfigForm::Int32, true},
    {"NewYear_Event_MaxBagCount", ConfigForm::Int32},
    {"Whiteday_Event_DecoCount", ConfigForm::Int32, true},
    {"Whiteday_Event_CollectCount", ConfigForm::Int32, true},
}};

constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kConfigRanges{{
    {"Hidden_Coin_MinTime", "Hidden_Coin_MaxTime"},
    {"Walker_AD_MinTime", "Walker_AD_MaxTime"},
    {"Soboro_NeedGuest_Min", "Soboro_NeedGuest_Max"},
}};

// An empty text when the value has the form, else what is wrong with it.
std::string ConfigFormProblem(const std::string& value, ConfigForm form) {
    switch (form) {
        case ConfigForm::Int32: return engine::ParseInt32(value) ? "" : "not an integer";
        case ConfigForm::Int64: return engine::ParseInt64(value) ? "" : "not an integer";
        case ConfigForm::Float: return engine::ParseFloat(value) ? "" : "not a number";
        case ConfigForm::WholeNumber:
            // Read as an integer by some callers and as a float by others.
            return engine::ParseInt32(value) && engine::ParseFloat(value) ? "" : "not a whole number";
        case ConfigForm::ItemCount32:
        case ConfigForm::ItemCount64:
        case ConfigForm::AnyCount32: {
            const std::vector<std::string> parts = engine::Split(value, ':');
            if (parts.size() != 2) return "not \"ITEM:count\"";
            if (form != ConfigForm::AnyCount32 && parts[0].empty()) return "no item before ':'";
            const bool count = form == ConfigForm::ItemCount64 ? engine::ParseInt64(parts[1]).has_value()
                                                               : engine::ParseInt32(parts[1]).has_value();
            return count ? "" : "no whole count after ':'";
        }
    }
    return "";
}

void CheckConfig(Report& report, const Tables& t, const Index& x) {
    const auto& table = t.config;
    if (!table.usable) return;
    CheckUnique(report, table, "Key",
                [](const EtcConfigData& row) { return std::optional<std::string>(Text(row.Key)); });
    std::map<std::string, size_t, std::less<>> rowOfKey;  // the first row with the key wins
    for (size_t i = 0; i < table.rows.size(); ++i) rowOfKey.emplace(Text(table.rows[i].Key), i);

    std::map<std::string_view, double> numbers;
    for (const ConfigKey& entry : kConfigKeys) {
        auto found = rowOfKey.find(entry.key);
        if (found == rowOfKey.end()) {
            report.Table(table.path, "no row for key " + std::string(entry.key));
            continue;
        }
        const size_t i = found->second;
        const std::string value(Text(table.rows[i].Value));
        const std::string problem = ConfigFormProblem(value, entry.form);
        if (!problem.empty()) {
            report.Row(table.path, table.RowOf(i), std::string(entry.key) + " holds " + Quote(value) + ", " + problem);
            continue;
        }
        if (entry.form == ConfigForm::ItemCount32 || entry.form == ConfigForm::ItemCount64) {
            const std::string item = engine::Split(value, ':')[0];
            ItemRef(report, t, x, table.path, table.RowOf(i), std::string(entry.key) + " item", item, false);
            continue;
        }
        if (entry.form == ConfigForm::AnyCount32) continue;
        const double number = engine::ParseDouble(value).value_or(0.0);
        numbers[entry.key] = number;
        if (entry.positive && !(number > 0)) {
            report.Row(table.path, table.RowOf(i), std::string(entry.key) + " is " + value + "; it must be above 0");
        }
    }
    for (const auto& [low, high] : kConfigRanges) {
        auto a = numbers.find(low);
        auto b = numbers.find(high);
        if (a == numbers.end() || b == numbers.end() || a->second <= b->second) continue;
        report.Row(table.path, table.RowOf(rowOfKey.find(low)->second),
                   std::string(low) + " " + Num(a->second) + " is above " + std::string(high) + " " + Num(b->second));
    }
}

// ---------------------------------------------------------------------------
// Game data

void CheckLevels(Report& report, const Tables& t, const Index& x) {
    const auto& table = t.level;
    if (!table.usable) return;
    std::map<int32_t, int> rowOfLevel;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const LevelDataFromCSV& row = table.rows[i];
        const int r = table.RowOf(i);
        if (row.Level < 1) {
            report.Row(table.path, r, "Level " + std::to_string(row.Level) + " is below 1");
        } else if (auto [it, added] = rowOfLevel.emplace(row.Level, r); !added) {
            report.Row(table.path, r,
                       "Level " + std::to_string(row.Level) + " repeats row " + std::to_string(it->second));
        }
        if (row.RequiredExp <= 0) report.Row(table.path, r, "RequiredExp must be above 0");
        if (row.OldRequiredExp <= 0) report.Row(table.path, r, "OldRequiredExp must be above 0");

        const std::vector<std::string> ids = Pieces(Text(row.RewardID), ';');
        const std::vector<std::string> counts = Pieces(Text(row.RewardCount), ';');
        if (ids.size() != counts.size()) {
            report.Row(table.path, r,
                       "RewardID has " + std::to_string(ids.size()) + " pieces and RewardCount " +
                           std::to_string(counts.size()));
        }
        for (const std::string& piece : ids) {
            if (piece.find("MAT") == std::string::npos) {
                ItemRef(report, t, x, table.path, r, "RewardID", piece, false);
                continue;
            }
            std::string number = piece;
            for (size_t at; (at = number.find("MAT")) != std::string::npos;) number.erase(at, 3);
            std::optional<int32_t> material = engine::ParseInt32(number);
            if (!material) {
                report.Row(table.path, r, "RewardID " + Quote(piece) + " is no \"MAT\" and material id");
            } else if (t.material.usable) {
                auto found = x.materials.find(*material);
                if (found == x.materials.end()) {
                    report.Row(table.path, r, "RewardID " + piece + " names no material of " + P().material);
                } else if (found->second->ITEM_ID != *material) {
                    report.Row(table.path, r,
                               "RewardID " + piece + " names a material whose ITEM_ID differs from its ID");
                }
            }
        }
        for (const std::string& piece : counts) {
            if (!engine::ParseInt32(piece)) {
                report.Row(table.path, r, "RewardCount " + Quote(piece) + " is not an integer");
            }
        }
    }
    int32_t expected = 1;
    std::vector<std::string> gaps;
    for (const auto& [level, row] : rowOfLevel) {
        for (; expected < level; ++expected) gaps.push_back(std::to_string(expected));
        expected = level + 1;
    }
    if (!gaps.empty()) report.Table(table.path, "levels run 1..N without gaps; no row for " + engine::Join(", ", gaps));
}

void CheckBosses(Report& report, const Tables& t, const Index& x) {
    const auto& table = t.boss;
    if (!table.usable) return;
    CheckIds(report, table, "BossID", 0, [](const BossDataCSV& row) { return row.BossID; });
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const BossDataCSV& row = table.rows[i];
        const int r = table.RowOf(i);
        CheckResourceName(report, table.path, r, "TemplateGameModelFile", row.TemplateGameModelFile, true);
        // The theme's boss is looked up by this id.
        if (t.thema.usable && !x.themeIds.count(row.ThemaID)) {
            report.Row(table.path, r, "ThemaID " + std::to_string(row.ThemaID) + " has no row in " + P().thema);
        }
    }
}

void CheckThemes(Report& report, const Tables& t, const Index& x) {
    const auto& table = t.thema;
    if (!table.usable) return;
    CheckIds(report, table, "ThemaID", 0, [](const ThemaDataCSV& row) { return row.ThemaID; });
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const ThemaDataCSV& row = table.rows[i];
        const int r = table.RowOf(i);
        if (!EnumOf(kThemaTypeNames, Text(row.ThemaType))) {
            report.Row(table.path, r, "ThemaType " + Quote(Text(row.ThemaType)) + " is no member name");
        }
        const std::string_view background = Text(row.BackgroundName);
        if (background.empty()) {
            report.Row(table.path, r, "BackgroundName is empty; a theme needs its segments");
        } else {
            for (const std::string& piece : engine::Split(background, ';')) {
                if (piece.empty()) {
                    report.Row(table.path, r, "BackgroundName has an empty piece, which spawns nothing");
                    break;
                }
                if (!IsSafeResourceName(piece)) {
                    report.Row(table.path, r, "BackgroundName piece " + Quote(piece) + " is no resource name");
                }
            }
        }
        if (t.level.usable && row.LevelLimit > x.topLevel) {
            report.Row(table.path, r,
                       "LevelLimit " + std::to_string(row.LevelLimit) + " is above the top level " +
                           std::to_string(x.topLevel));
        }
    }
    std::set<ThemaType> needed = {ThemaType::BakeryTown, ThemaType::Beach};
    for (size_t i = 0; i < t.material.Size(); ++i) {
        std::optional<ThemaType> type = EnumOf(kThemaTypeNames, Text(t.material.rows[i].DROP_THEMA_ID));
        if (type && *type != ThemaType::None) needed.insert(*type);
    }
    for (ThemaType type : needed) {
        if (x.themesByType.count(type)) continue;
        const char* why = type == ThemaType::BakeryTown ? " (the default theme and the runner tutorial)"
                          : type == ThemaType::Beach    ? " (the summer runs)"
                                                        : " (a material's DROP_THEMA_ID)";
        report.Table(table.path, "no row for theme " + std::string(EnumText(kThemaTypeNames, type)) + why);
    }
    if (auto town = x.themesByType.find(ThemaType::BakeryTown);
        town != x.themesByType.end() && town->second->LevelLimit != 1) {
        report.Table(table.path, "the BakeryTown theme has LevelLimit " + std::to_string(town->second->LevelLimit) +
                                     "; it must be 1");
    }
}

void CheckCharacters(Report& report, const Tables& t) {
    const auto& table = t.character;
    if (!table.usable) return;
    if (table.rows.size() != 8) {
        report.Table(table.path, std::to_string(table.rows.size()) + " rows; the characters are exactly 0..7");
        return;
    }
    for (size_t i = 0; i < table.rows.size(); ++i) {
        if (table.rows[i].CharacterID != static_cast<int32_t>(i)) {
            report.Row(table.path, table.RowOf(i),
                       "CharacterID " + std::to_string(table.rows[i].CharacterID) + " where " + std::to_string(i) +
                           " belongs (the row order is the id)");
        }
    }
}

void CheckItems(Report& report, const Tables& t, const Index& x) {
    const auto& table = t.item;
    if (!table.usable) return;
    std::map<int32_t, int> rowOfId;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const ItemDataCSV& row = table.rows[i];
        const int r = table.RowOf(i);
        std::optional<int32_t> id = ItemIdOf(Text(row.ID));
        if (!id || *id == 0) {
            report.Row(table.path, r, "ID " + Quote(Text(row.ID)) + " is no item name or number");
        } else if (auto [it, added] = rowOfId.emplace(*id, r); !added) {
            report.Row(table.path, r, "item " + ItemName(*id) + " repeats row " + std::to_string(it->second));
        }
        for (const auto* column : {&row.StartingPointConsumeLimit, &row.StartingPointDisplayOrder}) {
            const std::string_view text = Text(*column);
            if (!text.empty() && !engine::ParseInt32(text)) {
                report.Row(table.path, r,
                           std::string(column == &row.StartingPointConsumeLimit ? "StartingPointConsumeLimit"
                                                                                : "StartingPointDisplayOrder") +
                               " " + Quote(text) + " is not an integer");
            }
        }
        CheckMember<ITEM_CATEGORY_TYPE>(report, table.path, r, "Category", row.Category, false);
        CheckMember<ITEM_CONSUME_PLACE_TYPE>(report, table.path, r, "ConsumePlace", row.ConsumePlace, true);
    }

    // Items the inventory, the products and the screens look up by id.
    std::vector<int32_t> required = {COIN,        S_MULTIPLY_SCORE, PEANUT, U_BOOSTER, U_BOOSTER + 1, U_BOOSTER + 2,
                                     U_2X_OBTAIN, COIN_2X_OBTAIN,   SKIN,   MATERIAL,  AD_REMOVE,     T_RANDOM_BOX};
    required.insert(required.end(), kRunItems.begin(), kRunItems.end());
    for (int32_t id = DT_BONE1; id <= DT_BONE5; ++id) required.push_back(id);
    for (int32_t id = T_SKIP_MISSION_1; id <= T_SKIP_MISSION_3; ++id) required.push_back(id);
    std::sort(required.begin(), required.end());
    for (int32_t id : required) {
        if (!x.items.count(id)) report.Table(table.path, "no row for item " + ItemName(id));
    }

    auto need = [&](int32_t id, std::string_view category, std::string_view place) {
        auto found = x.items.find(id);
        if (found == x.items.end()) return;
        const int r = rowOfId[id];
        if (Text(found->second->Category) != category) {
            report.Row(table.path, r, ItemName(id) + " needs Category " + std::string(category));
        }
        if (!place.empty() && Text(found->second->ConsumePlace) != place) {
            report.Row(table.path, r, ItemName(id) + " needs ConsumePlace " + std::string(place));
        }
    };
    need(COIN, "GAME_CASH", "");
    need(PEANUT, "GAME_CASH", "");
    for (int32_t id : kRunItems) need(id, "TICKET", "GAME_START_UP");
    for (int32_t id = U_BOOSTER; id <= U_2X_OBTAIN; ++id) need(id, "UPGRADE", "");
    for (int32_t id = DT_BONE1; id <= DT_BONE5; ++id) need(id, "DOGTOY", "");
}

void CheckCostumes(Report& report, const Tables& t, const Index& x) {
    const auto& table = t.costume;
    if (!table.usable) return;
    std::map<int32_t, int32_t> nextCostume;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const CostumeDataFromCSV& row = table.rows[i];
        const int r = table.RowOf(i);
        const bool character = row.CharacterID >= 0 && row.CharacterID <= 7;
        if (!character) {
            report.Row(table.path, r, "CharacterID " + std::to_string(row.CharacterID) + " names no character (0..7)");
        } else {
            int32_t& next = nextCostume[row.CharacterID];
            if (row.CostumeID != next) {
                report.Row(table.path, r,
                           "CostumeID " + std::to_string(row.CostumeID) + " where " + std::to_string(next) +
                               " comes next (a character's costumes run 0, 1, 2... in table order)");
            }
            next = row.CostumeID + 1;
        }
        if (row.CostumeID == 0 && row.NeedBaseCostume == 1) {
            report.Row(table.path, r, "costume 0 cannot need the base costume (NeedBaseCostume 1)");
        }
        // 0 when the cell names no item.
        const int32_t payment = ItemIdOf(Text(row.PaymentType)).value_or(0);
        // T_LOGIN_FACEBOOK marks a costume that is granted, never bought:
        // its select button stays off.
        const bool paid = payment == COIN || payment == PEANUT || payment == CASH || payment == T_LOGIN_FACEBOOK;
        if (!paid) {
            report.Row(table.path, r,
                       "PaymentType " + Quote(Text(row.PaymentType)) + " is not COIN, PEANUT, CASH or T_LOGIN_FACEBOOK");
        }
        const std::string_view event = Text(row.EVENT_TYPE);
        if (!event.empty() && !IsEventName(event)) {
            report.Row(table.path, r, "EVENT_TYPE " + Quote(event) + " is no event name");
        }
        const bool regular = event.empty() || event == "None";
        if (row.CostumeID == 0 && row.CharacterID != PlayerPrefsValue::DEFAULT_CHARACTER_ID && regular && paid &&
            payment != CASH && row.Price <= 0) {
            report.Row(table.path, r,
                       "the base costume of character " + std::to_string(row.CharacterID) +
                           " is bought; its Price must be above 0");
        }
        const std::string_view productId = Text(row.ProductID);
        std::optional<int32_t> product;
        if (!productId.empty()) {
            product = engine::ParseInt32(productId);
            if (!product) report.Row(table.path, r, "ProductID " + Quote(productId) + " is not an integer");
        }
        if (payment == CASH) {
            const std::string key = PairKey(row.CharacterID, row.CostumeID);
            if (!product) {
                if (productId.empty()) report.Row(table.path, r, "a CASH costume needs a ProductID");
            } else if (t.product.usable) {
                auto found = x.products.find(*product);
                if (found == x.products.end()) {
                    report.Row(table.path, r,
                               "ProductID " + std::to_string(*product) + " has no row in " + P().product);
                } else if (IsPackage(*found->second) || ItemIdOf(Text(found->second->ItemID)) != SKIN ||
                           Text(found->second->Count) != key) {
                    report.Row(table.path, r,
                               "ProductID " + std::to_string(*product) + " is not a single SKIN product of " + key);
                }
            }
        }
        CheckResourceName(report, table.path, r, "TemplateUIModelFile", row.TemplateUIModelFile, false);
        CheckResourceName(report, table.path, r, "TemplateGameModelFile", row.TemplateGameModelFile, true);
        CheckResourceName(report, table.path, r, "IconName", row.IconName, true);
    }
    for (int32_t character = 0; character <= 7; ++character) {
        if (!x.costumes.count({character, 0})) {
            report.Table(table.path, "character " + std::to_string(character) + " has no costume 0");
        }
    }
}

// Tab lists of the styling screen.
std::vector<std::string_view> ShapeCreams(std::string_view customerType) {
    if (customerType == "CUPCAKE" || customerType == "CHILD") return {"BASIC", "BERET", "PONY", "PUCCA", "SOFT"};
    if (customerType == "DOUGHNUT") return {"POMADE", "WAVE", "BOB"};
    if (customerType == "TART") return {"SOFTTART", "BANGPONY", "MOUSSE"};
    if (customerType == "MINICAKE") return {"BANGS", "REGENT", "BASICMINI"};
    return {};
}

std::vector<std::string_view> DecoVerticals(std::string_view cream) {
    if (cream == "BASIC" || cream == "SOFT") return {"NONE", "NOT_BANGPONY", "NOT_WAVE", "BASIC", "CLASSIC"};
    if (cream == "BERET") return {"NONE", "NOT_BANGPONY", "NOT_WAVE", "ROUND", "CLASSIC"};
    if (cream == "PONY") return {"NONE", "NOT_BANGPONY", "NOT_WAVE", "LOW", "CLASSIC", "RIBBON"};
    if (cream == "PUCCA") return {"NONE", "NOT_BANGPONY", "NOT_WAVE", "LOW", "CLASSIC"};
    if (cream == "BOB") return {"NONE", "NOT_BANGPONY", "NOT_WAVE", "DONUT", "RIBBON"};
    if (cream == "POMADE") return {"NONE", "NOT_BANGPONY", "NOT_WAVE", "POMADE", "RIBBON"};
    if (cream == "WAVE") return {"NONE", "NOT_BANGPONY", "DONUT", "RIBBON"};
    if (cream == "BANGPONY") return {"NONE", "NOT_WAVE", "BANGPONY"};
    if (cream == "SOFTTART" || cream == "MOUSSE" || cream == "BANGS" || cream == "REGENT" || cream == "BASICMINI") {
        return {"NONE", "NOT_BANGPONY", "NOT_WAVE", cream};
    }
    return {"NONE", "NOT_BANGPONY", "NOT_WAVE"};
}

// The materials of (deco, vertical, cream) categories, concatenated in the
// order given, each in table order.
std::vector<int32_t> TabList(const Tables& t, std::string_view deco,
                             const std::vector<std::pair<std::string_view, std::string_view>>& categories) {
    std::vector<int32_t> list;
    for (const auto& [vertical, cream] : categories) {
        std::set<int32_t> seen;
        for (const MaterialDataFromCSV& m : t.material.rows) {
            if (!seen.insert(m.ID).second) continue;
            if (Text(m.DECO_TYPE) == deco && Text(m.VERTICAL_TYPE) == vertical && Text(m.CREAM_TYPE) == cream) {
                list.push_back(m.ID);
            }
        }
    }
    return list;
}

constexpr size_t kTabItemViews = 20;

void CheckCustomers(Report& report, const Tables& t, const Index& x) {
    const auto& table = t.customer;
    if (!table.usable) return;
    CheckIds(report, table, "ID", 0, [](const CustomerDataFromCSV& row) { return row.ID; });
    std::set<std::string_view> firstLevelTypes;
    std::map<int32_t, size_t> rowOfId;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const CustomerDataFromCSV& row = table.rows[i];
        const int r = table.RowOf(i);
        rowOfId.emplace(row.ID, i);
        const std::string_view type = Text(row.TYPE);
        const bool typeKnown = NameIndex(kCustomerTypeNames, type).has_value();
        if (!typeKnown) report.Row(table.path, r, "TYPE " + Quote(type) + " is no member name");
        CheckResourceName(report, table.path, r, "MODEL", row.MODEL, true);
        if (!engine::ParseFloat(engine::Trim(Text(row.EXTRA_REWARD_RATE)))) {
            report.Row(table.path, r, "EXTRA_REWARD_RATE " + Quote(Text(row.EXTRA_REWARD_RATE)) + " is not a number");
        }
        if (row.GRADE < 1 || row.GRADE > 5) {
            report.Row(table.path, r, "GRADE " + std::to_string(row.GRADE) + " is outside 1..5");
        }
        if (t.level.usable && row.PLAYER_LEVEL != 99 && row.PLAYER_LEVEL > x.topLevel) {
            report.Row(table.path, r,
                       "PLAYER_LEVEL " + std::to_string(row.PLAYER_LEVEL) + " is above the top level " +
                           std::to_string(x.topLevel));
        }
        if (typeKnown && row.PLAYER_LEVEL == 1 && row.GRADE == 1) firstLevelTypes.insert(type);
        if (!typeKnown || type == "SOBORO" || !t.material.usable) continue;

        // The wishes: a shape and a colour at least, each on the tab that lists it.
        const std::array<int32_t, 5> wishes = {row.COND_DECO1, row.COND_DECO2, row.COND_DECO3, row.COND_DECO4,
                                               row.COND_DECO5};
        if (wishes[0] == -1) report.Row(table.path, r, "COND_DECO1 is -1; a shape wish is needed");
        if (wishes[1] == -1) report.Row(table.path, r, "COND_DECO2 is -1; a colour wish is needed");
        std::optional<std::string_view> cream;
        for (size_t slot = 0; slot < wishes.size(); ++slot) {
            const int32_t wish = wishes[slot];
            if (wish == -1) continue;
            const std::string column = "COND_DECO" + std::to_string(slot + 1);
            auto found = x.materials.find(wish);
            if (found == x.materials.end()) {
                report.Row(table.path, r,
                           column + " " + std::to_string(wish) + " names no material of " + P().material);
                continue;
            }
            const MaterialDataFromCSV& material = *found->second;
            std::vector<int32_t> list;
            std::string tab;
            if (slot == 0) {
                std::vector<std::pair<std::string_view, std::string_view>> categories;
                for (std::string_view c : ShapeCreams(type)) categories.emplace_back("NONE", c);
                list = TabList(t, "CREAMSHAPE", categories);
                tab = "the shape tab of a " + std::string(type);
            } else if (!cream) {
                continue;  // no valid shape: the other tabs cannot be told
            } else if (slot == 1) {
                list = TabList(t, "CREAMCOLOR", {{"NONE", *cream}});
                tab = "the colour tab of a " + std::string(*cream) + " shape";
            } else {
                std::vector<std::pair<std::string_view, std::string_view>> categories;
                for (std::string_view v : DecoVerticals(*cream)) categories.emplace_back(v, "ALL");
                const std::string_view deco = kDecoTypeNames[slot];
                list = TabList(t, deco, categories);
                tab = "the " + std::string(deco) + " tab of a " + std::string(*cream) + " shape";
            }
            const auto at = std::find(list.begin(), list.end(), wish);
            if (at == list.end()) {
                report.Row(table.path, r, column + " material " + std::to_string(wish) + " is not listed on " + tab);
                continue;
            }
            if (static_cast<size_t>(at - list.begin()) >= kTabItemViews) {
                report.Row(table.path, r,
                           column + " material " + std::to_string(wish) + " is past the first " +
                               std::to_string(kTabItemViews) + " of " + tab);
            }
            if (slot == 0) cream = Text(material.CREAM_TYPE);
            std::optional<ThemaType> theme = EnumOf(kThemaTypeNames, Text(material.DROP_THEMA_ID));
            if (theme && *theme != ThemaType::None) {
                auto themeRow = x.themesByType.find(*theme);
                if (themeRow != x.themesByType.end() && themeRow->second->LevelLimit > row.PLAYER_LEVEL) {
                    report.Row(table.path, r,
                               column + " material " + std::to_string(wish) + " belongs to theme " +
                                   std::string(Text(material.DROP_THEMA_ID)) + ", hidden below level " +
                                   std::to_string(themeRow->second->LevelLimit));
                }
            }
            if (!engine::ParseInt32(Text(material.EXPECTED_REWARD_VALUE))) {
                report.Row(table.path, r,
                           column + " material " + std::to_string(wish) + " has no integer EXPECTED_REWARD_VALUE");
            }
        }
    }
    for (int32_t id : {10000, 20000, 40000, 50000}) {
        if (!rowOfId.count(id)) report.Table(table.path, "no row for customer " + std::to_string(id));
    }
    if (auto guest = rowOfId.find(10000); guest != rowOfId.end()) {
        const CustomerDataFromCSV& row = table.rows[guest->second];
        const int r = table.RowOf(guest->second);
        const std::string_view type = Text(row.TYPE);
        if (type != "CUPCAKE" && type != "DOUGHNUT" && type != "TART" && type != "MINICAKE") {
            report.Row(table.path, r,
                       "the tutorial guest 10000 must be a basic type (CUPCAKE, DOUGHNUT, TART or MINICAKE)");
        }
        for (int32_t wish : {row.COND_DECO2, row.COND_DECO3, row.COND_DECO4, row.COND_DECO5}) {
            if (wish != -1 && wish != 5 && wish != 47) {
                report.Row(table.path, r,
                           "the tutorial guest 10000 wishes material " + std::to_string(wish) +
                               "; the tutorial gives only materials 5 and 47");
                break;
            }
        }
    }
    for (std::string_view type : kCustomerTypeNames) {
        if (!firstLevelTypes.count(type)) {
            report.Table(table.path, "no " + std::string(type) + " row with PLAYER_LEVEL 1 and GRADE 1");
        }
    }
}

void CheckMaterials(Report& report, const Tables& t, const Index& x, const std::set<ThemaType>& dropThemes) {
    const auto& table = t.material;
    if (!table.usable) return;
    // -1 stands for "no material" in the customers' wishes, so no material has it.
    CheckIds(report, table, "ID", 0, [](const MaterialDataFromCSV& row) { return row.ID; });
    bool lobbyDraw = false;
    bool beachColour = false;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const MaterialDataFromCSV& row = table.rows[i];
        const int r = table.RowOf(i);
        CheckName(report, table.path, r, "DECO_TYPE", row.DECO_TYPE, kDecoTypeNames, false);
        CheckName(report, table.path, r, "CREAM_TYPE", row.CREAM_TYPE, kDecoCreamTypeNames, false);
        CheckName(report, table.path, r, "VERTICAL_TYPE", row.VERTICAL_TYPE, kDecoVerticalTypeNames, false);
        CheckName(report, table.path, r, "EXPECTED_REWARD_TYPE", row.EXPECTED_REWARD_TYPE, kRewardTypeNames, false);
        std::optional<ThemaType> theme = EnumOf(kThemaTypeNames, Text(row.DROP_THEMA_ID));
        if (!theme) report.Row(table.path, r, "DROP_THEMA_ID " + Quote(Text(row.DROP_THEMA_ID)) + " is no member name");
        CheckResourceName(report, table.path, r, "MODEL", row.MODEL, true);
        CheckResourceName(report, table.path, r, "SPRITE_ICON", row.SPRITE_ICON, true);
        if (row.ITEM_ID != row.ID) {
            report.Row(table.path, r,
                       "ITEM_ID " + std::to_string(row.ITEM_ID) + " differs from ID " + std::to_string(row.ID));
        }
        const std::string_view deco = Text(row.DECO_TYPE);
        if (deco != "CREAMSHAPE" && row.DROP_LEVEL <= 1) lobbyDraw = true;
        if (deco == "CREAMCOLOR" && theme) {
            if (*theme == ThemaType::None) {
                report.Row(table.path, r,
                           "a CREAMCOLOR material needs a theme in DROP_THEMA_ID (the Beach draw reads "
                           "its level limit)");
            } else if (auto themeRow = x.themesByType.find(*theme);
                       row.DROP_RATE > 0 && themeRow != x.themesByType.end() && themeRow->second->LevelLimit <= 1) {
                beachColour = true;
            }
        }
    }
    for (int32_t id : {5, 47}) {
        if (!x.materials.count(id)) {
            report.Table(table.path, "no row for material " + std::to_string(id) + " (the tutorials)");
        }
    }
    if (!lobbyDraw) {
        report.Table(table.path, "no material outside CREAMSHAPE with DROP_LEVEL 1 (the lobby's material ad)");
    }
    if (x.themesByType.count(ThemaType::Beach) && !beachColour) {
        report.Table(table.path, "no CREAMCOLOR material with DROP_RATE above 0 of a level-1 theme (the Beach draw)");
    }
    for (ThemaType theme : dropThemes) {
        if (theme == ThemaType::Beach) continue;  // Beach draws the colours of the other themes
        bool drops = false;
        for (const MaterialDataFromCSV& row : table.rows) {
            drops = drops || (EnumOf(kThemaTypeNames, Text(row.DROP_THEMA_ID)) == theme && row.DROP_RATE > 0);
        }
        if (!drops) {
            report.Table(table.path, "no material with DROP_RATE above 0 for theme " +
                                         std::string(EnumText(kThemaTypeNames, theme)) +
                                         ", whose runs hold material boxes or MATERIAL score bonuses");
        }
    }
}

void CheckInteriors(Report& report, const Tables& t, const Index& x) {
    const auto& table = t.interior;
    if (!table.usable) return;
    std::set<std::pair<int32_t, int32_t>> seen;
    std::map<std::pair<int32_t, int32_t>, int> rowOfDesign;
    std::vector<std::pair<int32_t, size_t>> firstRows;  // product -> its first row, in order of appearance
    std::set<int32_t> products;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const InteriorDataCSV& row = table.rows[i];
        const int r = table.RowOf(i);
        bool numbers = true;  // every number cell converts
        for (const auto& [name, cell] :
             {std::pair{"CATEGORY_ID", &row.CATEGORY_ID}, std::pair{"PRODUCT_ID", &row.PRODUCT_ID},
              std::pair{"DESIGN_ID", &row.DESIGN_ID}, std::pair{"PRICE", &row.PRICE}}) {
            if (!InteriorNumber(*cell)) {
                report.Row(table.path, r, std::string(name) + " " + Quote(Text(*cell)) + " is not a decimal integer");
                numbers = false;
            }
        }
        const int32_t payment = ItemIdOf(Text(row.PURCAHSE_TYPE)).value_or(0);
        if (payment != COIN && payment != PEANUT) {
            report.Row(table.path, r, "PURCAHSE_TYPE " + Quote(Text(row.PURCAHSE_TYPE)) + " is not COIN or PEANUT");
        }
        const std::string_view event = Text(row.EVENT_TYPE);
        if (!event.empty() && !IsEventName(event)) {
            report.Row(table.path, r, "EVENT_TYPE " + Quote(event) + " is no event name");
        }
        CheckResourceName(report, table.path, r, "MODEL", row.MODEL, false);
        if (!numbers && !(InteriorNumber(row.PRODUCT_ID) && InteriorNumber(row.DESIGN_ID))) continue;
        const int32_t product = *InteriorNumber(row.PRODUCT_ID);
        const int32_t design = *InteriorNumber(row.DESIGN_ID);
        if (product < 0) {
            report.Row(table.path, r, "PRODUCT_ID " + std::to_string(product) + " is below 0");
            continue;
        }
        if (auto [it, added] = rowOfDesign.emplace(std::pair{product, design}, r); !added) {
            report.Row(table.path, r,
                       "design " + PairKey(product, design) + " repeats row " + std::to_string(it->second));
        }
        if (products.insert(product).second) firstRows.emplace_back(product, i);
        const bool regular = event.empty() || event == "None";
        if (regular && design >= 3) {
            report.Row(table.path, r,
                       "regular design " + std::to_string(design) + " is never listed (regular designs are 0..2)");
        }
    }
    // Products index the shop's holders and the first three are the styling chairs.
    const int32_t last = std::max<int32_t>(products.empty() ? -1 : *products.rbegin(), 2);
    std::vector<std::string> gaps;
    for (int32_t p = 0; p <= last; ++p) {
        if (!products.count(p)) gaps.push_back(std::to_string(p));
    }
    if (!gaps.empty()) {
        report.Table(table.path,
                     "products run 0..P-1 without gaps and 0..2 are the styling chairs; no row for product " +
                         engine::Join(", ", gaps));
    }
    int32_t nextCategory = 0;
    std::set<int32_t> categories;
    for (const auto& [product, i] : firstRows) {
        std::optional<int32_t> number = InteriorNumber(table.rows[i].CATEGORY_ID);
        if (!number) break;  // reported with the row
        const int32_t category = *number;
        if (categories.count(category)) continue;
        if (category != nextCategory) {
            report.Row(table.path, table.RowOf(i),
                       "CATEGORY_ID " + std::to_string(category) + " where category " + std::to_string(nextCategory) +
                           " comes next (categories run 0..C-1 in order of first appearance)");
            break;
        }
        categories.insert(category);
        ++nextCategory;
    }
    for (int32_t product : products) {
        if (!rowOfDesign.count({product, 0})) {
            report.Table(table.path, "product " + std::to_string(product) + " has no design 0 (owned from the start)");
        }
    }
    auto tutorial = x.designs.find(0);
    const InteriorDataCSV* chair = nullptr;
    if (tutorial != x.designs.end()) {
        for (const auto& [design, row] : tutorial->second) {
            if (design == 1) {
                chair = row;
                break;
            }
        }
    }
    if (!chair) {
        report.Table(table.path, "no design 1 of product 0 (the barber tutorial buys it)");
    } else {
        const int r = rowOfDesign[{0, 1}];
        if (ItemIdOf(Text(chair->PURCAHSE_TYPE)) != COIN || !Text(chair->EVENT_TYPE).empty() ||
            InteriorNumber(chair->PRICE).value_or(0) <= 0) {
            report.Row(table.path, r,
                       "design 0_1 is the barber tutorial's buy: COIN, no EVENT_TYPE and a PRICE above 0");
        }
    }
}

void CheckAchievements(Report& report, const Tables& t, const Index& x) {
    const auto& table = t.achievement;
    if (!table.usable) return;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const AchievementData& row = table.rows[i];
        const int r = table.RowOf(i);
        std::optional<int> event = NameIndex(kUserTaskEventTypeNames, Text(row.EventType));
        if (!event || *event == 0 || *event + 1 == static_cast<int>(kUserTaskEventTypeNames.size())) {
            report.Row(table.path, r, "EventType " + Quote(Text(row.EventType)) + " is no task event name");
        }
        for (const std::string& piece : Pieces(Text(row.TargetItemIDList), ';')) {
            const bool known = ItemIdOf(piece).has_value() || NameIndex(kActionTargetNames, piece) ||
                               NameIndex(kRunningLaneNames, piece);
            if (!known) {
                report.Row(table.path, r, "TargetItemIDList piece " + Quote(piece) + " names no item, target or lane");
            }
        }
        for (const std::string& piece : Pieces(Text(row.ResetEventType), ';')) {
            if (!NameIndex(kResetEventTypeNames, piece)) {
                report.Row(table.path, r, "ResetEventType piece " + Quote(piece) + " is no reset event name");
            }
        }
        const std::vector<std::string> targets = Pieces(Text(row.CompleteCountList), ';');
        const std::vector<std::string> rewards = Pieces(Text(row.RewardItemCountList), ';');
        std::optional<int64_t> previous;
        for (const std::string& piece : targets) {
            std::optional<int64_t> target = engine::ParseInt64(piece);
            if (!target || *target <= 0) {
                report.Row(table.path, r, "CompleteCountList piece " + Quote(piece) + " is not an integer above 0");
                break;
            }
            if (previous && *target < *previous) {
                report.Row(table.path, r, "CompleteCountList is not ascending");
                break;
            }
            previous = target;
        }
        for (const std::string& piece : rewards) {
            if (!engine::ParseInt32(piece)) {
                report.Row(table.path, r, "RewardItemCountList piece " + Quote(piece) + " is not an integer");
                break;
            }
        }
        if (targets.size() != rewards.size()) {
            report.Row(table.path, r,
                       "CompleteCountList has " + std::to_string(targets.size()) + " tiers and RewardItemCountList " +
                           std::to_string(rewards.size()));
        }
        ItemRef(report, t, x, table.path, r, "RewardItemID", Text(row.RewardItemID), true);
    }
}

void CheckProducts(Report& report, const Tables& t, const Index& x) {
    const auto& table = t.product;
    if (!table.usable) return;
    CheckIds(report, table, "ID", 0, [](const ProductDataCSVRow& row) { return row.ID; });
    CheckUnique(report, table, "SKU", [](const ProductDataCSVRow& row) {
        return Text(row.SKU).empty() ? std::nullopt : std::optional<std::string>(Text(row.SKU));
    });
    std::map<int32_t, std::vector<size_t>> singlesOfItem;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const ProductDataCSVRow& row = table.rows[i];
        const int r = table.RowOf(i);
        ItemRef(report, t, x, table.path, r, "PrerequisiteItemID", Text(row.PrerequisiteItemID), true);
        const bool package = IsPackage(row);
        const std::vector<std::string> items = Pieces(Text(row.ItemID), ';');
        std::vector<std::optional<int32_t>> ids;
        if (items.empty()) report.Row(table.path, r, "ItemID is empty; an item name or number is needed");
        for (const std::string& piece : items) {
            ids.push_back(ItemRef(report, t, x, table.path, r, "ItemID", piece, false));
            if (ids.back() == T_RANDOM_BOX) {
                report.Row(table.path, r, "T_RANDOM_BOX is not sold: a box has no lottery to open it");
            }
        }
        // One count per entry; costumes as "<char>_<costume>", material entries as "<material item>_<count>".
        auto checkCount = [&](std::string_view piece, std::optional<int32_t> id) {
            if (id == SKIN) {
                std::optional<std::pair<int32_t, int32_t>> costume = PairOf(piece);
                if (!costume) {
                    report.Row(table.path, r,
                               "Count " + Quote(piece) + " of a SKIN entry is not \"<character>_<costume>\"");
                } else if (t.costume.usable && !x.costumes.count(*costume)) {
                    report.Row(table.path, r, "Count " + std::string(piece) + " names no costume of " + P().costume);
                }
            } else if (id == MATERIAL && package) {
                std::optional<std::pair<int32_t, int32_t>> material = PairOf(piece);
                if (!material) {
                    report.Row(table.path, r,
                               "Count " + Quote(piece) + " of a MATERIAL entry is not \"<material item>_<count>\"");
                } else if (t.material.usable) {
                    const bool found =
                        std::any_of(t.material.rows.begin(), t.material.rows.end(),
                                    [&](const MaterialDataFromCSV& m) { return m.ITEM_ID == material->first; });
                    if (!found) {
                        report.Row(table.path, r,
                                   "Count " + std::string(piece) + " names no material item of " + P().material);
                    }
                }
            } else if (!piece.empty() && !engine::ParseInt32(piece)) {
                report.Row(table.path, r, "Count " + Quote(piece) + " is not an integer");
            }
        };
        if (!package) {
            checkCount(Text(row.Count), ids.empty() ? std::nullopt : ids.front());
            const std::string_view bonus = Text(row.BonusCount);
            if (!bonus.empty() && !engine::ParseInt32(bonus)) {
                report.Row(table.path, r, "BonusCount " + Quote(bonus) + " is not an integer");
            }
            if (!ids.empty() && ids.front()) singlesOfItem[*ids.front()].push_back(i);
        } else {
            const std::vector<std::string> counts = Pieces(Text(row.Count), ';');
            if (counts.size() != items.size()) {
                report.Row(table.path, r,
                           "ItemID has " + std::to_string(items.size()) + " entries and Count " +
                               std::to_string(counts.size()));
            } else {
                for (size_t k = 0; k < counts.size(); ++k) checkCount(counts[k], ids[k]);
            }
            const std::string_view bonusText = Text(row.BonusCount);
            const std::vector<std::string> bonus = Pieces(bonusText, ';');
            if (!bonusText.empty() && bonus.size() < items.size()) {
                report.Row(table.path, r,
                           "BonusCount has " + std::to_string(bonus.size()) + " pieces for " +
                               std::to_string(items.size()) + " entries");
            }
            for (const std::string& piece : bonus) {
                if (!engine::ParseInt32(piece)) {
                    report.Row(table.path, r, "BonusCount piece " + Quote(piece) + " is not an integer");
                    break;
                }
            }
        }
        const int32_t payment = ItemIdOf(Text(row.PaymentType)).value_or(0);
        if (payment != COIN && payment != PEANUT && payment != CASH) {
            report.Row(table.path, r, "PaymentType " + Quote(Text(row.PaymentType)) + " is not PEANUT, COIN or CASH");
        } else if (payment == CASH && Text(row.SKU).empty()) {
            report.Row(table.path, r, "a CASH product needs a SKU");
        }
        const std::string_view event = Text(row.EVENT_TYPE);
        if (!event.empty() && !IsEventName(event)) {
            report.Row(table.path, r, "EVENT_TYPE " + Quote(event) + " is no event name");
        }
        const std::string_view custom = Text(row.CustomValue);
        if (!custom.empty()) {
            const std::vector<std::string> fields = engine::Split(custom, ':');
            const bool form = (fields.size() == 2 || fields.size() == 3) && !fields[0].empty() &&
                              engine::ParseInt32(fields[1]) && (fields.size() == 2 || engine::ParseInt32(fields[2]));
            if (!form) {
                report.Row(table.path, r, "CustomValue " + Quote(custom) + " is not \"KEY:integer[:discount]\"");
            } else if (fields[0] == "LEVEL") {
                if (!package) report.Row(table.path, r, "a LEVEL offer must be a package (an ItemID holding ';')");
                if (row.ID == PlayerPrefsValue::DEFAULT_PACKAGE_ID) {
                    report.Row(table.path, r, "a LEVEL offer cannot have the id 2001, which counts as offered already");
                }
            }
        }
        CheckResourceName(report, table.path, r, "IconFileName", row.IconFileName, false);
    }
    for (int32_t id : {151, 1000000}) {
        auto found = x.products.find(id);
        if (found == x.products.end()) {
            report.Table(table.path, "no row for product " + std::to_string(id));
        } else if (!IsPackage(*found->second)) {
            report.Table(table.path, "product " + std::to_string(id) + " must be a package (an ItemID holding ';')");
        }
    }
    std::vector<int32_t> sold = {COIN, PEANUT};
    sold.insert(sold.end(), kRunItems.begin(), kRunItems.end());
    for (int32_t id = DT_BONE1; id <= DT_BONE5; ++id) sold.push_back(id);
    for (int32_t id : sold) {
        if (!singlesOfItem.count(id)) report.Table(table.path, "no single product of " + ItemName(id));
    }
    // Upgrade steps 0..5 and the full row, at consecutive ids.
    for (int32_t item = U_BOOSTER; item <= U_2X_OBTAIN; ++item) {
        auto found = singlesOfItem.find(item);
        if (found == singlesOfItem.end()) continue;
        std::vector<size_t> chain = found->second;
        std::sort(chain.begin(), chain.end(), [&](size_t a, size_t b) { return table.rows[a].ID < table.rows[b].ID; });
        const std::string name = ItemName(item);
        if (chain.size() != 7) {
            report.Table(table.path, "the " + name + " upgrade chain has " + std::to_string(chain.size()) +
                                         " rows; it needs 7 (steps 0..5 and the full row)");
            continue;
        }
        for (size_t k = 0; k < chain.size(); ++k) {
            const ProductDataCSVRow& row = table.rows[chain[k]];
            std::string problem;
            if (row.ID != table.rows[chain.front()].ID + static_cast<int32_t>(k)) {
                problem = "ids are not consecutive";
            } else if (ItemIdOf(Text(row.PrerequisiteItemID)) != item) {
                problem = "PrerequisiteItemID must be " + name;
            } else if (row.PrerequisiteItemCount != static_cast<int32_t>(k)) {
                problem = "PrerequisiteItemCount must be " + std::to_string(k);
            } else if (k < 6 && Text(row.Count) != "1") {
                problem = "Count must be 1";
            }
            if (!problem.empty()) {
                report.Row(table.path, table.RowOf(chain[k]),
                           "step " + std::to_string(k) + " of the " + name + " upgrade chain: " + problem);
                break;
            }
        }
    }
}

void CheckDurations(Report& report, const Tables& t, const Index& x) {
    const auto& table = t.duration;
    if (!table.usable) return;
    std::set<std::pair<int32_t, int64_t>> pairs;
    std::map<std::pair<int32_t, int64_t>, int> rowOfPair;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const InstantItemDurationDataFromCSV& row = table.rows[i];
        const int r = table.RowOf(i);
        std::optional<int32_t> id = ItemRef(report, t, x, table.path, r, "ID", Text(row.ID), false);
        if (!id) continue;
        if (auto [it, added] = rowOfPair.emplace(std::pair{*id, row.Upgrade}, r); !added) {
            report.Row(table.path, r,
                       ItemName(*id) + " at level " + std::to_string(row.Upgrade) + " repeats row " +
                           std::to_string(it->second));
        }
    }
    std::vector<std::pair<int32_t, int64_t>> needed;
    for (int32_t id : {II_BOOSTER, II_SHOES, II_VACUUM_CLEANER}) {
        for (int64_t level = 0; level <= GameConstant::MAX_UPGRADE_COUNT; ++level) needed.emplace_back(id, level);
    }
    for (int32_t id : {ITEM_01, ITEM_02, II_2X_OBTAIN}) needed.emplace_back(id, 0);
    for (const auto& pair : needed) {
        if (!rowOfPair.count(pair)) {
            report.Table(table.path, "no row for " + ItemName(pair.first) + " at level " + std::to_string(pair.second));
        }
    }
}

void CheckEvents(Report& report, const Tables& t, const Index& x) {
    const auto& table = t.event;
    if (!table.usable) return;
    CheckIds(report, table, "ID", 0, [](const EventDataFromCSV& row) { return row.ID; });
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const EventDataFromCSV& row = table.rows[i];
        const int r = table.RowOf(i);
        const std::string_view event = Text(row.EVENT_TYPE);
        if (!event.empty() && !IsEventName(event)) {
            report.Row(table.path, r, "EVENT_TYPE " + Quote(event) + " is no event name");
        }
        std::optional<int32_t> item =
            ItemRef(report, t, x, table.path, r, "RewardItemID", Text(row.RewardItemID), false);
        std::optional<std::pair<int32_t, int32_t>> pair = PairOf(Text(row.RewardCount));
        if (!pair) {
            report.Row(table.path, r,
                       "RewardCount " + Quote(Text(row.RewardCount)) + " is not two integers joined by '_'");
            continue;
        }
        if (item == INTERIOR) {
            if (event.empty() || event == "None") {
                report.Row(table.path, r,
                           "an INTERIOR reward needs its event: with no event running the goal popup takes it");
            }
            if (!t.interior.usable) continue;
            // Read both as product_design and as category_design: the product's category must be its own id.
            auto product = x.designs.find(pair->first);
            const bool design =
                product != x.designs.end() && std::any_of(product->second.begin(), product->second.end(),
                                                          [&](const auto& d) { return d.first == pair->second; });
            if (!design) {
                report.Row(table.path, r,
                           "RewardCount " + PairKey(pair->first, pair->second) + " names no design of " + P().interior);
            } else if (InteriorNumber(product->second.front().second->CATEGORY_ID) != pair->first) {
                report.Row(table.path, r,
                           "product " + std::to_string(pair->first) +
                               " of an event design must have the same CATEGORY_ID as its PRODUCT_ID");
            }
        } else if (item == SKIN && t.costume.usable && !x.costumes.count(*pair)) {
            report.Row(table.path, r,
                       "RewardCount " + PairKey(pair->first, pair->second) + " names no costume of " + P().costume);
        }
    }
}

void CheckRoulette(Report& report, const Tables& t) {
    const auto& table = t.roulette;
    if (!table.usable) return;
    float total = 0;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        CheckName(report, table.path, table.RowOf(i), "ItemID", table.rows[i].ItemID, kRouletteItemNames, false);
        total += table.rows[i].Percent;
    }
    if (!(total > 0)) {
        report.Table(table.path, "the Percent weights add up to " + Num(total) + "; they must add up to more than 0");
        return;
    }
    for (size_t i = 0; i < table.rows.size(); ++i) {
        if (!(table.rows[i].Percent < total / 2)) {
            report.Row(table.path, table.RowOf(i),
                       "Percent " + Num(table.rows[i].Percent) + " is not below half the total " + Num(total));
        }
    }
}

void CheckScoreBonus(Report& report, const Tables& t) {
    const auto& table = t.scoreBonus;
    if (!table.usable) return;
    std::map<PatternType, float> previous;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const ScoreBonusDataFromCSV& row = table.rows[i];
        const int r = table.RowOf(i);
        std::optional<PatternType> difficulty = EnumOf(kPatternTypeNames, Text(row.Difficulty));
        if (!difficulty) report.Row(table.path, r, "Difficulty " + Quote(Text(row.Difficulty)) + " is no member name");
        CheckName(report, table.path, r, "ItemID", row.ItemID, kScoreBonusItemIDNames, false);
        if (!difficulty) continue;
        auto [it, first] = previous.emplace(*difficulty, 0.0f);
        if (!(row.TargetScore > it->second)) {
            report.Row(table.path, r,
                       "TargetScore " + Num(row.TargetScore) + " must be above " + Num(it->second) +
                           " (targets of a difficulty rise in table order)");
        }
        it->second = std::max(it->second, row.TargetScore);
    }
}

// ---------------------------------------------------------------------------
// Texts

std::string_view KeyOf(const DisplayStringCSV& row) { return Text(row.ID); }

template <class R, class KeyFn>
std::set<std::string, std::less<>> KeysOf(const Table<R>& table, KeyFn key) {
    std::set<std::string, std::less<>> keys;
    for (size_t i = 0; i < table.Size(); ++i) keys.insert(std::string(key(table.rows[i])));
    return keys;
}

template <class R, class KeyFn>
void CheckTextTable(Report& report, const Table<R>& table, std::string_view column, KeyFn key) {
    if (!table.usable) return;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        if (key(table.rows[i]).empty()) report.Row(table.path, table.RowOf(i), std::string(column) + " is empty");
    }
    CheckUnique(report, table, column, [&](const R& row) {
        const std::string k(key(row));
        return k.empty() ? std::nullopt : std::optional<std::string>(k);
    });
    CheckLanguageTexts(report, table);
}

void NeedKeys(Report& report, std::string_view path, const std::set<std::string, std::less<>>& keys,
              const std::vector<std::string>& needed, std::string_view why) {
    std::vector<std::string> absent;
    for (const std::string& key : needed) {
        if (!keys.count(key)) absent.push_back(key);
    }
    // One line per table keeps a table with no rows readable.
    if (!absent.empty()) report.Table(path, "no row for " + engine::Join(", ", absent) + std::string(why));
}

struct PhraseKey {
    std::string_view key;
    int arguments = 0;  // {0}.. the caller fills; none for texts shown as they are
    int from = 0;       // a prefix completed with from..to at run time
    int to = -1;
};

constexpr PhraseKey kUiPhraseKeys[] = {
    {"ADS_REWARD_COIN_TEXT", 1},
    {"ADS_REWARD_MATERIAL_TEXT", 1},
    {"ADS_REWARD_TEXT", 1},
    {"ALREADY_USED_COUPON"},
    {"AWARDS_BRONZE"},
    {"AWARDS_GOLD"},
    {"AWARDS_SILVER"},
    {"AWARDS_TITLE"},
    {"BOOSTS_FLYING_EQUIP_NOTICE"},
    {"BOOSTS_TITLE"},
    {"BOOSTS_UPGRADES"},
    {"BOOSTS_USE_ITEM"},
    {"BUTTON_CONFIRM"},
    {"CHARACTER_SELECT_RUN"},
    {"CHILD_GUIDE_GAME"},
    {"CLOUD_LOAD_NO_DATA"},
    {"COIN"},
    {"CONFIRM_PURCHASE", 1},
    {"CONTINUE_TEXT"},
    {"COSTUME_AVAILABLE_BUY_DESCRIPTION"},
    {"COSTUME_EVENT_DESCRIPTION"},
    {"COSTUME_SELECT_DESCRIPTION", 1},
    {"COSTUME_SELECT_PRICE_FORMAT", 1},
    {"COSTUME_SELECT_SELECT"},
    {"COSTUME_SELECT_SELECTED"},
    {"CROSS_PROMOTION_CONFIRM"},
    {"CURTAINCALL_UNLOCK_COSTUME"},
    {"DAILY_MISSION_REMAIN_TIME"},
    {"DAILY_MISSION_TIME_TO_NEXT"},
    {"DECO_EXIT"},
    {"DECO_FINISH"},
    {"DECO_GIVEUP"},
    {"DECO_START"},
    {"DECO_WANTEDVIEW_START_", 0, 1, 3},
    {"DECO_WANTEDVIEW_SUCCESS_", 0, 1, 2},
    {"DECO_WANTEDVIEW_SUCCESS_3"},
    {"DECO_WANTEDVIEW_FAIL_3"},
    {"DIA"},
    {"EVENT_BAG"},
    {"EVENT_INFO_COLLECT_WHITEDAY", 1},
    {"EVENT_INFO_DECO_WHITEDAY", 1},
    {"EXIT_ASK"},
    {"EXIT_CANCEL"},
    {"EXIT_OK"},
    {"HALLOWEEN_POPUP_ALREADY_REWARD_BTN"},
    {"HALLOWEEN_POPUP_COLLECT"},
    {"HALLOWEEN_POPUP_REWARD_BTN"},
    {"HALLOWEEN_POPUP_WAY"},
    {"HALLOWEEN_POPUP_WAYINFO"},
    {"INQURY_CONTEN_01"},
    {"INQURY_CONTEN_02"},
    {"INTERIOR_BUY"},
    {"INTERIOR_CANCEL"},
    {"INTERIOR_SELECT"},
    {"INVALID_COUPON"},
    {"MISSION_COMPLETE_RATIO", 1},
    {"MISSION_SET_NUMBER", 1},
    {"MOCHU_TITLE"},
    {"NEWYEAR_ROULETTE_FREE"},
    {"NOTICE_LEVEL_UP", 1},
    {"NOTIFY_CHECK_PROCESS_FAIL"},
    {"NOTIFY_CHECK_PROCESS_SUCCESS", 1},
    {"NOTIFY_CLOUD_LOAD"},
    {"NOTIFY_CLOUD_LOAD_SUCCESS"},
    {"NOTIFY_CLOUD_SAVE_SUCCESS"},
    {"NOTIFY_MESSAGE_SUCCESS_LOGOUT_FACEBOOK"},
    {"NOTIFY_NETWORK_CONNECT"},
    // Some callers pass only the shortfall: {0} alone.
    {"NOTIFY_NOT_ENOUGH_ASSET_CONTENT_COIN", 1},
    {"NOTIFY_NOT_ENOUGH_ASSET_CONTENT_DIA", 1},
    {"NOTIFY_NOT_ENOUGH_ASSET_TITLE_COIN"},
    {"NOTIFY_NOT_ENOUGH_ASSET_TITLE_DIA"},
    {"NOTIFY_NOT_ENOUGH_ASSET_TITLE_EVENT"},
    {"NOTIFY_NOT_ENOUGH_DIA", 1},
    {"NOTIFY_NOT_ENOUGH_MATERIAL", 1},
    {"NOTIFY_REFUND_FAIL"},
    {"NOTIFY_REFUND_SUCCESS"},
    {"NOTIFY_REVIEW"},
    {"NOTIFY_REWARD_AD", 1},
    {"NOTIFY_REWARD_AD_COIN"},
    {"NOTIFY_REWARD_AD_DECOTIME", 2},
    {"NOTIFY_REWARD_AD_LOBBY_COIN", 1},
    {"NOTIFY_REWARD_AD_LOBBY_MATERIAL", 1},
    {"NOTIFY_REWARD_AD_MATERIAL", 2},
    {"NOTIGY_INAPP_PURCHASE_SUCCESS"},
    {"QUEST_DAILY_QUEST"},
    {"QUEST_DAY", 1},
    {"QUEST_MISSIONS"},
    {"QUEST_MISSIONS_SKIP"},
    {"QUEST_TITLE"},
    {"REMOVE_AD"},
    {"RESULT_ADS_TEXT"},
    {"RESULT_SPEECH_WORSE_TEXT_", 0, 0, 7},
    {"RESULT_SPEECH_NORMAL_TEXT_", 0, 0, 7},
    {"RESULT_SPEECH_GOOD_TEXT_", 0, 0, 7},
    {"RESULT_TITLE"},
    {"REWARD"},
    {"REWARD_ILLUSTRATOR", 1},
    {"SETTING_BGM_SOUND"},
    {"SETTING_DO_DONE"},
    {"SETTING_EFFECT_SOUND"},
    {"SETTING_LANGUAGE"},
    {"SETTING_LANGUAGE_SELECT_CONFIRM", 1},
    {"SETTING_SUPPOT"},
    {"SHARE_002"},
    {"SHARE_003"},
    {"SHARE_FREIND"},
    {"SHOP_ITEM_DESCRIPTION_RANDOM_BOX"},
    {"SHOP_ITEM_DESCRIPTION_REWARD_PRICE", 1},
    {"SHOP_SUBTITLE_STORE"},
    {"SHOP_SUBTITLE_WING"},
    {"SOBORO_GUIDE_DECO"},
    {"SOBORO_GUIDE_GAME"},
    {"SOBORO_PROGRESS"},
    {"SOBORO_RESULT_GOOD"},
    {"SOBORO_RESULT_OK"},
    {"STORE_TITLE"},
    {"SUMMER_EVENT_GUIDE_1"},
    {"SUMMER_EVENT_GUIDE_2"},
    {"SUMMER_EVENT_GUIDE_3"},
    {"SUMMER_EVENT_GUIDE_4"},
    {"SUMMER_EVENT_TICKET_REWARD"},
    {"SUMMER_NOTICE_ZEROTICKET"},
    {"SUMMER_UPDATE_NOTICE_1"},
    {"SUMMER_UPDATE_NOTICE_2"},
    {"TUTORIAL_END"},
    {"VIEWER_CLOSE_ZOOM"},
    {"WINGS_TITLE"},
    {"YOUTUBE_CONFIRM", 1},
    {"YOUTUBE_REWARD", 1},
};

// The highest {n} a text uses, or -1.
int HighestPlaceholder(std::string_view text) {
    int highest = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{') continue;
        if (i + 1 < text.size() && text[i + 1] == '{') {
            ++i;  // "{{" is a brace
            continue;
        }
        size_t k = i + 1;
        int value = 0;
        while (k < text.size() && text[k] >= '0' && text[k] <= '9') value = value * 10 + (text[k++] - '0');
        if (k > i + 1 && k < text.size() && (text[k] == '}' || text[k] == ':' || text[k] == ',')) {
            highest = std::max(highest, value);
        }
    }
    return highest;
}

void CheckUiPhrases(Report& report, const Tables& t) {
    const auto& table = t.ui;
    if (!table.usable) return;
    NeedKeys(report, table.path, KeysOf(table, KeyOf), RequiredUiPhraseKeys(), "");
    std::map<std::string, int, std::less<>> arguments;
    for (const PhraseKey& entry : kUiPhraseKeys) {
        if (entry.to < entry.from) {
            arguments[std::string(entry.key)] = entry.arguments;
        } else {
            for (int n = entry.from; n <= entry.to; ++n) {
                arguments[std::string(entry.key) + std::to_string(n)] = entry.arguments;
            }
        }
    }
    for (size_t i = 0; i < table.rows.size(); ++i) {
        auto found = arguments.find(KeyOf(table.rows[i]));
        if (found == arguments.end()) continue;
        const auto texts = LanguageTexts(table.rows[i]);
        for (size_t k = 0; k < texts.size(); ++k) {
            const int highest = HighestPlaceholder(Text(*texts[k]));
            if (highest >= found->second) {
                report.Row(table.path, table.RowOf(i),
                           std::string(kLanguageColumns[k]) + " text uses {" + std::to_string(highest) +
                               "}; the caller passes " + std::to_string(found->second) + " argument" +
                               (found->second == 1 ? "" : "s"));
                break;
            }
        }
    }
}

void CheckTexts(Report& report, const Tables& t, const Index& x) {
    auto csvKey = [](const DisplayStringCSV& row) { return Text(row.ID); };
    CheckTextTable(report, t.characterName, "CharacterID",
                   [](const CharacterNameDataCSV& row) { return std::to_string(row.CharacterID); });
    CheckTextTable(report, t.costumeName, "CostumeID",
                   [](const CostumeNameDataFromCSV& row) { return Text(row.CostumeID); });
    CheckTextTable(report, t.interiorName, "InteriorID",
                   [](const InteriorNameDataFromCSV& row) { return Text(row.InteriorID); });
    CheckTextTable(report, t.myinfo, "ID", [](const MyinfoDataFromCSV& row) { return Text(row.ID); });
    for (const Table<DisplayStringCSV>* table :
         {&t.ui, &t.mission, &t.achievementText, &t.productName, &t.itemName, &t.vehicleName, &t.tip, &t.earlyUi}) {
        CheckTextTable(report, *table, "ID", csvKey);
    }

    if (t.characterName.usable) {
        std::vector<std::string> needed;
        for (int32_t id = 0; id <= 7; ++id) needed.push_back(std::to_string(id));
        NeedKeys(
            report, t.characterName.path,
            KeysOf(t.characterName, [](const CharacterNameDataCSV& row) { return std::to_string(row.CharacterID); }),
            needed, " (characters 0..7)");
    }
    if (t.costumeName.usable && t.costume.usable) {
        std::vector<std::string> needed;
        for (const auto& [c, k] : x.costumes) needed.push_back(PairKey(c, k));
        NeedKeys(report, t.costumeName.path,
                 KeysOf(t.costumeName, [](const CostumeNameDataFromCSV& row) { return Text(row.CostumeID); }), needed,
                 " (costumes of " + P().costume + ")");
    }
    if (t.interiorName.usable && t.interior.usable) {
        std::vector<std::string> needed;
        for (const auto& [product, designs] : x.designs) {
            for (const auto& design : designs) needed.push_back(PairKey(product, design.first));
        }
        std::sort(needed.begin(), needed.end());
        needed.erase(std::unique(needed.begin(), needed.end()), needed.end());
        NeedKeys(report, t.interiorName.path,
                 KeysOf(t.interiorName, [](const InteriorNameDataFromCSV& row) { return Text(row.InteriorID); }),
                 needed, " (designs of " + P().interior + ")");
    }
    if (t.myinfo.usable) {
        NeedKeys(report, t.myinfo.path, KeysOf(t.myinfo, [](const MyinfoDataFromCSV& row) { return Text(row.ID); }),
                 {"LEV", "EXP", "ACC_COIN", "ACC_DIA", "BEST_SCORE", "ACC_SCORE", "ACC_CUS", "ACC_SUCCESS", "ACC_FAIL",
                  "ACC_BOOK", "ACC_INTERIOR"},
                 " (the book's profile page)");
    }
    CheckUiPhrases(report, t);

    if (t.achievementText.usable) {
        for (size_t i = 0; i < t.achievementText.rows.size(); ++i) {
            std::string_view id = Text(t.achievementText.rows[i].ID);
            if (!id.empty() && id.back() == 's') id.remove_suffix(1);
            const bool digits =
                !id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (!digits) {
                report.Row(t.achievementText.path, t.achievementText.RowOf(i),
                           "ID " + Quote(Text(t.achievementText.rows[i].ID)) +
                               " is not a row number, alone or followed by 's'");
            }
        }
        if (t.achievement.usable) {
            std::vector<std::string> needed;
            for (size_t n = 0; n < t.achievement.rows.size(); ++n) {
                needed.push_back(std::to_string(n));
                needed.push_back(std::to_string(n) + "s");
            }
            NeedKeys(report, t.achievementText.path, KeysOf(t.achievementText, csvKey), needed,
                     " (titles and tier texts of " + P().achievement + ")");
        }
    }
    if (t.productName.usable && t.product.usable) {
        std::vector<std::string> needed;
        for (const auto& [id, row] : x.products) needed.push_back(std::to_string(id));
        NeedKeys(report, t.productName.path, KeysOf(t.productName, csvKey), needed,
                 " (products of " + P().product + ")");
    }
    if (t.itemName.usable) {
        std::set<int32_t> named;
        for (const DisplayStringCSV& row : t.itemName.rows) {
            if (std::optional<int32_t> id = ItemIdOf(Text(row.ID))) named.insert(*id);
        }
        std::vector<int32_t> shown = {PEANUT, COIN};
        shown.insert(shown.end(), kRunItems.begin(), kRunItems.end());
        for (int32_t id = T_SKIP_MISSION_1; id <= T_SKIP_MISSION_3; ++id) shown.push_back(id);
        for (int32_t id = U_BOOSTER; id <= U_2X_OBTAIN; ++id) shown.push_back(id);
        for (int32_t id = DT_BONE1; id <= DT_BONE5; ++id) shown.push_back(id);
        std::vector<std::string> absent;
        for (int32_t id : shown) {
            if (!named.count(id)) absent.push_back(ItemName(id));
        }
        if (!absent.empty()) report.Table(t.itemName.path, "no name row for item " + engine::Join(", ", absent));
    }
    if (t.country.usable) {
        CheckIds(report, t.country, "ID", 0, [](const CountryData& row) { return row.ID; });
        for (size_t i = 0; i < t.country.rows.size(); ++i) {
            const std::string_view code = Text(t.country.rows[i].Code);
            const bool upper =
                code.size() == 2 && std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
            if (!upper) {
                report.Row(t.country.path, t.country.RowOf(i),
                           "Code " + Quote(code) + " is not two upper-case letters");
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Runner

struct Pattern {
    std::string group;
    std::string filter;
    int64_t weight = 0;
    int row = 0;  // its Name row
    std::vector<std::string> cells;
};

std::vector<std::string_view> CellsOf(const PlatformDataRowCSV& row) {
    return {Text(row.path0), Text(row.path1), Text(row.path2), Text(row.path3), Text(row.path4)};
}

std::vector<Pattern> CheckPatternTable(Report& report, const Tables& t, const Index& x) {
    std::vector<Pattern> patterns;
    const auto& table = t.pattern;
    if (!table.usable) return patterns;
    std::optional<Pattern> open;
    std::vector<std::string> lanes;
    int firstLaneRow = 0;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const PlatformDataRowCSV& row = table.rows[i];
        const int r = table.RowOf(i);
        const std::string_view head = Text(row.path0);
        if (head == "Name") {
            if (!lanes.empty()) report.Row(table.path, r, "a Name row before the E that closes the lane rows above it");
            lanes.clear();
            Pattern pattern;
            pattern.group = Text(row.path1);
            pattern.filter = Text(row.path4);
            pattern.row = r;
            const bool group = (EnumOf(kPatternTypeNames, pattern.group) && pattern.group != "None") ||
                               std::find(kBossGroups.begin(), kBossGroups.end(), pattern.group) != kBossGroups.end();
            if (!group) report.Row(table.path, r, "group " + Quote(pattern.group) + " is no pattern group");
            const std::string_view weight = Text(row.path3);
            std::optional<int64_t> value = weight.empty() ? std::optional<int64_t>(100) : engine::ParseInt64(weight);
            if (!value || *value < 0) {
                report.Row(table.path, r, "weight " + Quote(weight) + " is not a whole number");
                value = 0;
            }
            pattern.weight = *value;
            const bool filter = pattern.filter.empty() ||
                                std::any_of(std::begin(kThemaTypeNames), std::end(kThemaTypeNames), [&](const auto& e) {
                                    return engine::EqualsIgnoreCase(e.name, pattern.filter);
                                });
            if (!filter) report.Row(table.path, r, "theme filter " + Quote(pattern.filter) + " is no theme name");
            open = std::move(pattern);
        } else if (head == "E") {
            if (!open) {
                report.Row(table.path, r, "an E with no Name row before it");
            } else if (lanes.empty()) {
                report.Row(table.path, open->row, "the pattern has no lane rows");
            } else {
                open->cells = std::move(lanes);
                patterns.push_back(std::move(*open));
            }
            open.reset();
            lanes.clear();
        } else {
            if (lanes.empty()) firstLaneRow = r;
            for (std::string_view cell : CellsOf(row)) {
                if (cell.empty()) continue;
                if (t.patternItem.usable && !x.patternItems.count(std::string(cell))) {
                    report.Row(table.path, r, "cell " + Quote(cell) + " is no PatternName of " + P().patternItem);
                }
                lanes.emplace_back(cell);
            }
            if (lanes.empty()) lanes.emplace_back();  // an empty lane row still counts
        }
    }
    if (!lanes.empty() || open) {
        report.Row(table.path, lanes.empty() ? open->row : firstLaneRow, "rows after the last E are dropped");
    }
    return patterns;
}

bool HoldsType(const Pattern& pattern, const Index& x, std::string_view type) {
    return std::any_of(pattern.cells.begin(), pattern.cells.end(), [&](const std::string& cell) {
        auto found = x.patternItems.find(cell);
        return found != x.patternItems.end() && Text(found->second->Type) == type;
    });
}

bool Serves(const Pattern& pattern, std::string_view group, std::string_view theme) {
    return pattern.group == group && pattern.weight > 0 &&
           (pattern.filter.empty() || engine::EqualsIgnoreCase(pattern.filter, theme));
}

// The pattern groups a run on a theme asks for.
std::vector<std::string> GroupsOf(ThemaType theme) {
    if (theme == ThemaType::Beach) return {"Easy", "Normal"};
    std::vector<std::string> groups;
    for (PatternType difficulty : kWorldMapDifficulties) groups.emplace_back(EnumText(kPatternTypeNames, difficulty));
    groups.insert(groups.end(), kBossGroups.begin(), kBossGroups.end());
    if (theme == ThemaType::BakeryTown) groups.emplace_back("Tutorial");
    return groups;
}

std::vector<ThemaType> PlayedThemes(const Index& x) {
    std::vector<ThemaType> themes;
    for (const auto& [type, row] : x.themesByType) {
        if (type != ThemaType::None && type != ThemaType::Turnel) themes.push_back(type);
    }
    return themes;
}

// Themes whose runs can give a material: a material box in their patterns,
// or a MATERIAL score bonus at a difficulty they are played at.
std::set<ThemaType> DropThemes(const Tables& t, const Index& x, const std::vector<Pattern>& patterns) {
    std::set<ThemaType> themes;
    if (!t.patternItem.usable) return themes;
    for (ThemaType theme : PlayedThemes(x)) {
        const std::string_view name = EnumText(kThemaTypeNames, theme);
        for (const std::string& group : GroupsOf(theme)) {
            for (const Pattern& pattern : patterns) {
                if (Serves(pattern, group, name) && HoldsType(pattern, x, "Material")) themes.insert(theme);
            }
            if (theme == ThemaType::Beach || group == "Tutorial") continue;  // no score bonus there
            for (size_t i = 0; i < t.scoreBonus.Size(); ++i) {
                const ScoreBonusDataFromCSV& row = t.scoreBonus.rows[i];
                if (Text(row.Difficulty) == group && Text(row.ItemID) == "MATERIAL") themes.insert(theme);
            }
        }
    }
    return themes;
}

void CheckPatternCoverage(Report& report, const Tables& t, const Index& x, const std::vector<Pattern>& patterns) {
    if (!t.pattern.usable || !t.thema.usable) return;
    std::map<std::string, std::vector<std::string>> uncovered;  // group -> themes
    std::vector<std::string> order;
    for (ThemaType theme : PlayedThemes(x)) {
        const std::string_view name = EnumText(kThemaTypeNames, theme);
        for (const std::string& group : GroupsOf(theme)) {
            const bool served =
                std::any_of(patterns.begin(), patterns.end(), [&](const Pattern& p) { return Serves(p, group, name); });
            if (served) continue;
            if (!uncovered.count(group)) order.push_back(group);
            uncovered[group].emplace_back(name);
        }
    }
    for (const std::string& group : order) {
        report.Table(t.pattern.path, "no pattern of group " + group + " with a weight above 0 serves theme" +
                                         (uncovered[group].size() > 1 ? "s " : " ") +
                                         engine::Join(", ", uncovered[group]));
    }
    if (!t.patternItem.usable) return;
    for (const Pattern& pattern : patterns) {
        if (pattern.group == "Boss_Rocket" && !HoldsType(pattern, x, "Rocket")) {
            report.Row(t.pattern.path, pattern.row, "a Boss_Rocket pattern without a Rocket cell");
        }
    }
}

void CheckPatternItems(Report& report, const Tables& t) {
    const auto& table = t.patternItem;
    if (!table.usable) return;
    CheckUnique(report, table, "PatternName", [](const PatternItemDataCSV& row) {
        return Text(row.PatternName).empty() ? std::nullopt : std::optional<std::string>(Text(row.PatternName));
    });
    bool coin = false;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const PatternItemDataCSV& row = table.rows[i];
        const int r = table.RowOf(i);
        if (Text(row.PatternName).empty()) report.Row(table.path, r, "PatternName is empty");
        CheckName(report, table.path, r, "Type", row.Type, kJuxInGameObjectTypeNames, false);
        CheckName(report, table.path, r, "Batch_type", row.Batch_type, kJuxInGameObjectBatchTypeNames, false);
        const std::pair<std::string_view, const std::optional<std::string>*> templates[] = {
            {"PN_BakeryTown", &row.PN_BakeryTown}, {"PN_Bakeshop", &row.PN_Bakeshop},
            {"PN_Bathroom", &row.PN_Bathroom},     {"PN_Harlem", &row.PN_Harlem},
            {"PN_HumBakery", &row.PN_HumBakery},   {"PN_Castle", &row.PN_Castle},
            {"PN_Beach", &row.PN_Beach},
        };
        bool box = false;
        for (const auto& [column, cell] : templates) {
            CheckResourceName(report, table.path, r, column, *cell, false);
            coin = coin || Text(*cell) == "Coin";
            box = box || Text(*cell) == "Material" || Text(*cell) == "Material_T";
        }
        if (box && Text(row.Type) != "Material") {
            report.Row(table.path, r,
                       "a Material or Material_T template comes from the material pool; Type must be Material");
        }
    }
    if (!coin) {
        report.Table(table.path, "no pattern item with the template \"Coin\" (roof and layout coins spawn it by name)");
    }
}

void CheckTuning(Report& report, const Tables& t) {
    const auto& table = t.tuning;
    if (!table.usable) return;
    if (table.rows.size() != 1) {
        report.Table(table.path, std::to_string(table.rows.size()) + " data rows; the runner reads exactly one");
    }
    const JuxInGameConfigCSV& c = table.rows.front();
    const int r = table.RowOf(0);
    auto need = [&](bool ok, std::string rule) {
        if (!ok) report.Row(table.path, r, std::move(rule));
    };
    need(c.initSpeed > 0, "initSpeed must be above 0");
    need(c.finalSpeed > c.initSpeed, "finalSpeed must be above initSpeed");
    need(c.speedIncreasePerDistance > 0, "speedIncreasePerDistance must be above 0");
    need(c.patternUnitSize > 0, "patternUnitSize must be above 0");
    need(c.ChangeThemeDistance > 0, "ChangeThemeDistance must be above 0");
    need(c.MinBossPattern >= 0, "MinBossPattern must not be below 0");
    need(c.MinBossRocketPattern >= 1, "MinBossRocketPattern must be 1 or more");
    need(c.LoopBossPattern >= 0, "LoopBossPattern must not be below 0");
    need(c.BossMaxHp >= 1, "BossMaxHp must be 1 or more");
    need(c.MultiplySpeedMode > 0, "MultiplySpeedMode must be above 0");
    need(c.rollingDuration > 0, "rollingDuration must be above 0");
    need(c.jumpHeight > 0, "jumpHeight must be above 0");
    need(c.gravityScale > 0, "gravityScale must be above 0");
    need(c.busShiftSpeed > 0, "busShiftSpeed must be above 0");
    need(c.busShiftTailSpeed > 0, "busShiftTailSpeed must be above 0");
    need(c.shiftingTime > 0, "shiftingTime must be above 0");
    need(c.easyPatternDistance <= c.normalPatternDistance && c.normalPatternDistance <= c.hardPatternDistance,
         "easyPatternDistance, normalPatternDistance and hardPatternDistance must ascend");
    need(c.specialJumpPercent >= 0 && c.specialJumpPercent <= 100, "specialJumpPercent must be within 0..100");
    need(c.goldPocketCoin >= 0, "goldPocketCoin must not be below 0");
    need(c.throwedBallSpeed > 0, "throwedBallSpeed must be above 0");
    need(c.resultWorseTime < c.resultNormalTime, "resultWorseTime must be below resultNormalTime");
    need(c.materialPriceByDia > 0, "materialPriceByDia must be above 0");
    need(c.materialCompensationByDia > 0, "materialCompensationByDia must be above 0");
}

Index BuildIndex(const Tables& t) {
    Index x;
    for (size_t i = 0; i < t.item.Size(); ++i) {
        const ItemDataCSV& row = t.item.rows[i];
        if (std::optional<int32_t> id = ItemIdOf(Text(row.ID)); id && *id != 0) x.items.emplace(*id, &row);
    }
    for (size_t i = 0; i < t.material.Size(); ++i) x.materials.emplace(t.material.rows[i].ID, &t.material.rows[i]);
    for (size_t i = 0; i < t.thema.Size(); ++i) {
        const ThemaDataCSV& row = t.thema.rows[i];
        x.themeIds.insert(row.ThemaID);
        if (std::optional<ThemaType> type = EnumOf(kThemaTypeNames, Text(row.ThemaType))) {
            x.themesByType.emplace(*type, &row);
        }
    }
    for (size_t i = 0; i < t.costume.Size(); ++i) {
        x.costumes.emplace(t.costume.rows[i].CharacterID, t.costume.rows[i].CostumeID);
    }
    for (size_t i = 0; i < t.product.Size(); ++i) x.products.emplace(t.product.rows[i].ID, &t.product.rows[i]);
    for (size_t i = 0; i < t.interior.Size(); ++i) {
        const InteriorDataCSV& row = t.interior.rows[i];
        std::optional<int32_t> product = InteriorNumber(row.PRODUCT_ID);
        std::optional<int32_t> design = InteriorNumber(row.DESIGN_ID);
        if (product && design) x.designs[*product].emplace_back(*design, &row);
    }
    for (size_t i = 0; i < t.patternItem.Size(); ++i) {
        x.patternItems[std::string(Text(t.patternItem.rows[i].PatternName))] = &t.patternItem.rows[i];
    }
    for (size_t i = 0; i < t.level.Size(); ++i) x.topLevel = std::max(x.topLevel, t.level.rows[i].Level);
    return x;
}

}  // namespace

const std::vector<std::string>& ContentTablePaths() {
    static const std::vector<std::string> paths = {
        P().boss,         P().level,    P().thema,       P().config,     P().character,       P().item,
        P().costume,      P().material, P().interior,    P().customer,   P().achievement,     P().product,
        P().duration,     P().event,    P().roulette,    P().scoreBonus, P().characterName,   P().costumeName,
        P().interiorName, P().myinfo,   P().ui,          P().mission,    P().achievementText, P().productName,
        P().itemName,     P().country,  P().vehicleName, P().pattern,    P().patternItem,     P().tuning,
        P().tip,          P().earlyUi,
    };
    return paths;
}

const std::vector<std::string>& RequiredUiPhraseKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> out;
        for (const PhraseKey& entry : kUiPhraseKeys) {
            if (entry.to < entry.from) {
                out.emplace_back(entry.key);
            } else {
                for (int n = entry.from; n <= entry.to; ++n) out.push_back(std::string(entry.key) + std::to_string(n));
            }
        }
        return out;
    }();
    return keys;
}

int CheckContent(const TableTexts& texts, const ContentBreachSink& sink) {
    const Paths& p = P();
    Report report(sink, p.tuning);
    Tables t;
    // Parsed in load order, so format breaches come out in that order.
    t.boss = Parse<BossDataCSV>(texts, p.boss, Need::MayBeEmpty, report);
    t.level = Parse<LevelDataFromCSV>(texts, p.level, Need::Rows, report);
    t.thema = Parse<ThemaDataCSV>(texts, p.thema, Need::Rows, report);
    t.config = Parse<EtcConfigData>(texts, p.config, Need::Rows, report);
    t.character = Parse<CharacterData>(texts, p.character, Need::Rows, report);
    t.item = Parse<ItemDataCSV>(texts, p.item, Need::Rows, report);
    t.costume = Parse<CostumeDataFromCSV>(texts, p.costume, Need::Rows, report);
    t.material = Parse<MaterialDataFromCSV>(texts, p.material, Need::Rows, report);
    t.interior = Parse<InteriorDataCSV>(texts, p.interior, Need::Rows, report);
    t.customer = Parse<CustomerDataFromCSV>(texts, p.customer, Need::Rows, report);
    t.achievement = Parse<AchievementData>(texts, p.achievement, Need::MayBeEmpty, report);
    t.product = Parse<ProductDataCSVRow>(texts, p.product, Need::Rows, report);
    t.duration = Parse<InstantItemDurationDataFromCSV>(texts, p.duration, Need::Rows, report);
    t.event = Parse<EventDataFromCSV>(texts, p.event, Need::MayBeEmpty, report);
    t.roulette = Parse<RouletteDataFromCSV>(texts, p.roulette, Need::Rows, report);
    t.scoreBonus = Parse<ScoreBonusDataFromCSV>(texts, p.scoreBonus, Need::MayBeEmpty, report);
    t.characterName = Parse<CharacterNameDataCSV>(texts, p.characterName, Need::Rows, report);
    t.costumeName = Parse<CostumeNameDataFromCSV>(texts, p.costumeName, Need::Rows, report);
    t.interiorName = Parse<InteriorNameDataFromCSV>(texts, p.interiorName, Need::Rows, report);
    t.myinfo = Parse<MyinfoDataFromCSV>(texts, p.myinfo, Need::Rows, report);
    t.ui = Parse<DisplayStringCSV>(texts, p.ui, Need::Rows, report);
    t.mission = Parse<DisplayStringCSV>(texts, p.mission, Need::MayBeEmpty, report);
    t.achievementText = Parse<DisplayStringCSV>(texts, p.achievementText, Need::MayBeEmpty, report);
    t.productName = Parse<DisplayStringCSV>(texts, p.productName, Need::Rows, report);
    t.itemName = Parse<DisplayStringCSV>(texts, p.itemName, Need::Rows, report);
    t.country = Parse<CountryData>(texts, p.country, Need::MayBeEmpty, report);
    t.vehicleName = Parse<DisplayStringCSV>(texts, p.vehicleName, Need::MayBeEmpty, report);
    t.pattern = Parse<PlatformDataRowCSV>(texts, p.pattern, Need::Rows, report);
    t.patternItem = Parse<PatternItemDataCSV>(texts, p.patternItem, Need::Rows, report);
    t.tuning = Parse<JuxInGameConfigCSV>(texts, p.tuning, Need::Rows, report);
    t.tip = Parse<DisplayStringCSV>(texts, p.tip, Need::Rows, report);
    t.earlyUi = Parse<DisplayStringCSV>(texts, p.earlyUi, Need::MayBeEmpty, report);

    const Index x = BuildIndex(t);
    CheckBosses(report, t, x);
    CheckLevels(report, t, x);
    CheckThemes(report, t, x);
    CheckConfig(report, t, x);
    CheckCharacters(report, t);
    CheckItems(report, t, x);
    CheckCostumes(report, t, x);
    const std::vector<Pattern> patterns = CheckPatternTable(report, t, x);
    CheckMaterials(report, t, x, DropThemes(t, x, patterns));
    CheckInteriors(report, t, x);
    CheckCustomers(report, t, x);
    CheckAchievements(report, t, x);
    CheckProducts(report, t, x);
    CheckDurations(report, t, x);
    CheckEvents(report, t, x);
    CheckRoulette(report, t);
    CheckScoreBonus(report, t);
    CheckTexts(report, t, x);
    CheckPatternCoverage(report, t, x, patterns);
    CheckPatternItems(report, t);
    CheckTuning(report, t);
    return report.Count();
}

}  // namespace game
