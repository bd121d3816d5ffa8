#pragma once
// The achievements of the definition table, their progress events, the
// completion announcements and the saved progress "Achievement_Progress":
// "1" then one ";index,claimed,value,..." record per achievement in table
// order, -1 standing for a complete tier.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/lazy_singleton.hpp"
#include "engine/core/lifetime.hpp"
#include "engine/event/event.hpp"
#include "game/core/player_prefs.hpp"
#include "game/data/user_task_types.hpp"
#include "game/profile/achievement.hpp"

namespace game {

using AchievementList = std::vector<std::shared_ptr<Achievement>>;

// Reads and writes the saved progress text.
class AchievementSerializer {
public:
    static constexpr int32_t CURRENT_VERSION = 1;
    static constexpr int64_t PROGRESS_COUNT_VALUE_FOR_COMPLETE = -1;
    static constexpr char RECORD_SEPARATOR = ';';
    static constexpr char FIELD_SEPARATOR = ',';
    static constexpr std::string_view KEY = "Achievement_Progress";

    AchievementSerializer();

    // Restores every achievement from the saved text. An empty text, one of
    // another version or an unreadable one starts everything fresh; records
    // for unknown indexes are skipped; achievements without a record start
    // fresh. Each fault is logged.
    void Load(const AchievementList& list) const;
    // The text of the current records.
    static std::string Build(const AchievementList& list);
    void Save(const AchievementList& list);
    const std::string& Text() const { return m_ppstrProgress->Value(); }

    // A ','-separated list of 64-bit integers; a piece that does not read
    // keeps its place as 0 with one logged line naming `where`.
    static std::vector<int64_t> ParseValueList(std::string_view text, char separator, std::string_view where);

private:
    std::shared_ptr<PlayerPrefsString> m_ppstrProgress;
};

class AchievementManager : public engine::LazySingleton<AchievementManager> {
public:
    using OnSubAchievementCompleteDelegate = engine::Event<Achievement&, int32_t>;

    // Per event type and per reset flag, the achievements in table order
    // (the inactive ones too).
    class AchievementProgressEventManager {
    public:
        static constexpr size_t EVENT_TYPE_COUNT = static_cast<size_t>(USERTASK_EVENT_TYPE::MAX);

        void Build(const AchievementList& list);
        const AchievementList& ByEventType(USERTASK_EVENT_TYPE type) const;
        // Empty for a flag no achievement has.
        const AchievementList& ByResetEventType(int32_t flag) const;

    private:
        std::array<AchievementList, EVENT_TYPE_COUNT> m_achievementListByEvnetTypeId;
        std::map<int32_t, AchievementList> m_achievementListByResetEventTypeID;
    };

    // Raised once for every tier completed, with the tier's index.
    OnSubAchievementCompleteDelegate OnSubAchievementComplete;

    // Keeps the built achievements, restores their saved progress and
    // indexes them.
    void OnDataLoadComplete(AchievementList list);
    // Every active achievement of that type takes the event; the text is
    // saved once when any changed.
    void OnProgressEvent(USERTASK_EVENT_TYPE type, int32_t itemID, int64_t count, int32_t resetEventType);
    void ResetProgressByEventType(USERTASK_EVENT_TYPE type, int32_t itemID);
    // Nothing in the game calls it.
    void OnResetEvnet(int32_t resetEventType);
    void Save();

    // In table order; empty until the tables have loaded.
    const AchievementList& AllAchievementList() const { return m_achievementList; }
    const std::string& SavedText() const { return m_serializer.Text(); }
    // Whether `achievement` is the one this manager keeps at its index.
    bool Owns(const Achievement& achievement) const;
    // Ends with this manager; achievements watch it.
    const engine::Lifetime& Life() const { return m_life; }

    // Drops the singleton; the next Instance() is empty until the tables
    // load again.
    static void DataClear() { Drop(); }

private:
    friend class engine::LazySingleton<AchievementManager>;
    AchievementManager() = default;

    // True when any achievement listed under the flags changed.
    bool ResetPass(int32_t resetEventType);

    AchievementList m_achievementList;
    AchievementProgressEventManager m_progressEventManager;
    AchievementSerializer m_serializer;
    engine::Lifetime m_life;
};

}  // namespace game
