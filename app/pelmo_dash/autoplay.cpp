#include "app/pelmo_dash/autoplay.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/event_system.hpp"
#include "game/boot/scene_names.hpp"
#include "game/runner/dynamic_platform.hpp"
#include "game/runner/game_ui_manager.hpp"
#include "game/runner/in_game_manager.hpp"
#include "game/runner/jux_in_game_item.hpp"
#include "game/runner/jux_in_game_manager.hpp"
#include "game/runner/jux_in_game_object.hpp"
#include "game/runner/platform_node.hpp"
#include "game/runner/runner_controller.hpp"
#include "game/runner/ui/continue_popup.hpp"
#include "game/runner/ui/result.hpp"

namespace app {

namespace {

using TYPE = game::JuxInGameObject::TYPE;

constexpr int kLanes = 5;
constexpr int kMinLane = -2;
// Frames between menu taps, so each screen has opened before the next.
constexpr int64_t kMenuGap = 30;
// The result counts up before its buttons matter.
constexpr int64_t kResultGap = 120;

// What stops the hero, and how: rolled under, or to be left by lane.
enum class Danger { None, RollUnder, Blocks, EveryLane };

Danger DangerOf(TYPE type) {
    switch (type) {
        case TYPE::Hurdle:
        case TYPE::SideSlide_L:
        case TYPE::SideSlide_R:
        case TYPE::WideHurdle: return Danger::RollUnder;
        case TYPE::Block:
        case TYPE::LongBlock:
        case TYPE::LongBlock_M:
        case TYPE::Ball:
        case TYPE::Straight:
        case TYPE::Shift:
        case TYPE::Shovel: return Danger::Blocks;
        case TYPE::Across_L:
        case TYPE::Across_R: return Danger::EveryLane;
        default: return Danger::None;
    }
}

// How far along the track an obstacle reaches behind its point.
float LengthOf(TYPE type) {
    switch (type) {
        case TYPE::LongBlock:
        case TYPE::LongBlock_M:
        case TYPE::Straight:
        case TYPE::Shift: return 20.0f;
        default: return 2.0f;
    }
}

struct Ahead {
    float distance = std::numeric_limits<float>::infinity();  // to the nearest obstacle
    Danger danger = Danger::None;
};

int LaneIndex(int lane) { return lane - kMinLane; }

}  // namespace

void Autoplay::BeforeFrame(int64_t frame, bool menusFree) {
    if (m_done) return;
    const std::string scene = engine::SceneManager::ActiveSceneName();
    if (scene == game::scene_names::kMain) {
        if (m_resultSeen) {
            m_done = true;
            return;
        }
        m_inRun = false;
        InLobby(frame, menusFree);
    } else if (scene == game::scene_names::kInGame) {
        InRun(frame);
    }
}

bool Autoplay::TapUi(int64_t frame, const char* path) {
    engine::GameObject* object = engine::FindUiObject(path);
    if (!object) return false;
    const std::optional<engine::Vector2> at = engine::UiScreenCenter(*object);
    if (!at) return false;
    m_input.Tap(frame, *at);
    return true;
}

void Autoplay::Swipe(int64_t frame, engine::Vector2 from, engine::Vector2 to) {
    m_input.Swipe(frame, from, to, m_look.swipeFrames);
    m_nextSwipe = frame + m_look.swipeFrames + m_look.settleFrames;
}

void Autoplay::InLobby(int64_t frame, bool menusFree) {
    if (!menusFree) {
        // A script's last taps may still be opening a run.
        m_nextMenuTap = frame + 2 * kMenuGap;
        return;
    }
    if (frame < m_nextMenuTap) return;
    // Run button, then the difficulty, then the theme's play button; a
    // screen not open yet is tried again later.
    const char* steps[] = {kRunButton, kNormalButton, kPlayButton};
    if (m_lobbyStep >= 3) {
        // Still in the lobby long after the play button: start over.
        m_lobbyStep = 0;
    }
    if (TapUi(frame, steps[m_lobbyStep])) {
        ++m_lobbyStep;
        m_nextMenuTap = frame + (m_lobbyStep == 3 ? 10 * kMenuGap : kMenuGap);
    } else if (m_lobbyStep > 0 && !engine::FindUiObject(steps[m_lobbyStep])) {
        m_nextMenuTap = frame + kMenuGap;
    }
}

void Autoplay::InRun(int64_t frame) {
    if (!m_inRun) {
        m_inRun = true;
        m_playFrames = 0;
        m_nextMenuTap = frame;
    }
    game::GameUIManager* hub = game::GameUIManager::Instance.Get();
    const auto* result = hub ? dynamic_cast<const game::Result*>(hub->i_objResultUI.Get()) : nullptr;
    const auto* offer = hub ? dynamic_cast<const game::Continue*>(hub->i_objContinue.Get()) : nullptr;
    if (result && result->IsShown()) {
        if (!m_resultSeen) {
            m_resultSeen = true;
            m_nextMenuTap = frame + kResultGap;
        }
        if (frame >= m_nextMenuTap) {
            TapUi(frame, kLobbyButton);
            m_nextMenuTap = frame + kResultGap;
        }
        return;
    }
    if (offer && offer->IsOpened()) {
        // Below the offer's frame: the area that declines it.
        if (frame >= m_nextMenuTap) {
            m_input.Tap(frame, {540.0f, 150.0f});
            m_nextMenuTap = frame + kMenuGap;
        }
        return;
    }
    if (game::InGameManager::CurrentState() != game::InGameManager::STATE::PLAYING) return;
    // It tires: past its playing time it lets the track end the run.
    if (++m_playFrames > static_cast<int64_t>(m_look.giveUpSeconds / m_frameTime)) return;
    Steer(frame);
}

void Autoplay::Steer(int64_t frame) {
    auto* manager = dynamic_cast<game::JuxInGameManager*>(game::InGameManager::Instance.Get());
    const game::RunnerController* hero = manager ? manager->m_runner.Get() : nullptr;
    const game::DynamicPlatform* track = game::DynamicPlatform::Instance.Get();
    if (!hero || !track || hero->GetRunnerState() != game::RunnerController::State::Running) return;
    if (frame < m_nextSwipe || frame < m_nextLook) return;
    m_nextLook = frame + m_look.lookEveryFrames;

    const engine::Vector3 at = hero->TrackPosition();
    // Swipes are far enough apart for the hero to have reached its lane.
    const int lane = static_cast<int>(std::lround(at.x));
    const float reach = std::max(m_look.minReach, hero->Speed() * m_look.reach);

    // The nearest obstacle ahead in each lane, and the nearest rocket.
    Ahead ahead[kLanes];
    Ahead rocket;
    int rocketLane = lane;
    for (const engine::Ref<game::PlatformNode>& node : track->platformList) {
        const game::PlatformNode* segment = node.Get();
        if (!segment) continue;
        for (const game::JuxInGameObject* object :
             segment->gameObject().GetComponentsInChildren<game::JuxInGameObject>()) {
            if (object == segment) continue;
            if (object->m_type == TYPE::Rocket) {
                const auto* item = dynamic_cast<const game::JuxInGameItem*>(object);
                const float distance = object->GetPlatformPos().z - at.z;
                if (item && item->IsActiveItem() && distance >= 0.0f && distance <= reach &&
                    distance < rocket.distance) {
                    rocket.distance = distance;
                    rocketLane = static_cast<int>(std::lround(object->GetPlatformPos().x));
                }
                continue;
            }
            const Danger danger = DangerOf(object->m_type);
            if (danger == Danger::None) continue;
            const engine::Vector3 pos = object->GetPlatformPos();
            const float distance = pos.z - at.z;
            if (distance + LengthOf(object->m_type) < 0.0f || distance > reach) continue;
            const float near = std::max(distance, 0.0f);
            for (int l = kMinLane; l < kMinLane + kLanes; ++l) {
                const bool hits =
                    danger == Danger::EveryLane || object->m_type == TYPE::WideHurdle || std::lround(pos.x) == l;
                Ahead& slot = ahead[LaneIndex(l)];
                if (hits && near < slot.distance) slot = {near, danger};
            }
        }
    }

    const Ahead here = ahead[LaneIndex(lane)];
    if (here.danger == Danger::None) {
        // A free lane: toward the nearest rocket (they win a battle), one
        // lane at a time and only through a lane clear up to it.
        if (rocketLane == lane || rocketLane < kMinLane || rocketLane >= kMinLane + kLanes) return;
        const int next = rocketLane < lane ? lane - 1 : lane + 1;
        if (ahead[LaneIndex(next)].distance <= rocket.distance + 2.0f) return;
        if (next < lane) {
            Swipe(frame, {700.0f, 900.0f}, {300.0f, 900.0f});
        } else {
            Swipe(frame, {300.0f, 900.0f}, {700.0f, 900.0f});
        }
        return;
    }
    if (here.danger == Danger::RollUnder) {
        // Roll late enough that the roll lasts past it.
        if (here.distance < hero->Speed() * 0.35f + 2.0f) Swipe(frame, {540.0f, 1100.0f}, {540.0f, 700.0f});
        return;
    }
    // The lane with the most room (the nearest of equals), one lane at a
    // time, through a neighbour that is not about to be hit.
    auto roomOf = [&ahead](int l) {
        const Ahead& a = ahead[LaneIndex(l)];
        return a.danger == Danger::RollUnder ? a.distance + 1.0f : a.distance;
    };
    int target = lane;
    for (int l = kMinLane; l < kMinLane + kLanes; ++l) {
        const float room = roomOf(l);
        const float best = roomOf(target);
        if (room > best || (room == best && std::abs(l - lane) < std::abs(target - lane))) target = l;
    }
    const int next = target < lane ? lane - 1 : lane + 1;
    const bool canPass = target != lane && roomOf(next) > std::min(here.distance, 4.0f);
    if (canPass && next < lane) {
        Swipe(frame, {700.0f, 900.0f}, {300.0f, 900.0f});
    } else if (canPass) {
        Swipe(frame, {300.0f, 900.0f}, {700.0f, 900.0f});
    } else if (here.distance < hero->Speed() * 0.3f + 2.0f) {
        // Nowhere to go: over it.
        Swipe(frame, {540.0f, 700.0f}, {540.0f, 1100.0f});
    }
}

}  // namespace app
