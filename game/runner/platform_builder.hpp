#pragma once
// PlatformBuilder: the run's builder under the track holder. It spawns the
// segments ("start", then the theme's background names in a cycle, from the
// pool "Default") and keeps the row queue the boss takes from: whole
// patterns of the pattern table drawn by weight, topped up to more than 10
// rows before each normal row, boss patterns during a battle.
//
// Each row is used twice: at a boss step its throw cells are thrown by the
// boss to one pattern unit behind itself, and the ground cells of the row
// groundZRate places further down the queue are set groundZRate units ahead
// of it, so both halves of a row meet on one line.
//
// A draw that gives no rows (a group missing for the theme, or all its
// weights 0) is logged once per run and served as empty rows: the run goes
// on, the step never loops. An unknown cell or a template without a pool
// entry is skipped and logged.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "game/core/thema_type.hpp"
#include "game/data/pattern_item_data_manager.hpp"
#include "game/data/platform_data_loader.hpp"
#include "game/runner/track_builder.hpp"

namespace game {

class BossController;
class DynamicPlatform;
class RunnerController;
class PatternState;
class PlatformNode;
class Throw;

class PlatformBuilder : public TrackBuilder {
public:
    using Row = PlatformDataLoader::Row;
    using RowPtr = PlatformDataLoader::RowPtr;
    using PlatformObject = game::PlatformObject;

    // Rows the queue must hold more than before a normal row is taken.
    static constexpr size_t kQueueFloor = 10;
    // Empty rows at every run start: the first eight boss steps throw nothing.
    static constexpr int kStartEmptyRows = 8;
    // The quiet stretch after a battle's last loop.
    static constexpr int kBattleEndEmptyRows = 30;

    engine::Ref<BossController> obj_boss_;
    // The track the segments go on and its pattern state; the track
    // holder's Instance (and its pattern state) when unset.
    engine::Ref<DynamicPlatform> m_track;
    // The table the rows come from; PlatformDataLoader::Instance() when unset.
    PlatformDataLoader* m_loader = nullptr;

    float jetpackEndingTime = 0.0f;
    int boss_PatternCnt = 2;
    int boss_RocketPatternCnt = 1;
    int boss_LoopPatternCnt = 10;
    static inline float coinGapJump = 1.5f;
    static inline float coinGap = 3.0f;
    std::vector<PlatformObject> m_platformObjects;
    // Index 0 is the next row.
    std::deque<RowPtr> obstacleQueue;

    // Stops the routines, empties the records and the queues, queues "start"
    // (Bakeshop), 8 empty rows, and clears both battle flags.
    void Init(bool ingameStart) override;
    // The next segment of the cycle (a battle requested starts when the
    // cycle is refilled), spawned, set up and appended to the track.
    PlatformNode* NewPlatform(engine::Vector3 pos) override;

    // One boss step at bossPosZ: the thrown objects of the front row, and
    // the ground cells of the row `_ground_z_rate` further down set that
    // many pattern units ahead. isFiveLine tells whether a WideHurdle was among them.
    std::vector<engine::Ref<Throw>> CreateObject(float bossPosZ, bool& isFiveLine, int _ground_z_rate,
                                                 bool _is_allow_to_throw);

    // The next row from the source of the moment (battle or normal), with
    // `next` the row groundZRate down the queue after it, or none.
    RowPtr GetRowData(RowPtr& next, int groundZRate);
    RowPtr GetPlatformRowData(RowPtr& next, int a, bool justChanged);
    RowPtr GetBossPlatformRowData(RowPtr& next, int a, bool isRocket, bool isClear);
    // Counts one battle fetch down; true when it is to come from "Boss_Rocket".
    bool CheckBossRocketPattern();
    // Cuts the queue to at most 10 rows (the first nine and the last) and
    // empties every one of them.
    void ClearObstacleQueue();

    // Spawns the item's template for the theme (material boxes from their
    // pool) and places it; none (logged) when nothing could be spawned.
    engine::Transform* AddItem(ThemaType _themaType, const PatternItemData* pItemData, engine::Vector3 pPos,
                               engine::Transform* p, bool isChildCoin, bool yIsUp);
    // Parents obj to p and places it at track position pos; a material box
    // gets its sparkle, a thrown object starts its flight from the boss.
    void AddToPlatform(engine::Transform* obj, engine::Transform* p, engine::Vector3 pos, bool isChildCoin, bool yIsUp);

    void Dispose(float z) override;
    const PlatformObject* GetPlatformObject(float z) const override;

    // jetpackEndingTime = now + remains (game time).
    void UpdateJetpackDuration(float remains);
    float GetJetpackEndingZ(const RunnerController& runner) const;

    void VisitReferences(engine::ReferenceVisitor& visitor) override;

private:
    DynamicPlatform* Track() const;
    PatternState* State() const;
    PlatformDataLoader& Loader() const;
    BossController* Boss() const;
    bool BattleOn() const;
    void RefillQueue() override;
    // Appends the rows of a draw, last row first; false when it gave none
    // (logged once per run and list).
    bool AppendPattern(const PlatformDataLoader::WeightedList& list, bool& failedBefore);
    RowPtr TakeFront(RowPtr& next, int a);
    void PlaceGround(const Row& next, float groundZ, PlatformNode* groundNode, bool& isFiveLine);

    bool m_normalDrawFailed = false;
    bool m_bossDrawFailed = false;
    bool m_rocketDrawFailed = false;
    bool m_clearDrawFailed = false;
};

}  // namespace game
