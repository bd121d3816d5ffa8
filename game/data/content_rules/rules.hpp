#pragma once
// What the content rules share across their files: the parsed tables, the
// lookups built from them, the report the breaches go to, and the helpers
// that read and quote cells. Only the content rules include this.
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
#include "game/core/pattern_type.hpp"
#include "game/core/thema_type.hpp"
#include "game/data/constants.hpp"
#include "game/data/content_rules.hpp"
#include "game/data/csv2class.hpp"
#include "game/data/csv_table.hpp"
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

namespace game::content_rules {

using GG = DataGID::GameDataGID;
using SG = DataGID::StringDataGID;
using IG = DataGID::InGameDataGID;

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

constexpr std::array<std::string_view, 3> kBossGroups = {"Boss", "Boss_Rocket", "Boss_Clear"};

// ---------------------------------------------------------------------------

inline std::string_view Text(const std::optional<std::string>& cell) {
    return cell ? std::string_view(*cell) : std::string_view();
}

std::string Quote(std::string_view text);

template <class T>
std::string Num(T value) {
    return engine::FormatNumber(value);
}

std::vector<std::string> Pieces(std::string_view text, char separator);

// The item id a cell names, read as the item catalogue reads it: a member
// name or a decimal number, and 0 for the empty cell. None for anything
// else, "NULL" included (the catalogue logs that one as a parse error).
std::optional<int32_t> ItemIdOf(std::string_view text);

std::string ItemName(int32_t id);

// "<a>_<b>" with two decimal integers.
std::optional<std::pair<int32_t, int32_t>> PairOf(std::string_view text);

std::string PairKey(int32_t a, int32_t b);

// ---------------------------------------------------------------------------

class Report {
public:
    Report(const ContentBreachSink& sink, std::string fatalTable) : m_sink(sink), m_fatalTable(std::move(fatalTable)) {}

    void Add(std::string_view table, std::string where, std::string rule, bool mayBeFatal = true) {
        ContentBreach breach{std::string(table), std::move(where), OneLine(rule), mayBeFatal && table == m_fatalTable};
        ++m_count;
        if (m_sink) m_sink(breach);
    }
    void Table(std::string_view table, std::string rule) { Add(table, "table", std::move(rule)); }
    void Header(std::string_view table, std::string rule) { Add(table, "header", std::move(rule)); }
    void Row(std::string_view table, int row, std::string rule) {
        Add(table, "row " + std::to_string(row), std::move(rule));
    }
    // A breach the game runs with as authored (logged, never fatal).
    void RowWarning(std::string_view table, int row, std::string rule) {
        Add(table, "row " + std::to_string(row), std::move(rule), false);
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
                       const std::optional<std::string>& cell, bool required);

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
bool IsEventName(std::string_view text);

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
    std::string boss = TablePath(GG::Boss);
    std::string level = TablePath(GG::LEVEL);
    std::string thema = TablePath(GG::Thema);
    std::string config = TablePath(GG::ETC_CONFIG);
    std::string character = TablePath(GG::CHARACTER);
    std::string item = TablePath(GG::ITEM);
    std::string costume = TablePath(GG::COSTUME);
    std::string material = TablePath(GG::MATERIAL);
    std::string interior = TablePath(GG::INTERIOR);
    std::string customer = TablePath(GG::CUSTOMERS);
    std::string achievement = TablePath(GG::ACHIEVEMENT);
    std::string product = TablePath(GG::PRODUCT);
    std::string duration = TablePath(GG::INSTANT_ITEM_DURATION);
    std::string event = TablePath(GG::EVENT);
    std::string roulette = TablePath(GG::Roulette);
    std::string scoreBonus = TablePath(GG::ScoreBonus);
    std::string characterName = TablePath(SG::CHARACTER_NAME);
    std::string costumeName = TablePath(SG::COSTUME_NAME);
    std::string interiorName = TablePath(SG::INTERIOR_NAME);
    std::string myinfo = TablePath(SG::MYINFO_DATA);
    std::string ui = TablePath(SG::UI);
    std::string mission = TablePath(SG::MISSION);
    std::string achievementText = TablePath(SG::ACHIEVEMENT);
    std::string productName = TablePath(SG::PRODUCT);
    std::string itemName = TablePath(SG::ITEM);
    std::string country = TablePath(SG::COUNTRY);
    std::string vehicleName = TablePath(SG::VEHICLE_NAME);
    std::string pattern = TablePath(IG::PLATFORM_DATA);
    std::string patternItem = TablePath(IG::PATTERNITEM_DATA);
    std::string tuning = TablePath(IG::CONFING);
    std::string tip = TablePath(SG::TIP);
    std::string earlyUi = TablePath(SG::EARLY_UI);
};

const Paths& P();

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
    std::vector<const MaterialDataFromCSV*> materialRows;     // the first row of each id, in table order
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
                               std::string_view column, std::string_view text, bool emptyAllowed);

bool IsPackage(const ProductDataCSVRow& row);

std::optional<int32_t> InteriorNumber(const std::optional<std::string>& cell);

// A pattern of the runner's pattern table: its Name row and its lane cells.
struct Pattern {
    std::string group;
    std::string filter;
    int64_t weight = 0;
    int row = 0;  // its Name row
    std::vector<std::string> cells;
};

// Parses every table in load order, so format breaches come out in that order.
Tables ParseTables(const CsvTables& tables, Report& report);
Index BuildIndex(const Tables& t);

void CheckConfig(Report& report, const Tables& t, const Index& x);

void CheckLevels(Report& report, const Tables& t, const Index& x);
void CheckBosses(Report& report, const Tables& t, const Index& x);
void CheckThemes(Report& report, const Tables& t, const Index& x);
void CheckCharacters(Report& report, const Tables& t);
void CheckItems(Report& report, const Tables& t, const Index& x);
void CheckCostumes(Report& report, const Tables& t, const Index& x);

void CheckCustomers(Report& report, const Tables& t, const Index& x);
void CheckMaterials(Report& report, const Tables& t, const Index& x, const std::set<ThemaType>& dropThemes);
void CheckInteriors(Report& report, const Tables& t, const Index& x);

void CheckAchievements(Report& report, const Tables& t, const Index& x);
void CheckProducts(Report& report, const Tables& t, const Index& x);
void CheckDurations(Report& report, const Tables& t, const Index& x);
void CheckEvents(Report& report, const Tables& t, const Index& x);
void CheckRoulette(Report& report, const Tables& t);
void CheckScoreBonus(Report& report, const Tables& t);

void CheckTexts(Report& report, const Tables& t, const Index& x);

std::vector<Pattern> CheckPatternTable(Report& report, const Tables& t, const Index& x);
// Themes whose runs can give a material: a material box in their patterns,
// or a MATERIAL score bonus at a difficulty they are played at.
std::set<ThemaType> DropThemes(const Tables& t, const Index& x, const std::vector<Pattern>& patterns);
void CheckPatternCoverage(Report& report, const Tables& t, const Index& x, const std::vector<Pattern>& patterns);
void CheckPatternItems(Report& report, const Tables& t);
void CheckTuning(Report& report, const Tables& t);

}  // namespace game::content_rules
