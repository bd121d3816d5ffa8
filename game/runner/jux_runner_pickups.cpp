// The hero's pickups, timed items and vehicles: the sweep over the live
// pickups, the chained-coin pitch, the magnet's look, the moving types and
// what the end of each running item does to the hero.

#include <cmath>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/scene/instantiate.hpp"
#include "game/core/sound_manager.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/data/material_data_manager.hpp"
#include "game/profile/user_task_manager.hpp"
#include "game/runner/boss_controller.hpp"
#include "game/runner/dynamic_platform.hpp"
#include "game/runner/game_data_manager.hpp"
#include "game/runner/game_ui_manager.hpp"
#include "game/runner/jux_in_game_item.hpp"
#include "game/runner/jux_in_game_manager.hpp"
#include "game/runner/jux_runner_controller.hpp"
#include "game/runner/platform_builder.hpp"
#include "game/runner/rocket.hpp"
#include "game/runner/ui/running.hpp"

namespace game {

namespace {

constexpr size_t Index(JuxRunnerController::MOVING_TYPE type) { return static_cast<size_t>(type); }

}  // namespace

// The first coin plays at 1.0, the second of a chain at 1.5, the third at 1.51 and so on, with no
// upper limit. Each coin restarts the time window, so the chain lasts while the gap between
// neighbours stays below kCoinChainSeconds.
float JuxRunnerController::ChainedCoinPitch(float now) {
    // A floor of 1.5, not a cap: each further chained coin adds 0.01.
    const float pitch = now - coinPitchTimer < kCoinChainSeconds ? std::fmax(coinPitch + 0.01f, 1.5f) : 1.0f;
    coinPitchTimer = now;
    coinPitch = pitch;
    return pitch;
}

// Pickups are measured from the end of the frame's movement. The start point serves only to tell a
// magnetized coin where the hero was, in his local space.
void JuxRunnerController::CheckItems(engine::Vector3 start, engine::Vector3 end, float radius) {
    JuxInGameManager* manager = JuxInGameManager::Current();
    const bool vacuum = manager && manager->RunningItemValidity(ToInt(ITEM_PREDEFINED_ID::II_VACUUM_CLEANER));
    // A copy: an effect may spawn or despawn items meanwhile.
    const JuxInGameItem::ItemList items = *JuxInGameItem::m_items;
    for (const engine::Ref<JuxInGameItem>& ref : items) {
        JuxInGameItem* item = ref.Get();
        // The copied list can hold items that an earlier effect in this loop has destroyed or
        // switched off.
        if (!item || !item->IsActiveItem()) continue;
        // One unit is taken off the distance, so the real reach is radius + 1. With a radius of
        // 1.5, an item 2.2 away gives 1.2 and is taken.
        const float d = engine::Vector3::Distance(end, item->transform().Position()) - 1.0f;
        if (d < radius) {
            TakeItem(*item);
            // Every kind shrinks away, also those without an effect.
            item->disappearTimer = 1.0f;
        } else if (vacuum && d < kMagnetReach && item->m_type == JuxInGameObject::TYPE::Coin) {
            // The magnet pulls coins alone, and only those not already close enough to be taken.
            // Update moves the transform after this call, so the local point refers to the hero's
            // previous position.
            item->SetMagnetized(&transform(), transform().InverseTransformPoint(start));
        }
    }
}

// Gives the effect of one pickup. Kinds with no case do nothing here, and CheckItems makes them
// vanish all the same.
void JuxRunnerController::TakeItem(JuxInGameItem& item) {
    using TYPE = JuxInGameObject::TYPE;
    JuxInGameManager* manager = JuxInGameManager::Current();
    switch (item.m_type) {
        case TYPE::Material: {
            const auto* box = dynamic_cast<const InGameMaterialItem*>(&item);
            // An item that is not a material box gets the id -1 and goes the same way as an
            // unknown material: a warning and no gain, though sound and effect still play.
            const int32_t id = box ? box->material_id_ : -1;
            if (const MaterialDataManager::MaterialDataPtr row =
                    MaterialDataManager::Instance().GetMaterialDataByID(id)) {
                GameDataManager::Instance().AddMaterial(row->id_, 1);
            } else {
                engine::Log::Warning("JuxRunnerController: a material box of unknown material " + std::to_string(id) +
                                     " gives nothing");
            }
            SoundManager::Play(SoundManager::EFFECT::IG_GET_MATERIAL);
            AttachEffect("FX_ItemGet");
            break;
        }
        case TYPE::ITEM_01:
            if (manager) {
                manager->OnGettingItem(ToInt(ITEM_PREDEFINED_ID::ITEM_01));
                manager->UseItem01();
            }
            UserTaskManager::Instance().OnObtainCupcake();
            break;
        case TYPE::ITEM_02:
            if (manager) {
                manager->OnGettingItem(ToInt(ITEM_PREDEFINED_ID::ITEM_02));
                manager->UseItem02();
            }
            UserTaskManager::Instance().OnObtainBull();
            break;
        case TYPE::Coin: {
            if (manager) manager->OnGettingCoin();
            // Worked out even when there is no sound manager, so the chain's time and pitch stay
            // up to date.
            const float pitch = ChainedCoinPitch(engine::Time::ScaledTime());
            if (SoundManager* sound = SoundManager::Instance.Get())
                sound->PlayEffect(SoundManager::EFFECT::Coin, pitch);
            AttachEffect("FX_Coin", 0.0f, engine::Vector3::Up() * 1.5f);
            break;
        }
        case TYPE::Magnet:
            if (manager) manager->OnGettingItem(ToInt(ITEM_PREDEFINED_ID::II_VACUUM_CLEANER));
            SoundManager::Play(SoundManager::EFFECT::IG_Magnet);
            // This sets only the flag and the effect. Whether coins are pulled is decided in
            // CheckItems by the manager's running item.
            SetMagnet(true);
            break;
        case TYPE::CHOCOBOX:
        case TYPE::CANDYBOX:
        case TYPE::EventBox:
            // Without a run the box is not counted, but the HUD, sound and effect still respond to
            // it.
            if (RunningData* run = GameDataManager::Instance().GetRunningData().get()) {
                run->AddEventBox(1);
            } else {
                engine::Log::Warning("JuxRunnerController: an event box with no run; not counted");
            }
            if (GameUIManager* hub = GameUIManager::Instance.Get()) {
                if (auto* hud = dynamic_cast<Running*>(hub->i_objRunningUI.Get())) hud->ObtainEventboxEffect();
            }
            SoundManager::Play(SoundManager::EFFECT::IG_GET_MATERIAL);
            AttachEffect("FX_ItemGet");
            break;
        case TYPE::Rocket: TakeRocket(); break;
        default: break;
    }
}

// Launches a copy of the rocket template at the boss. The hit is reported to the manager when the
// rocket calls back, not when it is picked up.
void JuxRunnerController::TakeRocket() {
    JuxInGameManager* manager = JuxInGameManager::Current();
    BossController* boss = manager ? manager->m_boss.Get() : nullptr;
    // Outside a battle the rocket only shrinks away.
    if (!boss || !boss->isBossBattle()) return;
    const engine::GameObject* source = obj_fx_rocket.Get();
    if (!source) {
        engine::Log::Error("JuxRunnerController: no rocket template; the rocket is lost");
        return;
    }
    engine::GameObject* copy = engine::Instantiate(*source, &boss->transform());
    copy->SetActive(true);
    // It starts 6 units ahead of the hero, along the track direction Update stored on this frame.
    copy->transform().SetPosition(transform().Position() + forwardAtHit * 6.0f);
    copy->transform().SetRotation(engine::Quaternion::Identity());
    Rocket* rocket = copy->GetComponent<Rocket>();
    if (!rocket) {
        engine::Log::Error("JuxRunnerController: the rocket template has no Rocket; the rocket is lost");
        // The copy is already in the scene, so it has to be removed before giving up.
        engine::Destroy(copy);
        return;
    }
    // The boss's pot is the target if there is one, otherwise the boss himself.
    engine::Transform* pot = boss->potAnimator.Get() ? &boss->potAnimator->transform() : &boss->transform();
    const engine::Ref<JuxInGameManager> owner(manager);
    const engine::Ref<engine::GameObject> flying(copy);
    // By the time this runs, the manager or the rocket may be gone. Both are held as references
    // and checked, and the hit is counted before the rocket is destroyed.
    rocket->Shoot(pot, [owner, flying] {
        if (JuxInGameManager* m = owner.Get()) m->OnGettingRocket();
        if (engine::GameObject* go = flying.Get()) engine::Destroy(go);
    });
    SoundManager::Play(SoundManager::EFFECT::IG_GET_MATERIAL);
}

void JuxRunnerController::SetMagnet(bool on) {
    isMagnetOn = on;
    if (on) {
        AttachEffect("FX_Magnet", 0.0f, (engine::Vector3::Forward() + engine::Vector3::Up()) * 0.6f);
    } else {
        DetachEffect("FX_Magnet");
    }
}

// Switches one moving type on or off. Several can be on together and movingType tells which one
// counts, so attachments follow the change in that result, not the flag itself.
void JuxRunnerController::SetMovingType(MOVING_TYPE type, bool on, float) {
    if (type == MOVING_TYPE::FOOT || type == MOVING_TYPE::MAX) {
        engine::Log::Warning("JuxRunnerController: moving type " + std::to_string(static_cast<int>(type)) +
                             " has no switch");
        return;
    }
    if (type == MOVING_TYPE::JETPACK) PlayCamera(on ? "Effect_JetpackStart" : "Effect_JetpackEnd");
    const MOVING_TYPE previous = movingType();
    m_movingTypeOn[Index(type)] = on;
    const MOVING_TYPE current = movingType();
    if (previous == MOVING_TYPE::BOARD && current != MOVING_TYPE::BOARD) {
        // Also happens when another type takes over from the board while its flag stays on; if the
        // board counts again later, the branch below attaches it once more.
        DetachBoard();
    } else if (previous == MOVING_TYPE::JETPACK && current != MOVING_TYPE::JETPACK) {
        Detach("JetpackForAttachment");
    }
    if (current == MOVING_TYPE::JETPACK) {
        // The jump ends directly, because SetJump returns at once while the jetpack is on and
        // would leave the old type in place.
        m_jumpType = JUMPTYPE::NONE;
        Attach("JetpackForAttachment", "Point_Jetpack");
    } else if (current == MOVING_TYPE::BOARD) {
        AttachBoard();
    }
    if (on) {
        PlayRunAnimationWithCondition();
        return;
    }
    if (isGrounded()) {
        // Played again so that the jetpack's prefix is added or dropped.
        if (!curAniState.empty()) PlayAnimation(curAniState, 0.2f, engine::Animator::kKeepTime);
    } else if (previous == MOVING_TYPE::BOARD && current == MOVING_TYPE::FOOT) {
        // A hero who loses his vehicle in the air goes over to falling at his present speed; on
        // the ground he just carries on with his animation.
        SetJump(JUMPTYPE::FREEFALL);
    }
}

// The first call only starts the flight and does not use remains; calls during a flight pass it on
// to the builder.
void JuxRunnerController::OnMegaHeadStart(float remains) {
    if (!isJetpackOn()) {
        SetMovingType(MOVING_TYPE::JETPACK, true);
        return;
    }
    // A further one during the flight: the flight goes on; the builder hears the new end.
    const DynamicPlatform* track = DynamicPlatform::Instance.Get();
    if (auto* builder = track ? dynamic_cast<PlatformBuilder*>(track->m_builder.Get()) : nullptr) {
        builder->UpdateJetpackDuration(remains);
    }
}

// Undoes what an item switched on. Only the ended item's own flag is cleared, so another moving
// type that is still on takes effect again.
void JuxRunnerController::OnExpireRunningItem(int32_t nID) {
    JuxInGameManager* manager = JuxInGameManager::Current();
    switch (static_cast<ITEM_PREDEFINED_ID>(nID)) {
        case ITEM_PREDEFINED_ID::T_USE_RIDE: SetMovingType(MOVING_TYPE::BOARD, false); break;
        case ITEM_PREDEFINED_ID::T_MEGA_HEAD_START: SetMovingType(MOVING_TYPE::JETPACK, false); break;
        case ITEM_PREDEFINED_ID::II_BOOSTER:
            // Invincibility is requested before the jetpack goes, so the hero already has it when
            // he starts to come down.
            SetInvicible(3.0f, true);
            SetMovingType(MOVING_TYPE::JETPACK, false);
            break;
        case ITEM_PREDEFINED_ID::II_SHOES: SetMovingType(MOVING_TYPE::SHOES, false); break;
        case ITEM_PREDEFINED_ID::II_VACUUM_CLEANER: SetMagnet(false); break;
        case ITEM_PREDEFINED_ID::ITEM_01:
            if (manager) manager->OnExpiredItem_01();
            break;
        case ITEM_PREDEFINED_ID::ITEM_02:
            if (manager) manager->OnExpiredItem_02();
            break;
        default: break;
    }
}

}  // namespace game
