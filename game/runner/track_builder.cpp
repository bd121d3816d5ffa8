/*
 * Turns the next usable name in the queue into a live segment at the end of the track. A name
 * leaves the queue before it is tried, so a bad one is gone until a refill queues it again. The
 * copy gets its theme and its link before it is added, because the next call reads the theme of
 * the newest segment.
 */
#include "game/runner/track_builder.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "game/runner/dynamic_platform.hpp"
#include "game/runner/platform_node.hpp"
#include "game/runner/platform_tunnel.hpp"

namespace game {

PlatformNode* TrackBuilder::SpawnQueuedSegment(DynamicPlatform* track, engine::Vector3 pos, std::string_view who) {
    if (!track) {
        engine::Log::Error(std::string(who) + ": no track holder; no segment");
        return nullptr;
    }
    current_node = engine::Ref<PlatformNode>(track->GetNode(pos));
    // The bound ends the search when refills bring only names that spawn nothing.
    for (size_t tries = 0; tries <= m_platformQueue.size() + 1; ++tries) {
        if (m_platformQueue.empty()) RefillQueue();
        if (m_platformQueue.empty()) return nullptr;
        const PlatformInfo info = m_platformQueue.front();
        m_platformQueue.pop_front();
        engine::GameObject* go =
            DynamicPlatform::defaultPool().Spawn(info.template_back_ground_name_, &track->transform());
        if (!go) continue;
        PlatformNode* node = go->GetComponent<PlatformNode>();
        if (!node) {
            engine::Log::Error(std::string(who) + ": the template " + info.template_back_ground_name_ +
                               " is not a track segment; returned");
            DynamicPlatform::defaultPool().Despawn(*go);
            continue;
        }
        go->SetActive(true);
        node->Optimize();
        go->SetName(info.template_back_ground_name_);
        node->theme_type_ = info.type_;
        // Read before Add, after which the newest segment would be this one.
        PlatformNode* latest = track->TheLatest();
        if (info.type_ == ThemaType::Turnel) {
            if (PlatformTunnel* tunnel = go->GetComponentInChildren<PlatformTunnel>(true)) {
                // True only for the first tunnel in a row: two tunnels after another theme get
                // true, then false.
                tunnel->Init(!latest || latest->theme_type_ != ThemaType::Turnel);
            }
        }
        // Linked here already, so objects set on it at once find their place.
        node->Link(latest);
        track->Add(node);
        return node;
    }
    return nullptr;
}

}  // namespace game
