/*
 * Routes task events to the achievements that listen for them and keeps their progress in one
 * player-prefs string. OnDataLoadComplete must come first: it takes the list, restores the saved
 * progress and builds the lookups by event type and reset flag. An event then walks the matching
 * achievements, may run a reset pass, and saves once at the end if anything changed. Until the
 * tables load the lookups are empty, so events change and save nothing.
 */
#include "game/profile/achievement_manager.hpp"

#include <limits>

#include "engine/core/log.hpp"
#include "engine/resource/resource_path.hpp"
#include "engine/text/number.hpp"
#include "engine/text/strings.hpp"
#include "game/profile/user_task_manager.hpp"

namespace game {

namespace {

// The lookups return references, so a miss needs an empty list that outlives the call.
const AchievementList kNoAchievements;

std::string Where(std::string_view key) { return "\"" + std::string(key) + "\""; }

}  // namespace

// ---- AchievementSerializer -----------------------------------------------------

AchievementSerializer::AchievementSerializer()
    : m_ppstrProgress(PlayerPrefsString::Create(std::string(KEY), std::string())) {}

// Serves both the definition tables and the saved records. "3,x,40" gives 3, 0, 40, while an empty
// piece is dropped and takes no place: "3,,40" gives two values. Bad pieces are gathered so that
// one text logs one error.
std::vector<int64_t> AchievementSerializer::ParseValueList(std::string_view text, char separator,
                                                           std::string_view where) {
    std::vector<int64_t> values;
    std::vector<std::string> bad;
    for (const std::string& piece : engine::Split(text, separator, engine::SplitOptions::RemoveEmpty)) {
        if (std::optional<int64_t> value = engine::ParseInt64(piece)) {
            values.push_back(*value);
        } else {
            values.push_back(0);
            bad.push_back(engine::EscapeForLog(piece));
        }
    }
    if (!bad.empty()) {
        engine::Log::Error(std::string(where) + ": \"" + engine::EscapeForLog(text) + "\" holds " +
                           std::to_string(bad.size()) + " piece(s) that are not whole numbers (\"" +
                           engine::Join("\", \"", bad) + "\"); they count as 0");
    }
    return values;
}

// Leaves each achievement either restored or fresh, whatever the text holds. The text is a version
// followed by records, such as ";0,1,-1,30;1,0,5".
void AchievementSerializer::Load(const AchievementList& list) const {
    const std::string& text = m_ppstrProgress->Value();
    auto allFresh = [&] {
        for (const auto& achievement : list) achievement->SetFresh();
    };
    // Nothing saved yet is a normal start, so it is not logged.
    if (text.empty()) {
        allFresh();
        return;
    }
    const std::vector<std::string> records = engine::Split(text, RECORD_SEPARATOR, engine::SplitOptions::RemoveEmpty);
    // Text made only of separators splits into no records, so front() must be guarded.
    const std::optional<int32_t> version = records.empty() ? std::nullopt : engine::ParseInt32(records.front());
    if (!version || *version != CURRENT_VERSION) {
        engine::Log::Error(Where(KEY) + " has " +
                           (version ? "version " + std::to_string(*version) : std::string("no readable version")) +
                           ", not " + std::to_string(CURRENT_VERSION) + "; every achievement starts again from 0");
        // Only the achievements in memory are reset; the unreadable text stays in the prefs until
        // the next Save replaces it.
        allFresh();
        return;
    }

    // Marks what the text covered, so achievements that have no record, such as rows added to the
    // table since the last save, can be started fresh below.
    std::vector<bool> restored(list.size(), false);
    for (size_t r = 1; r < records.size(); ++r) {
        const std::string where = Where(KEY) + " record " + std::to_string(r);
        const std::vector<int64_t> fields = ParseValueList(records[r], FIELD_SEPARATOR, where);
        if (fields.empty()) continue;
        // Kept at 64 bits until the range check: 4294967296 cut to 32 bits would become 0 and
        // overwrite the first achievement.
        const int64_t index = fields[0];
        if (index < 0 || index >= static_cast<int64_t>(list.size())) {
            engine::Log::Error(where + " names achievement " + std::to_string(index) +
                               ", which the table does not have; it is skipped");
            continue;
        }
        Achievement& achievement = *list[static_cast<size_t>(index)];
        const int64_t tiers = achievement.SubAchievementCount();
        int64_t claimed = fields.size() > 1 ? fields[1] : 0;
        if (fields.size() < 2) engine::Log::Error(where + " has no claimed count; 0 is used");
        // ProvideReward pays only the tier equal to this count, so a negative one would match no
        // tier and block claims for good. With 3 tiers, 5 becomes 3 and -2 becomes 0.
        if (claimed < 0 || claimed > tiers) {
            engine::Log::Error(where + " claims " + std::to_string(claimed) + " of " + std::to_string(tiers) +
                               " tiers; the count is kept within them");
            claimed = claimed < 0 ? 0 : tiers;
        }
        // The fields 4,1,-1,30 leave -1,30. The min keeps a record that holds only an index from
        // stepping past the end.
        const std::vector<int64_t> values(fields.begin() + std::min<size_t>(2, fields.size()), fields.end());
        if (static_cast<int64_t>(values.size()) != tiers) {
            engine::Log::Error(where + " has " + std::to_string(values.size()) + " tier values for " +
                               std::to_string(tiers) + " tiers; missing tiers start from 0, extra values are ignored");
        }
        // If two records name the same achievement, the later one wins.
        achievement.Restore(static_cast<int32_t>(claimed), values);
        restored[static_cast<size_t>(index)] = true;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        if (!restored[i]) list[i]->SetFresh();
    }
}

std::string AchievementSerializer::Build(const AchievementList& list) {
    std::string text = std::to_string(CURRENT_VERSION);
    // Each record brings its own leading ';', so plain joining is enough. The stored records are
    // used as they are, so a changed achievement must have rebuilt its own before this.
    for (const auto& achievement : list) text += achievement->SaveStr();
    return text;
}

void AchievementSerializer::Save(const AchievementList& list) { m_ppstrProgress->SetValue(Build(list)); }

// ---- AchievementProgressEventManager -------------------------------------------

void AchievementManager::AchievementProgressEventManager::Build(const AchievementList& list) {
    // Emptied first, so that a reload leaves no replaced achievements in the lookups.
    for (AchievementList& bucket : m_achievementListByEvnetTypeId) bucket.clear();
    m_achievementListByResetEventTypeID.clear();
    for (const auto& achievement : list) {
        const auto type = static_cast<size_t>(achievement->EventTypeID());
        // A negative type turns into a huge size_t and fails this test too; such an achievement is
        // found by no event.
        if (type < EVENT_TYPE_COUNT) m_achievementListByEvnetTypeId[type].push_back(achievement);
        for (USERTASK_RESET_EVENT_TYPE flag :
             {USERTASK_RESET_EVENT_TYPE::START_RUNNING, USERTASK_RESET_EVENT_TYPE::OBTAIN_COIN,
              USERTASK_RESET_EVENT_TYPE::OBTAIN_ITEM}) {
            const auto bit = static_cast<int32_t>(flag);
            // An achievement with two reset flags goes into two lists. Inactive ones are listed as
            // well and are skipped when an event arrives.
            if (achievement->ResetEventTypeIDList() & bit)
                m_achievementListByResetEventTypeID[bit].push_back(achievement);
        }
    }
}

const AchievementList& AchievementManager::AchievementProgressEventManager::ByEventType(
    USERTASK_EVENT_TYPE type) const {
    const auto index = static_cast<size_t>(type);
    return index < EVENT_TYPE_COUNT ? m_achievementListByEvnetTypeId[index] : kNoAchievements;
}

const AchievementList& AchievementManager::AchievementProgressEventManager::ByResetEventType(int32_t flag) const {
    auto it = m_achievementListByResetEventTypeID.find(flag);
    return it == m_achievementListByResetEventTypeID.end() ? kNoAchievements : it->second;
}

// ---- AchievementManager -----------------------------------------------------------

void AchievementManager::OnDataLoadComplete(AchievementList list) {
    // The order counts: the old list goes first, so achievements still held elsewhere no longer
    // pass Owns, and the new ones then take their progress from the saved text. Progress survives
    // a reload only through that text.
    m_achievementList = std::move(list);
    for (const auto& achievement : m_achievementList) achievement->SetOwner(*this);
    m_serializer.Load(m_achievementList);
    m_progressEventManager.Build(m_achievementList);
}

void AchievementManager::OnProgressEvent(USERTASK_EVENT_TYPE type, int32_t itemID, int64_t count,
                                         int32_t resetEventType) {
    // A copy: the nested award events run while this list is walked.
    const AchievementList listed = m_progressEventManager.ByEventType(type);
    bool changed = false;
    const Achievement::TierCompleted onComplete = [this, type](Achievement& achievement, int32_t tier) {
        OnSubAchievementComplete.Raise(achievement, tier);
        // Completing a tier is itself an event. Tiers completed by that award event do not raise
        // another, which keeps awards from feeding themselves without end.
        if (type != USERTASK_EVENT_TYPE::AWARD_HUNTER) UserTaskManager::Instance().OnAwardHunter();
    };
    for (const auto& achievement : listed) {
        if (!achievement->IsActive()) continue;
        changed = achievement->OnProgressEvent(type, itemID, count, onComplete) || changed;
    }
    // Runs after the progress pass, so an event that both counts and resets can still complete a
    // tier before the open ones are zeroed.
    if (resetEventType > 0) changed = ResetPass(resetEventType) || changed;
    if (changed) Save();
}

bool AchievementManager::ResetPass(int32_t resetEventType) {
    bool changed = false;
    // Visits the set flags one by one: a mask of 5 looks up 1 and 4. An achievement listed under
    // both is visited twice, each time with the whole mask.
    for (int32_t bit = 1; bit < static_cast<int32_t>(USERTASK_RESET_EVENT_TYPE::MAX); bit <<= 1) {
        if (!(resetEventType & bit)) continue;
        const AchievementList listed = m_progressEventManager.ByResetEventType(bit);
        for (const auto& achievement : listed) {
            if (achievement->IsActive()) changed = achievement->OnResetEvent(resetEventType) || changed;
        }
    }
    return changed;
}

void AchievementManager::ResetProgressByEventType(USERTASK_EVENT_TYPE type, int32_t itemID) {
    const AchievementList listed = m_progressEventManager.ByEventType(type);
    bool changed = false;
    for (const auto& achievement : listed) {
        if (achievement->IsActive()) changed = achievement->ResetProgressByEventType(type, itemID) || changed;
    }
    if (changed) Save();
}

void AchievementManager::OnResetEvnet(int32_t resetEventType) {
    // A negative mask must not get through: -1 has every bit set and would match every reset flag.
    if (resetEventType <= 0) return;
    // Only a change is written: before the tables load there is nothing to
    // save, and the saved text must not be replaced by an empty one.
    if (ResetPass(resetEventType)) Save();
}

bool AchievementManager::Owns(const Achievement& achievement) const {
    const int32_t index = achievement.Index();
    // Compares addresses, because after a reload a new achievement sits at the same index. The
    // bound check covers a reloaded table that has become shorter.
    return index >= 0 && static_cast<size_t>(index) < m_achievementList.size() &&
           m_achievementList[static_cast<size_t>(index)].get() == &achievement;
}

void AchievementManager::Save() { m_serializer.Save(m_achievementList); }

}  // namespace game
