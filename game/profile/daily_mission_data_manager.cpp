/*
 * Runs a daily word that the player collects letter by letter, with a reward that depends on the
 * streak day. Loading the word table calls Init, which binds the saved state (expiry, streak day,
 * success flag, word id, letter count) to preferences. No timer runs here: the day rolls over in
 * CheckExpire, which the letter and remaining-time calls make before they read the state.
 * ObtainOneLetter leads to CompleteDailyMission when the count reaches the word's length. The
 * reward rows come from a separate loader and are looked up only when needed.
 */
#include "game/profile/daily_mission_data_manager.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/datetime/clock.hpp"
#include "engine/random/random.hpp"
#include "engine/resource/resource_path.hpp"
#include "engine/text/encoding.hpp"
#include "engine/text/enum_names.hpp"
#include "game/data/constants.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/profile/date_time_manager.hpp"
#include "game/profile/inventory.hpp"
#include "game/profile/user_task_manager.hpp"

namespace game {

// constinit makes these four events ready before any dynamic initialiser runs, so subscribing does
// not depend on the order in which source files are initialised.
constinit engine::StaticEvent<> DailyMissionDataManager::OnObtainOneLetter;
constinit engine::StaticEvent<const DailyMissionRewardData&> DailyMissionDataManager::OnCompleteDailyMission;
constinit engine::StaticEvent<> DailyMissionDataManager::OnCompleteWholeDailyMission;
constinit engine::StaticEvent<> DailyMissionDataManager::OnChangeDailyMission;

namespace {

using Key = PlayerPrefsKey;
using Value = PlayerPrefsValue;

// Reward ids are member names, matched with exact case.
std::optional<ITEM_PREDEFINED_ID> FindItemByName(std::string_view name) {
    for (const auto& entry : engine::EnumTable<ITEM_PREDEFINED_ID>()) {
        if (entry.name == name) return entry.value;
    }
    return std::nullopt;
}

// A letter is one character (code point), not one byte: the words are
// UTF-8 and may be Korean or carry umlauts.
size_t LetterCount(std::string_view word) {
    size_t count = 0;
    // Each decode moves pos past one code point, and the loop ends only because of that. "Köln"
    // with a single-code-point ö is 5 bytes and counts as 4.
    for (size_t pos = 0; pos < word.size(); ++count) engine::DecodeUtf8(word, pos);
    return count;
}

// The bytes of letter `index`; "" past the end.
std::string LetterAt(std::string_view word, size_t index) {
    size_t pos = 0;
    for (size_t n = 0; pos < word.size(); ++n) {
        // The start is kept because DecodeUtf8 moves pos; the letter is the bytes in between. For
        // "Köln" and index 1, start is 1 and pos becomes 3, giving the two bytes of ö.
        const size_t start = pos;
        engine::DecodeUtf8(word, pos);
        if (n == index) return std::string(word.substr(start, pos - start));
    }
    return "";
}

}  // namespace

void DailyMissionDataManager::SetData(std::string_view text) { SetTable(CsvTable{std::string(text)}); }

void DailyMissionDataManager::SetTable(const CsvTable& table) {
    const std::string_view text = table.Text();
    engine::Log::Info(std::string(TABLE_NAME) + " Data Loaded : " + std::string(text));
    CSV2Class<DailyMissionData> reader{std::string(TABLE_NAME)};
    reader.Load(table);  // logs each broken line and skips it
    m_aDailyMissionData = reader.TakeAll().value_or(std::vector<DailyMissionData>{});
    Init();
}

// Drops the rows only. The bound preferences and the current word stay, so the next load takes the
// short path through Init.
void DailyMissionDataManager::DataClear() { m_aDailyMissionData.clear(); }

void DailyMissionDataManager::Init() {
    // Binding again would give each key a second live value; a reload only
    // needs the word looked up in the new rows.
    if (IsInit()) {
        FindMissionWord();
        return;
    }
    // The second argument of each Create is the default for a key without a saved value. A player
    // with saved state therefore keeps the stored expiry, word id and counts, even though a random
    // id is drawn for the call.
    m_ppdtCurrentMissionExpireDateTime =
        PlayerPrefsDateTime::Create(std::string(Key::CURRENT_DAILY_MISSION_EXPIRE_DATETIME), NextExpireDateTime());
    m_ppnDayCount =
        PlayerPrefsInteger::Create(std::string(Key::DAILY_MISSION_DAY_COUNT), Value::DEFAULT_DAILY_MISSION_DAY_COUNT);
    // A value below the first day is rewritten in the preference. One above the maximum is left
    // stored and limited by DayCount when read.
    if (m_ppnDayCount->Value() < Value::DEFAULT_DAILY_MISSION_DAY_COUNT) {
        engine::Log::Error("DailyMission: \"" + std::string(Key::DAILY_MISSION_DAY_COUNT) + "\" is " +
                           std::to_string(m_ppnDayCount->Value()) + ", not a streak day; the streak is on day 1");
        m_ppnDayCount->SetValue(Value::DEFAULT_DAILY_MISSION_DAY_COUNT);
    }
    m_ppnCurrentMissionSuccess =
        PlayerPrefsInteger::Create(std::string(Key::CURRENT_DAILY_MISSION_SUCCESS), PlayerPrefsValue::FALSE);
    m_ppnCurrentDailyMissionID = PlayerPrefsInteger::Create(std::string(Key::DAILY_MISSION_ID), RandomMissionID());
    // Has to follow the binding of the id, which the lookup reads through CurrentMissionID.
    FindMissionWord();
    m_ppnObtainLetterCount = PlayerPrefsInteger::Create(std::string(Key::OBTAIN_LETTER_COUNT), 0);
    if (m_ppnObtainLetterCount->Value() < 0) {
        engine::Log::Error("DailyMission: \"" + std::string(Key::OBTAIN_LETTER_COUNT) + "\" is " +
                           std::to_string(m_ppnObtainLetterCount->Value()) + "; today's letters start again from 0");
        m_ppnObtainLetterCount->SetValue(0);
    }
}

int32_t DailyMissionDataManager::DayCount() const {
    if (!IsInit()) return Value::DEFAULT_DAILY_MISSION_DAY_COUNT;
    return std::clamp(m_ppnDayCount->Value(), Value::DEFAULT_DAILY_MISSION_DAY_COUNT,
                      GameConstant::MAX_DAILY_MISSION_DAY_COUNT);
}

bool DailyMissionDataManager::CurrentMissionSuccess() const {
    return IsInit() && m_ppnCurrentMissionSuccess->Value() == PlayerPrefsValue::TRUE;
}

int32_t DailyMissionDataManager::CurrentMissionID() const { return IsInit() ? m_ppnCurrentDailyMissionID->Value() : 0; }

int32_t DailyMissionDataManager::ObtainLetterCount() const { return IsInit() ? m_ppnObtainLetterCount->Value() : 0; }

engine::DateTime DailyMissionDataManager::CurrentMissionExpireDateTime() const {
    return IsInit() ? m_ppdtCurrentMissionExpireDateTime->Value() : NextExpireDateTime();
}

const DailyMissionRewardData* DailyMissionDataManager::CurrentRewardData() const {
    // Rows are matched by position, not by a key: streak day 1 takes row 0, day 3 takes row 2.
    const size_t index = static_cast<size_t>(DayCount() - 1);
    if (!m_aDailyReward || index >= m_aDailyReward->size()) {
        engine::Log::Error("DailyMission: no reward row for streak day " + std::to_string(DayCount()) + " (" +
                           std::to_string(m_aDailyReward ? m_aDailyReward->size() : 0) + " rows)");
        return nullptr;
    }
    // Points into the reward list, so it is valid only until SetDailyRewardArray replaces that
    // list.
    return &(*m_aDailyReward)[index];
}

engine::TimeSpan DailyMissionDataManager::TimeSpanToExpire() {
    // This query can start a new day and raise its events. Without the check, an expired day would
    // give a negative span.
    CheckExpire();
    return CurrentMissionExpireDateTime() - engine::Clock::UtcNow();
}

std::string DailyMissionDataManager::NextDailyMissionLetter() {
    CheckExpire();
    if (!IsInit() || CurrentMissionSuccess()) return "";
    // The number of letters held is also the index of the next one: with 1 letter of "CAT"
    // collected the answer is "A".
    const int32_t position = ObtainLetterCount();
    if (position < 0) return "";
    return LetterAt(m_strDailyMissionWord, static_cast<size_t>(position));
}

void DailyMissionDataManager::ObtainOneLetter() {
    if (!IsInit()) {
        engine::Log::Warning("DailyMission: no daily word is loaded; the letter is ignored");
        return;
    }
    // Comes before the count is read, so a letter that arrives after the expiry counts towards the
    // new word instead of the old one.
    CheckExpire();
    if (CurrentMissionSuccess()) return;
    const int32_t count = ObtainLetterCount();
    // A broken stored count at the top of the range stays there.
    m_ppnObtainLetterCount->SetValue(count == std::numeric_limits<int32_t>::max() ? count : count + 1);
    // A listener that collects a letter runs this whole method nested. If that call completes the
    // word, the success flag is already set on return and the reward is not given a second time.
    OnObtainOneLetter->Raise();
    // Read again: a listener may have collected a letter itself.
    if (!CurrentMissionSuccess() && static_cast<size_t>(ObtainLetterCount()) == LetterCount(m_strDailyMissionWord)) {
        CompleteDailyMission();
    }
}

void DailyMissionDataManager::CompleteDailyMission() {
    // Set before anything is credited or raised, so a listener that calls ObtainOneLetter on the
    // same day returns early instead of completing the word again.
    m_ppnCurrentMissionSuccess->SetValue(PlayerPrefsValue::TRUE);
    if (!OnCompleteDailyMission->Empty()) {
        if (const DailyMissionRewardData* found = CurrentRewardData()) {
            // A copy: a listener may replace the reward rows.
            const DailyMissionRewardData reward = *found;
            const std::string name = reward.RewardItemID.value_or(std::string());
            if (auto item = FindItemByName(name)) {
                Inventory::Instance().AddItem(ToInt(*item), reward.RewardItemCount);
            } else {
                engine::Log::Error("DailyMission: reward item \"" + engine::EscapeForLog(name) +
                                   "\" is not an item name; nothing is credited");
            }
            // Raised even when the item name was unknown and nothing was credited; listeners get
            // the row as it was read.
            OnCompleteDailyMission->Raise(reward);
        }
    }
    UserTaskManager::Instance().OnCompleteDailyMission();
}

void DailyMissionDataManager::CheckExpire() {
    if (!IsInit()) return;
    const engine::DateTime now = engine::Clock::UtcNow();
    const engine::DateTime expiry = m_ppdtCurrentMissionExpireDateTime->Value();
    // The exact moment of expiry still belongs to the old day.
    if (now <= expiry) return;

    // The streak falls back to its first day unless the condition below holds. For a completed day
    // 2 that expired on Monday at 09:00, a check on Tuesday at 08:59 gives day 3, while one at
    // 09:00 is a full day late and starts over.
    int32_t day = Value::DEFAULT_DAILY_MISSION_DAY_COUNT;
    bool wholeStreak = false;
    // The streak goes on only for a completed day noticed within a day.
    if (CurrentMissionSuccess() && now - expiry < engine::TimeSpan::FromDays(1)) {
        day = DayCount() + 1;
        // Going on from the maximum day stores maximum + 1, which DayCount limits to the maximum
        // again, so the reward row stays that of the maximum day.
        wholeStreak = day > GameConstant::MAX_DAILY_MISSION_DAY_COUNT;
    }
    m_ppnDayCount->SetValue(day);
    // The draw reads the old id to avoid it, and the word lookup that follows reads the new one,
    // so the id must be stored between the two.
    m_ppnCurrentDailyMissionID->SetValue(DrawNextMissionID());
    FindMissionWord();
    m_ppnObtainLetterCount->SetValue(0);
    m_ppnCurrentMissionSuccess->SetValue(PlayerPrefsValue::FALSE);
    // Counted from the present time, not from the old expiry, so an absence of several days is
    // settled by one rollover.
    m_ppdtCurrentMissionExpireDateTime->SetValue(NextExpireDateTime());
    // Told after the new day is stored, so listeners that query see it and
    // do not start it a second time.
    if (wholeStreak) OnCompleteWholeDailyMission->Raise();
    OnChangeDailyMission->Raise();
}

engine::DateTime DailyMissionDataManager::NextExpireDateTime() {
    const engine::DateTime now = engine::Clock::UtcNow();
    engine::DateTime next = now.Date() + DateTimeManager::TimeOfDay_Base();
    // With a base time of 09:00, 08:00 gives today 09:00 and 10:00 gives tomorrow 09:00. At
    // exactly 09:00 the result is now itself, which CheckExpire does not yet treat as expired.
    if (next < now) next = next.AddDays(1);
    return next;
}

int32_t DailyMissionDataManager::RandomMissionID() const {
    if (m_aDailyMissionData.empty()) return 0;
    const int count = static_cast<int>(m_aDailyMissionData.size());
    return m_aDailyMissionData[static_cast<size_t>(engine::SharedRandom::Range(0, count))].ID;
}

int32_t DailyMissionDataManager::DrawNextMissionID() const {
    const int32_t current = CurrentMissionID();
    // Uniform over the rows of another id, as drawing until the id differs.
    std::vector<int32_t> others;
    // With ids 1, 2 and 3 and current id 2, the draw is between 1 and 3. An id listed on two rows
    // is twice as likely.
    for (const DailyMissionData& row : m_aDailyMissionData) {
        if (row.ID != current) others.push_back(row.ID);
    }
    if (others.empty()) return current;  // one word only: the day keeps it
    return others[static_cast<size_t>(engine::SharedRandom::Range(0, static_cast<int>(others.size())))];
}

void DailyMissionDataManager::FindMissionWord() {
    const int32_t id = CurrentMissionID();
    for (const DailyMissionData& row : m_aDailyMissionData) {
        // The first row with the id wins. When none matches, the word held before is left in place
        // and the miss is logged.
        if (row.ID == id) {
            m_strDailyMissionWord = row.Text.value_or(std::string());
            return;
        }
    }
    engine::Log::Error("not found daily mission data : " + std::to_string(id));
}

void DailyMissionRewardLoader::SetData(std::string_view text) { SetTable(CsvTable{std::string(text)}); }

void DailyMissionRewardLoader::SetTable(const CsvTable& table) {
    const std::string_view text = table.Text();
    engine::Log::Info("Daily Challenge Reward Data Loaded : " + std::string(text));
    CSV2Class<DailyMissionRewardData> reader{std::string(DailyMissionDataManager::REWARD_TABLE_NAME)};
    reader.Load(table);
    // Hands over the rows in table order, which is the order of the streak days. A table without
    // rows gives an empty list, which CurrentRewardData reports just like a missing one.
    DailyMissionDataManager::Instance().SetDailyRewardArray(
        reader.TakeAll().value_or(std::vector<DailyMissionRewardData>{}));
}

// Removes the reward list only; the streak, the word and its letters are not touched.
void DailyMissionRewardLoader::DataClear() { DailyMissionDataManager::Instance().SetDailyRewardArray(std::nullopt); }

}  // namespace game
