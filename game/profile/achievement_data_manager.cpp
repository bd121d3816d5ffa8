/*
 * Turns the definition rows and the text rows into the achievement list. Each loader stores its
 * rows in the shared data manager and asks for a build, which waits until both lists are set, so
 * the tables may arrive in either order and reloading one rebuilds everything. The row position is
 * the identity throughout: it is the list index, the number in the text IDs and the index in the
 * saved records. Inserting or moving definition rows would therefore attach saved progress and
 * texts to other achievements.
 */
#include "game/profile/achievement_data_manager.hpp"

#include <limits>
#include <string>

#include "engine/core/log.hpp"
#include "engine/resource/resource_path.hpp"
#include "engine/text/number.hpp"
#include "engine/text/strings.hpp"
#include "game/data/csv2class.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/data/localization/localization_manager.hpp"
#include "game/data/member_name.hpp"
#include "game/profile/achievement_manager.hpp"
#include "game/profile/user_task_manager.hpp"

namespace game {

namespace {

std::string RowWhere(size_t position) {
    return std::string(AchievementDataManager::DATA_TABLE_PATH) + ": achievement " + std::to_string(position);
}

// Positional ';' lists of one row: a bad piece keeps its place as 0.
std::vector<int64_t> NumberList(const std::optional<std::string>& cell, std::string_view where) {
    // "10;x;50" gives 10, 0, 50, so the later tiers keep their numbers. An absent cell reads as
    // empty text and gives no values.
    return AchievementSerializer::ParseValueList(cell.value_or(std::string()), ';', where);
}

// Builds an achievement whatever the cells hold: bad ones are logged and replaced by defaults,
// because leaving a row out would shift the index of each row after it.
std::shared_ptr<Achievement> BuildAchievement(const AchievementData& row, size_t position) {
    const std::string where = RowWhere(position);
    USERTASK_EVENT_TYPE type = USERTASK_EVENT_TYPE::NULL_;
    const std::string typeText = row.EventType.value_or(std::string());
    std::optional<USERTASK_EVENT_TYPE> parsed = MemberNamed<USERTASK_EVENT_TYPE>(typeText);
    // MAX can be parsed as a member name, but it is refused here like an unknown one.
    if (parsed && *parsed != USERTASK_EVENT_TYPE::MAX) {
        type = *parsed;
    } else {
        engine::Log::Error(where + ": EventType \"" + engine::EscapeForLog(typeText) +
                           "\" is not a task event name; the achievement listens to no event");
    }

    const std::vector<int64_t> targets = NumberList(row.CompleteCountList, where + " CompleteCountList");
    const std::vector<int64_t> rewards = NumberList(row.RewardItemCountList, where + " RewardItemCountList");
    if (rewards.size() != targets.size()) {
        engine::Log::Error(where + ": " + std::to_string(rewards.size()) + " reward counts for " +
                           std::to_string(targets.size()) + " tiers; missing counts are 0, extra ones ignored");
    }

    // One set is shared by the achievement and its tiers through this pointer; it stays null when
    // the parser returns no set.
    UserTask::ItemIdSetPtr targetItems;
    if (auto ids = UserTaskManager::ParseTargetItemIdList(row.TargetItemIDList.value_or(std::string()))) {
        targetItems = std::make_shared<const UserTask::ItemIdSet>(std::move(*ids));
    }
    const int32_t resetFlags = UserTaskManager::GetResetEventTypeIDList(row.ResetEventType.value_or(std::string()));
    const UserTask::PROGRESS_TYPE rule = UserTaskManager::GetProgressTypeForEvent(type);

    std::vector<SubAchievement> tiers;
    tiers.reserve(targets.size());
    for (size_t t = 0; t < targets.size(); ++t) {
        // The target list decides how many tiers there are. Targets "10;50;100" with rewards "1;2"
        // give three tiers, the last paying 0.
        int64_t reward = t < rewards.size() ? rewards[t] : 0;
        // Checked while still 64 bits wide, since a count such as 3000000000 would not survive the
        // cast to int32_t below.
        if (reward < std::numeric_limits<int32_t>::min() || reward > std::numeric_limits<int32_t>::max()) {
            engine::Log::Error(where + ": reward count " + std::to_string(reward) + " of tier " + std::to_string(t) +
                               " is out of range; 0 is used");
            reward = 0;
        }
        // Only a warning: the tier is still built, so the ones after it keep their positions in
        // the saved record.
        if (targets[t] <= 0) {
            engine::Log::Warning(where + ": tier " + std::to_string(t) + " has the target " +
                                 std::to_string(targets[t]));
        }
        tiers.emplace_back(static_cast<int32_t>(t), targets[t], type, targetItems, rule, resetFlags,
                           static_cast<int32_t>(reward));
    }
    // Any isActive value other than 1 leaves the achievement switched off; it keeps its place in
    // the list and the saved text, but the manager passes it no events.
    return std::make_shared<Achievement>(static_cast<int32_t>(position), type, ConvertItemId(row.RewardItemID),
                                         targetItems, resetFlags, row.isActive == 1, std::move(tiers));
}

}  // namespace

void AchievementDataManager::BuildAchievementList() {
    // The test is whether a list is set, not whether it has rows, so a loaded but empty table
    // counts as present.
    if (!m_achievementDataList || !m_achievementStringDataList) return;

    AchievementList list;
    list.reserve(m_achievementDataList->size());
    for (size_t p = 0; p < m_achievementDataList->size(); ++p) {
        list.push_back(BuildAchievement((*m_achievementDataList)[p], p));
    }

    // The texts are picked here for the language set at this moment, with English when its name is
    // not recognised.
    const SUPPORTED_LANGUAGE_TYPE language =
        ParseLanguage(LocalizationManager::Instance().Language()).value_or(SUPPORTED_LANGUAGE_TYPE::English);
    for (const DisplayStringCSV& row : *m_achievementStringDataList) {
        const std::string id = row.ID.value_or(std::string());
        // The ID "12" carries the title of achievement 12 and "12s" its tier template; the last
        // character is cut off before the number is read. Two rows with the same ID leave the text
        // of the later one.
        const bool isTemplate = id.find('s') != std::string::npos;
        const std::string_view indexText = isTemplate ? std::string_view(id).substr(0, id.size() - 1) : id;
        const std::optional<int32_t> index = engine::ParseInt32(indexText);
        if (!index || *index < 0 || static_cast<size_t>(*index) >= list.size()) {
            engine::Log::Error(std::string(STRING_TABLE_PATH) + ": ID \"" + engine::EscapeForLog(id) +
                               "\" names no achievement of the table; the row is skipped");
            continue;
        }
        Achievement& achievement = *list[static_cast<size_t>(*index)];
        std::string text = row.GetStringByLanguage(language);
        if (isTemplate) {
            achievement.SetSubAchievementDisplayStringTemplate(std::move(text));
        } else {
            achievement.SetDisplayString(std::move(text));
        }
    }

    // Replaces the manager's whole list, which then takes its progress from the saved text again.
    AchievementManager::Instance().OnDataLoadComplete(std::move(list));
}

// Wraps the text in a table so that both ways of loading run the same steps.
void AchievementDataLoader::SetData(std::string_view text) { SetTable(CsvTable{std::string(text)}); }

void AchievementDataLoader::SetTable(const CsvTable& table) {
    const std::string_view text = table.Text();
    engine::Log::Info("Achievement Data Loaded : " + std::string(text));
    // The row position is the achievement's index: a broken row keeps it.
    CSV2Class<AchievementData> reader{std::string(AchievementDataManager::DATA_TABLE_PATH),
                                      CsvBadRow::KeepWithDefaults};
    reader.Load(table);
    AchievementDataManager& manager = AchievementDataManager::Instance();
    // Stored before the build, which reads the rows from the manager and not from this reader.
    manager.m_achievementDataList = reader.TakeAll();
    manager.BuildAchievementList();
}

void AchievementDataLoader::DataClear() {
    AchievementDataManager& manager = AchievementDataManager::Instance();
    // With this list unset the build below returns at once, so the achievement manager keeps its
    // present achievements until the table is loaded again.
    manager.m_achievementDataList.reset();
    manager.BuildAchievementList();
}

void AchievementStringLoader::SetData(std::string_view text) { SetTable(CsvTable{std::string(text)}); }

void AchievementStringLoader::SetTable(const CsvTable& table) {
    const std::string_view text = table.Text();
    engine::Log::Info("Achievement String Data Loaded : " + std::string(text));
    // Bad rows need no placeholder here, unlike in the definition table: a text finds its
    // achievement by ID, not by position.
    CSV2Class<DisplayStringCSV> reader{std::string(AchievementDataManager::STRING_TABLE_PATH)};
    reader.Load(table);
    AchievementDataManager& manager = AchievementDataManager::Instance();
    manager.m_achievementStringDataList = reader.TakeAll();
    manager.BuildAchievementList();
}

void AchievementStringLoader::DataClear() {
    AchievementDataManager& manager = AchievementDataManager::Instance();
    manager.m_achievementStringDataList.reset();
    manager.BuildAchievementList();
}

std::shared_ptr<data::DataLoader> MakeAchievementDataLoader() { return std::make_shared<AchievementDataLoader>(); }
std::shared_ptr<data::DataLoader> MakeAchievementStringLoader() { return std::make_shared<AchievementStringLoader>(); }

}  // namespace game
