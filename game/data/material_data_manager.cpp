/*
 * Turns the material table's CSV text into shared read-only records and answers lookups and random
 * draws over them. SetTable parses the rows, BuildMaterial checks each new one, and an accepted
 * record goes into both the id map and the nested category map, which point at the same object.
 * MakeRandomTable derives a cumulative weight list for one theme, and GetRandomMaterialByDropRate
 * draws from it. Loading or clearing empties that list, so it must be made again before such a
 * draw. Theme locks rest on two replaceable sources, the theme's level limit and the player's
 * level.
 */
#include "game/data/material_data_manager.hpp"

#include <limits>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/resource/resource_path.hpp"
#include "engine/text/number.hpp"
#include "engine/text/strings.hpp"
#include "game/data/csv2class.hpp"
#include "game/data/tables/shop_tables.hpp"
#include "game/data/thema_data_manager.hpp"

namespace game {
namespace {

// The theme names, until the theme table declares them.
constexpr engine::EnumEntry<ThemaType> kThemaTypeNames[] = {
    {ThemaType::None, "None"},           {ThemaType::Turnel, "Turnel"},
    {ThemaType::Bakeshop, "Bakeshop"},   {ThemaType::BakeryTown, "BakeryTown"},
    {ThemaType::HumBakery, "HumBakery"}, {ThemaType::Bathroom, "Bathroom"},
    {ThemaType::Harlem, "Harlem"},       {ThemaType::Castle, "Castle"},
    {ThemaType::Beach, "Beach"},
};

// Used for log lines; a value without a listed name is shown as its number.
std::string ThemeName(ThemaType theme) {
    for (const auto& entry : kThemaTypeNames) {
        if (entry.value == theme) return std::string(entry.name);
    }
    return std::to_string(static_cast<int32_t>(theme));
}

// A member name, or a decimal number that is the value of a member.
std::optional<ThemaType> ParseTheme(std::string_view text) {
    const std::string_view t = engine::Trim(text);
    for (const auto& entry : kThemaTypeNames) {
        if (entry.name == t) return entry.value;
    }
    // Text that starts with neither a digit nor a sign cannot be a number, so an empty cell or a
    // misspelt name ends here.
    if (t.empty() || !((t[0] >= '0' && t[0] <= '9') || t[0] == '-' || t[0] == '+')) return std::nullopt;
    std::optional<int32_t> number = engine::ParseInt32(t);
    if (!number) return std::nullopt;
    for (const auto& entry : kThemaTypeNames) {
        if (static_cast<int32_t>(entry.value) == *number) return entry.value;
    }
    return std::nullopt;
}

// ParseEnum also accepts numbers, so the name lookup drops those without a member: for eDecoType
// "2" gives CENTER, but "7" gives none.
template <engine::NamedEnum E>
std::optional<E> ParseMember(std::string_view text) {
    std::optional<E> value = engine::ParseEnum<E>(text);
    if (value && engine::FindEnumName(*value)) return value;
    return std::nullopt;
}

std::string Where(int32_t id) {
    return std::string(MaterialDataManager::TABLE_PATH) + " material " + std::to_string(id);
}

// None (one error line) when a cell of the row does not read.
std::shared_ptr<MaterialData> BuildMaterial(const MaterialDataFromCSV& row) {
    bool clean = true;
    const auto refuse = [&](std::string_view column, const std::optional<std::string>& cell) {
        // Later bad cells of the same row are still checked but stay silent, which keeps it to one
        // error line per row.
        if (clean) {
            engine::Log::Error(Where(row.ID) + ": " + std::string(column) + " \"" +
                               engine::EscapeForLog(cell.value_or("")) + "\" names no member; row left out");
        }
        clean = false;
    };
    auto data = std::make_shared<MaterialData>();
    data->id_ = row.ID;
    data->model_file_name_ = row.MODEL.value_or("");
    // The enumeration to parse follows from the type of the field passed in. On failure the field
    // keeps its default, which no caller sees because the whole row is dropped.
    const auto member = [&]<class E>(E& out, std::string_view column, const std::optional<std::string>& cell) {
        if (std::optional<E> value = ParseMember<E>(cell.value_or(""))) {
            out = *value;
        } else {
            refuse(column, cell);
        }
    };
    member(data->deco_type_, "DECO_TYPE", row.DECO_TYPE);
    member(data->deco_cream_type_, "CREAM_TYPE", row.CREAM_TYPE);
    member(data->deco_vertical_type_, "VERTICAL_TYPE", row.VERTICAL_TYPE);
    member(data->reward_type_, "EXPECTED_REWARD_TYPE", row.EXPECTED_REWARD_TYPE);
    if (std::optional<ThemaType> theme = ParseTheme(row.DROP_THEMA_ID.value_or(""))) {
        data->thema_type_ = *theme;
    } else {
        refuse("DROP_THEMA_ID", row.DROP_THEMA_ID);
    }
    if (!clean) return nullptr;
    data->reward_value_ = row.EXPECTED_REWARD_VALUE.value_or("");
    data->drop_rate_ = row.DROP_RATE;
    data->drop_level_ = row.DROP_LEVEL;
    data->sprite_img_name_ = row.SPRITE_ICON.value_or("");
    data->item_id_ = row.ITEM_ID;
    return data;
}

// Holds no state of its own; every call goes to the one manager.
class MaterialDataLoader : public data::DataLoader {
public:
    void SetData(std::string_view text) override { MaterialDataManager::Instance().SetData(text); }
    void SetTable(const CsvTable& table) override { MaterialDataManager::Instance().SetTable(table); }
    void DataClear() override { MaterialDataManager::Instance().DataClear(); }
};

}  // namespace

// The theme table sits in this library; the player's level comes from the
// profile, which installs its source when it is made.
MaterialDataManager::MaterialDataManager()
    : m_fnThemeLevelLimit([](ThemaType type) -> std::optional<int32_t> {
          // The theme table is asked at each query, not at construction, so it may be loaded after
          // this manager is made.
          ThemaDataManager::ThemaDataPtr thema = ThemaDataManager::Instance().GetThemaDataByThemaType(type);
          if (!thema) return std::nullopt;
          return thema->levelLimit;
      }) {}

void MaterialDataManager::SetData(std::string_view text) { SetTable(CsvTable{std::string(text)}); }

void MaterialDataManager::SetTable(const CsvTable& table) {
    const std::string_view text = table.Text();
    engine::Log::Info("Material Data Loaded : " + std::string(text));
    CSV2Class<MaterialDataFromCSV> reader{std::string(TABLE_PATH)};
    reader.Load(table);  // the reader logs every line it leaves out
    std::optional<std::vector<MaterialDataFromCSV>> rows = reader.TakeAll();
    // The weighted list was built from the earlier rows, so it goes. The id and category maps
    // stay: a second load without DataClear adds to them, and ids already present keep their first
    // record.
    random_table_.clear();
    max_value_ = 0;
    // When the reader yields no rows at all, the loop runs over an empty vector. value_or returns
    // a copy, which the range-for keeps alive until the loop ends.
    for (const MaterialDataFromCSV& row : rows.value_or(std::vector<MaterialDataFromCSV>{})) {
        // Tested before the row is built, so a repeated row's cells are not checked. A row that
        // was refused does not reserve its id, and a later good row may still use it.
        if (material_data_.Contains(row.ID)) {
            engine::Log::Warning(Where(row.ID) + " appears again; the first row stays");
            continue;
        }
        std::shared_ptr<MaterialData> data = BuildMaterial(row);
        if (!data) continue;
        // Levels are created on first use. Lookups must follow the same nesting: deco type, then
        // vertical type, then cream type. The pointer is copied here because the id map takes it
        // below.
        material_map_[data->deco_type_][data->deco_vertical_type_][data->deco_cream_type_].push_back(data);
        // Read before the move: the order in which call arguments are evaluated is not fixed, so
        // reading the id inside the call could meet an emptied pointer.
        const int32_t id = data->id_;
        material_data_.Set(id, std::move(data));
    }
}

// The level sources are kept, so a reload needs no new wiring.
void MaterialDataManager::DataClear() {
    material_data_.Clear();
    material_map_.Clear();
    random_table_.clear();
    max_value_ = 0;
}

MaterialDataManager::MaterialDataPtr MaterialDataManager::GetMaterialDataByID(int32_t nID) const {
    if (nID == -1) return nullptr;
    if (const MaterialDataPtr* found = material_data_.Find(nID)) return *found;
    engine::Log::Warning(std::string(TABLE_PATH) + " has no material " + std::to_string(nID));
    return nullptr;
}

// A linear scan, as there is no index by item id.
MaterialDataManager::MaterialDataPtr MaterialDataManager::GetMaterialDataByItemID(int32_t nItemID) const {
    for (const auto& [id, data] : material_data_) {
        if (data->item_id_ == nItemID) return data;
    }
    return nullptr;
}

int32_t MaterialDataManager::PlayerLevel() const {
    if (m_fnPlayerLevel) return m_fnPlayerLevel();
    engine::Log::Warning("material lists: no player level source is plugged in; level 1 is assumed");
    return 1;
}

bool MaterialDataManager::ThemeOpen(ThemaType theme, int32_t level, const MaterialData& row) const {
    // Calling an empty std::function would throw, so a missing source is turned into "no limit
    // known", which locks the theme.
    std::optional<int32_t> limit = m_fnThemeLevelLimit ? m_fnThemeLevelLimit(theme) : std::nullopt;
    if (!limit) {
        engine::Log::Warning(Where(row.id_) + ": theme " + ThemeName(theme) +
                             " has no theme row; the material is treated as locked");
        return false;
    }
    // The limit is inclusive: a theme with limit 5 opens at level 5.
    return *limit <= level;
}

std::optional<MaterialDataManager::MaterialList> MaterialDataManager::GetMaterialsByCategories(
    eDecoType deco, eDecoVerticalType vertical, eDecoCreamType cream) const {
    const VerticalMap* verticals = material_map_.Find(deco);
    if (!verticals) {
        engine::Log::Warning(std::string(TABLE_PATH) + " has no material of deco type " + engine::EnumName(deco));
        return std::nullopt;
    }
    const CreamMap* creams = verticals->Find(vertical);
    if (!creams) return std::nullopt;
    const MaterialList* cell = creams->Find(cream);
    if (!cell) return std::nullopt;
    // From here on the category exists, so the result is a list even if it ends up empty because
    // all its materials are locked. Callers can tell that apart from none.
    MaterialList list;
    std::optional<int32_t> level;
    for (const MaterialDataPtr& data : *cell) {
        if (data->thema_type_ != ThemaType::None) {
            // Asked at most once per call, and not at all when no material belongs to a theme, so
            // a missing level source logs one warning at most.
            if (!level) level = PlayerLevel();
            if (!ThemeOpen(data->thema_type_, *level, *data)) continue;
        }
        list.push_back(data);
    }
    return list;
}

// Ignores theme locks, so this can be true while GetMaterialsByCategories returns an empty list.
bool MaterialDataManager::hasMaterialByCategories(eDecoType deco, eDecoVerticalType vertical,
                                                  eDecoCreamType cream) const {
    const VerticalMap* verticals = material_map_.Find(deco);
    if (!verticals) return false;
    const CreamMap* creams = verticals->Find(vertical);
    return creams && creams->Contains(cream);
}

MaterialDataManager::MaterialList MaterialDataManager::GetMaterialsByThema(ThemaType theme) const {
    MaterialList list;
    engine::OrderedSet<int32_t> items;
    for (const auto& [id, data] : material_data_) {
        // The theme is tested first, so a material of another theme does not use up an item id.
        if (data->thema_type_ == theme && items.Add(data->item_id_)) list.push_back(data);
    }
    return list;
}

// Each entry holds the running total up to and including its row: drop rates 10, 0 and 30 give
// weights 10, 10 and 40, and max_value_ becomes 40.
void MaterialDataManager::MakeRandomTable(ThemaType theme) {
    random_table_.clear();
    max_value_ = 0;
    // Summed wide and held in the int range, so huge rates cannot overflow.
    int64_t sum = 0;
    bool saturated = false;
    std::optional<int32_t> level;
    for (const auto& [id, data] : material_data_) {
        bool takesPart = false;
        if (theme == ThemaType::Beach) {
            // Beach draws the colours of every theme the player has reached.
            if (data->deco_type_ == eDecoType::CREAMCOLOR) {
                if (!level) level = PlayerLevel();
                takesPart = ThemeOpen(data->thema_type_, *level, *data);
            }
        } else {
            // Other themes draw their own materials of every deco type, without a level check.
            takesPart = data->thema_type_ == theme;
        }
        if (!takesPart) continue;
        sum += data->drop_rate_;
        if (sum > std::numeric_limits<int32_t>::max() || sum < std::numeric_limits<int32_t>::min()) {
            saturated = true;
            // Once held at the upper limit, following rows with positive rates get the same weight
            // as the row that reached it, so the draw stops at that earlier row.
            sum = sum > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
        }
        random_table_.emplace_back(static_cast<int32_t>(sum), id);
    }
    if (saturated) {
        engine::Log::Error(std::string(TABLE_PATH) + ": the drop rates of theme " + ThemeName(theme) +
                           " add up beyond the integer range; the total is held at its limit");
    }
    max_value_ = random_table_.empty() ? 0 : random_table_.back().first;
}

MaterialDataManager::MaterialDataPtr MaterialDataManager::GetRandomMaterialByDropRate(engine::Random& random) const {
    // The upper bound is exclusive. With weights 10, 10 and 40, r runs from 0 to 39: 0 to 9 picks
    // the first row and 10 to 39 the third, while the second, with rate 0, is never picked.
    const int32_t r = max_value_ > 0 ? random.Range(0, max_value_) : 0;
    for (const auto& [weight, id] : random_table_) {
        if (weight <= r) continue;
        if (const MaterialDataPtr* found = material_data_.Find(id)) return *found;
        engine::Log::Error("키값없음 " + std::to_string(id) + " 범위값 :" + std::to_string(weight));
    }
    // Reached when the list is empty or its total is 0, since no weight then exceeds r.
    engine::Log::Error("범위 초과 :" + std::to_string(r));
    return nullptr;
}

MaterialDataManager::MaterialDataPtr MaterialDataManager::GetRandomMaterialByDropRate() const {
    return GetRandomMaterialByDropRate(engine::SharedRandom::Generator());
}

MaterialDataManager::MaterialDataPtr MaterialDataManager::GetRandomMaterialDataByLevel(int32_t targetLevel,
                                                                                       engine::Random& random) const {
    MaterialList eligible;
    for (const auto& [id, data] : material_data_) {
        // Neither the drop rate nor the theme lock counts here; each eligible row has the same
        // chance.
        if (data->drop_level_ <= targetLevel && data->deco_type_ != eDecoType::CREAMSHAPE) eligible.push_back(data);
    }
    // The index below needs at least one row, so the empty case must leave first.
    if (eligible.empty()) {
        engine::Log::Error(std::string(TABLE_PATH) + " has no material outside CREAMSHAPE up to drop level " +
                           std::to_string(targetLevel) + "; nothing is drawn");
        return nullptr;
    }
    return eligible[static_cast<size_t>(random.Range(0, static_cast<int>(eligible.size())))];
}

MaterialDataManager::MaterialDataPtr MaterialDataManager::GetRandomMaterialDataByLevel(int32_t targetLevel) const {
    return GetRandomMaterialDataByLevel(targetLevel, engine::SharedRandom::Generator());
}

// Each call makes a new loader, but all of them fill the same manager.
std::shared_ptr<data::DataLoader> MakeMaterialDataLoader() { return std::make_shared<MaterialDataLoader>(); }

}  // namespace game
