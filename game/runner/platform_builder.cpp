/*
 * A boss step enters through CreateObject: GetRowData picks the source of rows, TakeFront hands
 * back the front of obstacleQueue and a look-ahead row, and their cells go through AddItem to
 * AddToPlatform, which parents, places and, for thrown items, launches them. A battle is steered
 * by two flags and three countdown counters, shared between RefillQueue, which starts it, and
 * GetRowData, which winds it down. Init comes first in a run, because it seeds both queues and
 * lets lists that failed earlier be drawn again. A missing theme, boss or template costs the
 * objects that depend on it, not the step.
 */
#include "game/runner/platform_builder.hpp"

#include <algorithm>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/routine/routine.hpp"
#include "engine/text/enum_names.hpp"
#include "game/core/shared_data.hpp"
#include "game/data/jux_in_game_config.hpp"
#include "game/data/thema_data_manager.hpp"
#include "game/runner/boss_controller.hpp"
#include "game/runner/dynamic_platform.hpp"
#include "game/runner/jux_in_game_item.hpp"
#include "game/runner/material_pool_manager.hpp"
#include "game/runner/moving_obstacles.hpp"
#include "game/runner/pattern_state.hpp"
#include "game/runner/platform_node.hpp"
#include "game/runner/platform_tunnel.hpp"
#include "game/runner/runner_controller.hpp"
#include "game/runner/standin/run_world_standins.hpp"
#include "game/runner/throw.hpp"

namespace game {

using engine::Vector3;
using BattleState = BossController::BattleState;
using TYPE = JuxInGameObject::TYPE;
using BATCH_TYPE = JuxInGameObject::BATCH_TYPE;

namespace {

// A missing node counts as open track, so callers go on to place things and use ThemaType::None
// for the theme.
bool IsTunnel(const PlatformNode* node) { return node && node->theme_type_ == ThemaType::Turnel; }

// Event boxes stay off the track while no seasonal event runs.
bool EventRuleAllows(const PatternItemData& item) {
    // The event check applies to EventBox alone. Without shared data no event can be confirmed, so
    // the box is held back.
    if (item.type != TYPE::EventBox) return true;
    const SharedData* shared = SharedData::Instance.Get();
    return shared && shared->currentEventType != EventType::None;
}

// Without a config the unit is 0, which collapses the offsets in CreateObject onto bossPosZ
// instead of failing.
float PatternUnit() {
    const auto& config = *JuxInGameConfig::config;
    return config ? config->patternUnitSize : 0.0f;
}

// The item a cell names; none for an empty cell, logged for an unknown one.
PatternItemDataManager::PatternItemDataPtr ItemOf(const std::string& cell, const PlatformDataLoader::Row& row) {
    // An empty cell is the normal case of a free lane, so it returns before the lookup and leaves
    // no log entry.
    if (cell.empty()) return nullptr;
    auto item = PatternItemDataManager::Instance().GetPatternItemData(cell);
    if (!item) {
        engine::Log::Error("PlatformBuilder: cell \"" + cell + "\" of pattern line " + std::to_string(row.lineNo) +
                           " names no pattern item; skipped");
    }
    return item;
}

}  // namespace

void PlatformBuilder::VisitReferences(engine::ReferenceVisitor& visitor) {
    visitor(obj_boss_);
    visitor(m_track);
    visitor(current_node);
}

DynamicPlatform* PlatformBuilder::Track() const {
    if (DynamicPlatform* track = m_track.Get()) return track;
    return DynamicPlatform::Instance.Get();
}

PatternState* PlatformBuilder::State() const {
    const DynamicPlatform* track = Track();
    return track ? track->patternState.Get() : nullptr;
}

PlatformDataLoader& PlatformBuilder::Loader() const { return m_loader ? *m_loader : PlatformDataLoader::Instance(); }

// The reference set on the builder wins over the track's. The result can be null, and callers
// check it.
BossController* PlatformBuilder::Boss() const {
    if (BossController* boss = obj_boss_.Get()) return boss;
    const DynamicPlatform* track = Track();
    return track ? track->obj_boss_.Get() : nullptr;
}

// No boss means no battle, so GetRowData then falls through to the normal or clear rows.
bool PlatformBuilder::BattleOn() const {
    const BossController* boss = Boss();
    return boss && boss->isBossBattle();
}

void PlatformBuilder::Init(bool) {
    // Routines stop before the containers they might still be using are emptied.
    engine::StopAllRoutines(*this);
    m_platformObjects.clear();
    m_platformQueue.clear();
    m_platformQueue.emplace_back("start", ThemaType::Bakeshop);
    obstacleQueue.clear();
    for (int i = 0; i < kStartEmptyRows; ++i) obstacleQueue.push_back(PlatformDataLoader::NewEmptyRow());
    isBossBattleStart = false;
    isBossBattleClear = false;
    // Clearing the latches gives each list a fresh attempt, and one fresh log entry, in the new
    // run.
    m_normalDrawFailed = m_bossDrawFailed = m_rocketDrawFailed = m_clearDrawFailed = false;
}

void PlatformBuilder::RefillQueue() {
    const PatternState* state = State();
    const int32_t themeId = state ? state->GetThemeId() : 0;
    const ThemaDataManager::ThemaDataPtr theme = ThemaDataManager::Instance().GetThemaDataById(themeId);
    // Leaving here keeps isBossBattleStart set, so a requested battle waits for a refill that does
    // find its theme.
    if (!theme) {
        engine::Log::Error("PlatformBuilder: no theme row of id " + std::to_string(themeId) + "; no segments to queue");
        return;
    }
    // The flag is consumed at once, so one request starts one battle even though refills recur
    // through the run.
    if (isBossBattleStart) {
        isBossBattleStart = false;
        // Without a config the counters keep the values they already hold.
        if (const auto& config = *JuxInGameConfig::config) {
            boss_PatternCnt = config->MinBossPattern;
            boss_RocketPatternCnt = config->MinBossRocketPattern;
            boss_LoopPatternCnt = config->LoopBossPattern;
        }
        // Normal rows still waiting would otherwise be served inside the battle. Up to 10 empty
        // rows remain and act as a lead-in before the first boss pattern.
        ClearObstacleQueue();
        if (BossController* boss = Boss()) {
            boss->SetBattleState(BattleState::Playing);
        } else {
            engine::Log::Error("PlatformBuilder: no boss; the battle does not start");
        }
    }
    for (const std::string& name : theme->backgroundName) m_platformQueue.emplace_back(name, theme->themaType);
}

PlatformNode* PlatformBuilder::NewPlatform(Vector3 pos) { return SpawnQueuedSegment(Track(), pos, "PlatformBuilder"); }

// failedBefore is the caller's latch for this one list. It is set on the first empty draw and
// skips the loader from then on until Init clears it.
bool PlatformBuilder::AppendPattern(const PlatformDataLoader::WeightedList& list, bool& failedBefore) {
    // A list that gave nothing once gives nothing for the rest of the run
    // (its lists change only at a run start): asked again it would log at
    // every step.
    const std::vector<RowPtr>* rows = failedBefore ? nullptr : Loader().GetPattern(list);
    if (!rows || rows->empty()) {
        // The draw logged it (with the run's type and theme).
        failedBefore = true;
        return false;
    }
    // Rows join back to front: a pattern stored as r0, r1, r2 is queued as r2, r1, r0, so r2 is
    // served first. The queue takes over the loader's row pointers, so a queued row must not be
    // edited in place.
    for (auto it = rows->rbegin(); it != rows->rend(); ++it) obstacleQueue.push_back(*it);
    return true;
}

// The look-ahead index counts after the front row is removed. With A, B, C, D queued and a = 2, A
// is returned and next is D. If the boss advances one unit per step, D's ground cells are set 2
// units ahead now, and three steps later its throws land at 3 - 1 = 2 units, on the same line.
PlatformBuilder::RowPtr PlatformBuilder::TakeFront(RowPtr& next, int a) {
    RowPtr row;
    if (obstacleQueue.empty()) {
        row = PlatformDataLoader::NewEmptyRow();
    } else {
        row = obstacleQueue.front();
        obstacleQueue.pop_front();
    }
    // A negative a or one past the end gives null. The sign test comes first because the cast
    // would turn a negative value into a huge index.
    next = a >= 0 && static_cast<size_t>(a) < obstacleQueue.size() ? obstacleQueue[static_cast<size_t>(a)] : nullptr;
    return row;
}

PlatformBuilder::RowPtr PlatformBuilder::GetPlatformRowData(RowPtr& next, int a, bool) {
    // Short patterns may need several draws to get past the floor. At least 11 rows are queued
    // when the loop ends, so 10 remain after the take and a look-ahead of 0 to 9 finds a row.
    while (obstacleQueue.size() <= kQueueFloor) {
        // The group is reported before the draw, so the pattern state knows of it even when the
        // draw yields nothing.
        if (PatternState* state = State()) state->OnDrawGroup(engine::EnumName(state->GetCurrentPattern()));
        if (!AppendPattern(Loader().enablePatterns, m_normalDrawFailed)) {
            // Served as empty rows, so the look-ahead still finds one.
            while (obstacleQueue.size() <= kQueueFloor) obstacleQueue.push_back(PlatformDataLoader::NewEmptyRow());
        }
    }
    return TakeFront(next, a);
}

// Unlike the normal path, this one does not look at the queue length: a call appends a whole
// pattern and takes a single row. Patterns longer than one row therefore pile up during the
// battle, and GetRowData has to drain them before it ends.
PlatformBuilder::RowPtr PlatformBuilder::GetBossPlatformRowData(RowPtr& next, int a, bool isRocket, bool isClear) {
    PlatformDataLoader& loader = Loader();
    // isClear takes precedence over isRocket, both in the reported name and in the list drawn
    // below.
    if (PatternState* state = State()) state->OnDrawGroup(isClear ? "Boss_Clear" : isRocket ? "Boss_Rocket" : "Boss");
    if (isClear) {
        AppendPattern(loader.bossClearPattern, m_clearDrawFailed);
    } else if (isRocket) {
        AppendPattern(loader.bossRocketPatterns, m_rocketDrawFailed);
    } else {
        AppendPattern(loader.bossPatterns, m_bossDrawFailed);
    }
    return TakeFront(next, a);
}

// A battle has three phases, told apart by boss_LoopPatternCnt. Above 0, boss patterns are drawn;
// at exactly 0, the quiet rows are appended once; at -1, the queue runs down until the battle
// ends. The last two phases take their row through the code after the battle block.
PlatformBuilder::RowPtr PlatformBuilder::GetRowData(RowPtr& next, int groundZRate) {
    if (BattleOn()) {
        if (boss_LoopPatternCnt > 0) {
            const bool isRocket = CheckBossRocketPattern();
            return GetBossPlatformRowData(next, groundZRate, isRocket, false);
        }
        if (boss_LoopPatternCnt == 0) {
            // Moving to -1 keeps the empty rows from being appended again on the next step.
            boss_LoopPatternCnt = -1;
            for (int i = 0; i < kBattleEndEmptyRows; ++i) obstacleQueue.push_back(PlatformDataLoader::NewEmptyRow());
        } else if (obstacleQueue.size() <= kQueueFloor) {
            if (BossController* boss = Boss()) boss->SetBattleState(BattleState::End);
        }
    }
    // The clear flag is read after the battle state is set, so a flag raised by then already takes
    // effect in this step.
    if (!isBossBattleClear) return GetPlatformRowData(next, groundZRate, false);
    // Emptying must come before the clear pattern is appended, or that pattern would be blanked
    // too. The flag is then dropped, so the pattern is drawn once.
    ClearObstacleQueue();
    isBossBattleClear = false;
    return GetBossPlatformRowData(next, groundZRate, false, true);
}

// One loop is boss_PatternCnt normal fetches followed by boss_RocketPatternCnt rocket fetches.
// With 2 and 1 the answers run false, false, true and then repeat, so 10 loops take 30 fetches.
bool PlatformBuilder::CheckBossRocketPattern() {
    if (boss_PatternCnt > 0) {
        --boss_PatternCnt;
        return false;
    }
    if (boss_RocketPatternCnt > 0) {
        // The comparison sees the value before the decrement, so it holds on the last rocket fetch
        // of a loop. That fetch closes the loop, reloads both counters and still returns true.
        if (boss_RocketPatternCnt-- == 1) {
            --boss_LoopPatternCnt;
            if (const auto& config = *JuxInGameConfig::config) {
                boss_PatternCnt = config->MinBossPattern;
                boss_RocketPatternCnt = config->MinBossRocketPattern;
            }
        }
        return true;
    }
    --boss_PatternCnt;
    return false;
}

void PlatformBuilder::ClearObstacleQueue() {
    // With 14 rows, the resize leaves 9 and the saved last row makes 10. A queue of 10 or fewer
    // keeps its length, and an empty one stays empty.
    if (obstacleQueue.size() > kQueueFloor) {
        const RowPtr last = obstacleQueue.back();
        obstacleQueue.resize(kQueueFloor - 1);
        obstacleQueue.push_back(last);
    }
    // The pointers are replaced rather than the rows cleared, because the loader's pattern lists
    // share those rows.
    for (RowPtr& row : obstacleQueue) row = PlatformDataLoader::NewEmptyRow();
}

std::vector<engine::Ref<Throw>> PlatformBuilder::CreateObject(float bossPosZ, bool& isFiveLine, int _ground_z_rate,
                                                              bool _is_allow_to_throw) {
    std::vector<engine::Ref<Throw>> throws;
    isFiveLine = false;
    DynamicPlatform* track = Track();
    if (!track) {
        engine::Log::Error("PlatformBuilder: no track holder; the boss step sets nothing");
        return throws;
    }
    const float u = PatternUnit();
    PlatformNode* throwNode = track->GetNode({0.0f, 0.0f, bossPosZ - u * static_cast<float>(_ground_z_rate)});
    const float groundZ = bossPosZ + u * static_cast<float>(_ground_z_rate);
    PlatformNode* groundNode = track->GetNode({0.0f, 0.0f, groundZ});

    RowPtr next;
    // The row is taken before asking whether throwing is allowed. The queue thus moves one row
    // even in a step that throws nothing, which keeps throws and ground cells aligned.
    const RowPtr row = GetRowData(next, _ground_z_rate);

    if (_is_allow_to_throw && !IsTunnel(throwNode) && row) {
        for (int i = 0; i < 5; ++i) {
            const auto item = ItemOf(row->Cell(i), *row);
            if (!item) continue;
            isFiveLine = item->type == TYPE::WideHurdle;
            // Ground cells are passed over here: PlaceGround already handled them when this row
            // was the look-ahead row.
            if (item->batch_type_ != BATCH_TYPE::THROW || !EventRuleAllows(*item)) continue;
            const ThemaType theme = throwNode ? throwNode->theme_type_ : ThemaType::None;
            // Cells 0 to 4 map to lanes -2 to 2, with cell 2 in the middle.
            engine::Transform* obj = AddItem(theme, item.get(), {static_cast<float>(i - 2), 0.0f, bossPosZ - u},
                                             throwNode ? &throwNode->transform() : nullptr, false, true);
            // An object without a Throw component stays placed but is not reported to the caller.
            if (Throw* flight = obj ? obj->gameObject().GetComponent<Throw>() : nullptr) throws.emplace_back(flight);
        }
    }

    if (!next) {
        engine::Log::Error("next row null");
    } else if (!IsTunnel(groundNode)) {
        PlaceGround(*next, groundZ, groundNode, isFiveLine);
    }
    return throws;
}

// Sets the non-throw cells of one row at groundZ. Throw cells wait until the same row reaches the
// front of the queue.
void PlatformBuilder::PlaceGround(const Row& next, float groundZ, PlatformNode* groundNode, bool& isFiveLine) {
    DynamicPlatform* track = Track();
    for (int i = 0; i < 5; ++i) {
        const auto item = ItemOf(next.Cell(i), next);
        if (!item) continue;
        isFiveLine = item->type == TYPE::WideHurdle;
        if (item->batch_type_ == BATCH_TYPE::THROW || !EventRuleAllows(*item)) continue;
        const float lane = static_cast<float>(i - 2);
        if (item->patternName == "Coin_J") {
            PlatformNode* latest = track ? track->TheLatest() : nullptr;
            engine::Transform* parent = latest ? &latest->transform() : nullptr;
            engine::GameObject* layout = DynamicPlatform::defaultPool().Spawn("Coin_J", parent);
            if (!layout) continue;
            layout->SetName("Coin_J");
            // The layout has to be placed before the loop, because its children's world positions
            // are what the coins copy.
            AddToPlatform(&layout->transform(), parent, {lane, 0.0f, groundZ}, false, true);
            for (size_t c = 0; c < layout->transform().ChildCount(); ++c) {
                const engine::Transform* point = layout->transform().GetChild(c);
                engine::GameObject* coin = DynamicPlatform::defaultPool().Spawn("Coin", parent);
                // When the pool gives no coin, the layout's remaining points stay empty.
                if (!coin) break;
                coin->SetName("Coin");
                AddToPlatform(&coin->transform(), parent, {lane, 0.0f, groundZ}, false, true);
                // This comes after AddToPlatform, which would otherwise put the coin back on the
                // lane position.
                coin->transform().SetPosition(point->Position());
            }
            continue;
        }
        Vector3 pos{lane, 0.0f, groundZ};
        // Crossing objects start one lane outside the track, at -3 or 3, whichever cell named
        // them.
        if (item->type == TYPE::Across_R) pos.x = -3.0f;
        if (item->type == TYPE::Across_L) pos.x = 3.0f;
        const ThemaType theme = groundNode ? groundNode->theme_type_ : ThemaType::None;
        engine::Transform* obj =
            AddItem(theme, item.get(), pos, groundNode ? &groundNode->transform() : nullptr, false, true);
        if (!obj) continue;
        JuxInGameObject* placed = obj->gameObject().GetComponent<JuxInGameObject>();
        if (item->type == TYPE::LongBlock_M && placed) placed->AddRoofCoin();
        // The component decides the setup, not the item type, and Bus is tried first. Init
        // receives the adjusted pos, after AddItem has parented and placed the object.
        if (auto* bus = obj->gameObject().GetComponent<Bus>()) {
            bus->Init(pos, 1.0f, "B", item->type == TYPE::Shift);
        } else if (auto* across = obj->gameObject().GetComponent<AcrossObject>()) {
            across->Init(pos, item->type);
        }
        if (item->type == TYPE::Shovel) {
            if (auto* shovel = obj->gameObject().GetComponent<Shovel>()) shovel->Init(pos);
        }
    }
}

engine::Transform* PlatformBuilder::AddItem(ThemaType _themaType, const PatternItemData* pItemData, Vector3 pPos,
                                            engine::Transform* p, bool isChildCoin, bool yIsUp) {
    // Null item data gives an empty name, so nothing spawns and the function returns before
    // pItemData is dereferenced further down.
    const std::string name =
        pItemData ? PatternItemDataManager::GetPatternItemTemplateName(*pItemData, _themaType) : std::string();
    engine::GameObject* go = nullptr;
    if (name == "Material" || name == "Material_T") {
        if (MaterialPoolManager* boxes = MaterialPoolManager::Instance.Get()) {
            if (InGameMaterialItem* box = boxes->SpawnMaterialBox(name == "Material_T")) go = &box->gameObject();
        } else {
            engine::Log::Error("PlatformBuilder: no material box pool; " + name + " left out");
        }
        if (go && p) go->transform().SetParent(p, false);
    } else if (!name.empty()) {
        go = DynamicPlatform::defaultPool().Spawn(name, p);
    }
    if (!go) return nullptr;
    // Known by its template's name (the trace names what the hero hit).
    go->SetName(name);
    if (JuxInGameObject* obj = go->GetComponent<JuxInGameObject>()) {
        // Type and batch type are written after each spawn, so a pooled object carries this item's
        // values. They must be set before AddToPlatform, which reads batch_type_ to decide whether
        // to launch.
        obj->m_type = pItemData->type;
        // A material box's placement is its spawn's (thrown or ground).
        if (!dynamic_cast<InGameMaterialItem*>(obj)) obj->batch_type_ = pItemData->batch_type_;
    }
    if (name == "Ob_Castle_Statue" && go->transform().ChildCount() > 0) {
        // A pattern name containing "_L" leaves the first child at 0 degrees; other names turn it
        // by 180.
        const bool left = pItemData->patternName.find("_L") != std::string::npos;
        go->transform().GetChild(0)->SetLocalEulerAngles({0.0f, left ? 0.0f : 180.0f, 0.0f});
    }
    engine::Transform* parent = p;
    // Without a given parent the object hangs on the latest segment, if there is one.
    if (!parent) {
        const DynamicPlatform* track = Track();
        if (PlatformNode* latest = track ? track->TheLatest() : nullptr) parent = &latest->transform();
    }
    AddToPlatform(&go->transform(), parent, pPos, isChildCoin, yIsUp);
    return &go->transform();
}

// Placement comes before the launch, because the flight's target is the position the object has
// just been given.
void PlatformBuilder::AddToPlatform(engine::Transform* obj, engine::Transform* p, Vector3 pos, bool isChildCoin,
                                    bool yIsUp) {
    if (!obj) return;
    obj->SetParent(p, false);
    JuxInGameObject::UpdateTransform(obj, pos, yIsUp);
    // For a child coin, pos is an offset from the parent and replaces the track placement made
    // above.
    if (isChildCoin) obj->SetLocalPosition(pos);
    if (auto* box = obj->gameObject().GetComponent<InGameMaterialItem>()) box->Init();
    const JuxInGameObject* placed = obj->gameObject().GetComponent<JuxInGameObject>();
    Throw* flight = obj->gameObject().GetComponent<Throw>();
    if (placed && flight && placed->batch_type_ == BATCH_TYPE::THROW) {
        const BossController* boss = Boss();
        const engine::Transform* point = boss ? boss->objectPoint.Get() : nullptr;
        if (point) {
            flight->SetThrow(point->Position(), obj->Position());
        } else {
            engine::Log::Error("PlatformBuilder: no boss throw point; " + obj->gameObject().Name() + " is not thrown");
        }
    }
}

// Relies on records standing in ascending m_z. With 10, 20, 30 and z = 20, the first goes and the
// record at exactly 20 stays; if none reaches z, the list is emptied.
void PlatformBuilder::Dispose(float z) {
    const auto firstKept = std::find_if(m_platformObjects.begin(), m_platformObjects.end(),
                                        [z](const PlatformObject& record) { return record.m_z >= z; });
    m_platformObjects.erase(m_platformObjects.begin(), firstKept);
}

// Finds the first record ending at or beyond z: with 10, 20, 30, a z of 15 gives 20. The pointer
// leads into the vector, so it must not be kept across Init, Dispose or an append.
const PlatformObject* PlatformBuilder::GetPlatformObject(float z) const {
    for (const PlatformObject& record : m_platformObjects) {
        if (z <= record.m_z) return &record;
    }
    return nullptr;
}

void PlatformBuilder::UpdateJetpackDuration(float remains) { jetpackEndingTime = engine::Time::ScaledTime() + remains; }

float PlatformBuilder::GetJetpackEndingZ(const RunnerController& runner) const {
    // Projects the current speed over the time left: speed 10, 3 seconds and z 100 give 130. After
    // the ending time the result falls behind a runner moving forward.
    return runner.Speed() * (jetpackEndingTime - engine::Time::ScaledTime()) + runner.TrackPosition().z;
}

}  // namespace game
