/*
 * Places parked bus cars and crossing objects, and carries a blow-up through a bus. Listen ties a
 * car to the track's blowUpEvent, the event throws the car and starts its despawn, and Update
 * hands the destruction on along m_next.
 */
#include "game/runner/standin/obstacle_standins.hpp"

#include <unordered_set>

#include "engine/core/log.hpp"
#include "game/runner/dynamic_platform.hpp"

namespace game {

void Bus::Init(engine::Vector3 p, float, const std::string& type, bool) {
    busType = type;
    targetPos = p;
    moveSpeed = 0.0f;
    m_pos = p;
    m_next = {};
    Listen();
    UpdateTransform(&transform(), m_pos, true);
}

Bus* Bus::GetTheLast() {
    // A chain that loops back (bad scene data) ends at the car before the repeat.
    std::unordered_set<const Bus*> seen{this};
    Bus* car = this;
    while (Bus* next = car->m_next.Get()) {
        if (!seen.insert(next).second) {
            engine::Log::Error("Bus: the cars after '" + gameObject().Name() + "' loop back");
            break;
        }
        car = next;
    }
    return car;
}

bool Bus::CheckIfBus(const JuxInGameObject* obj) { return dynamic_cast<const Bus*>(obj) != nullptr; }

void Bus::BlowupEvent(engine::Vector3 pos, float force) {
    AddForceAtPosition(force, pos, 0.001f);
    Despawn(2.0f);
}

void Bus::Listen() {
    DynamicPlatform* track = DynamicPlatform::Instance.Get();
    // Init and Start both come here; when the track is already held the second call does nothing,
    // so one blow-up is not handled twice.
    if (!track || track == m_blowUp.track.Get()) return;
    m_blowUp.track = engine::Ref<DynamicPlatform>(track);
    m_blowUp.token = track->blowUpEvent.Subscribe(this, &Bus::BlowupEvent);
}

void Bus::Update() {
    UpdateObject();
    if (!destroying) return;
    if (Bus* next = m_next.Get()) {
        next->StartDestroying();
        next->Despawn(0.2f);
        // Dropping the link makes the hand-over happen once per car.
        m_next = {};
    }
}

void AcrossObject::Init(engine::Vector3 startPos, TYPE type) {
    m_type = type;
    m_pos = startPos;
    // Lanes mirror around x = 0: a start at x = -2 gets a target at x = 2.
    targetPos = {-startPos.x, startPos.y, startPos.z};
    UpdateTransform(&transform(), m_pos, true);
}

}  // namespace game
