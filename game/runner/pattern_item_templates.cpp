/*
 * Turns the pattern-item table into ready track objects under one holder.
 * BuildPatternItemTemplates walks the themes, takes each name once and looks up its kind, and
 * MakeTemplate builds what the holder lacks. The kind decides everything about the object: its
 * component, whether it has a collider, the size of its box and any special children. Objects
 * already in the holder are taken as they are.
 */
#include "game/runner/pattern_item_templates.hpp"

#include <set>
#include <string>

#include "engine/physics/physics.hpp"
#include "engine/resource/resources.hpp"
#include "engine/scene/instantiate.hpp"
#include "game/data/pattern_item_data_manager.hpp"
#include "game/runner/jux_in_game_item.hpp"
#include "game/runner/moving_obstacles.hpp"
#include "game/runner/throw.hpp"

namespace game {

using engine::GameObject;
using engine::Vector3;
using TYPE = JuxInGameObject::TYPE;

namespace {

constexpr const char* kModelFolder = "ArtResources/Prefabs/InGame/";

// The order matters: a name shared by several themes is handled under the first of them, which
// also fixes its place in the result.
constexpr ThemaType kThemes[] = {ThemaType::BakeryTown, ThemaType::Bakeshop, ThemaType::Bathroom, ThemaType::Harlem,
                                 ThemaType::HumBakery,  ThemaType::Castle,   ThemaType::Beach};

// Width, height and length of an obstacle's box, by kind.
Vector3 ObstacleSize(TYPE type) {
    switch (type) {
        case TYPE::Hurdle: return {2.4f, 1.0f, 0.6f};
        case TYPE::WideHurdle: return {16.5f, 1.0f, 0.6f};
        case TYPE::LongBlock:
        case TYPE::LongBlock_M: return {2.4f, 2.4f, 12.0f};
        case TYPE::Ball: return {1.6f, 1.6f, 1.6f};
        case TYPE::Straight:
        // The box takes the bus's own constants, so the collider's top stays at the roof height
        // the runner code uses.
        case TYPE::Shift: return {2.6f, Bus::carHeight, Bus::carLength};
        case TYPE::Across_L:
        case TYPE::Across_R: return {2.0f, 2.0f, 2.0f};
        case TYPE::Shovel: return {2.4f, 2.0f, 3.0f};
        default: return {2.4f, 2.4f, 2.4f};
    }
}

// These kinds get a JuxInGameItem; a kind missing here and in AddTrackObject's switch becomes a
// plain JuxInGameObject.
bool IsPickup(TYPE type) {
    switch (type) {
        case TYPE::Coin:
        case TYPE::Magnet:
        case TYPE::ITEM_01:
        case TYPE::ITEM_02:
        case TYPE::CHOCOBOX:
        case TYPE::CANDYBOX:
        case TYPE::EventBox:
        case TYPE::Rocket: return true;
        default: return false;
    }
}

// The track object of a kind: a mover's own component, an item, or the plain base.
JuxInGameObject* AddTrackObject(GameObject& go, TYPE type) {
    switch (type) {
        case TYPE::Straight:
        case TYPE::Shift: return go.AddComponent<Bus>();
        case TYPE::Across_L:
        case TYPE::Across_R: return go.AddComponent<AcrossObject>();
        case TYPE::Shovel: return go.AddComponent<Shovel>();
        default: return IsPickup(type) ? go.AddComponent<JuxInGameItem>() : go.AddComponent<JuxInGameObject>();
    }
}

void MakeTemplate(GameObject& holder, const std::string& name, TYPE type, bool thrown) {
    GameObject* go = GameObject::Create(name, &holder.transform());
    JuxInGameObject* obj = AddTrackObject(*go, type);
    // The constructor's own type is not enough: AcrossObject starts as Across_L and Bus as
    // Straight, so Across_R and Shift items depend on this line.
    obj->m_type = type;
    if (thrown) go->AddComponent<Throw>();
    if (type == TYPE::Coin_J) {
        // Points of an arc over the line, far to near.
        const Vector3 points[] = {{0, 1, 3}, {0, 2, 1.5f}, {0, 2.5f, 0}, {0, 2, -1.5f}, {0, 1, -3}};
        for (const Vector3& p : points) GameObject::Create("Point", &go->transform())->transform().SetLocalPosition(p);
        // Leaves before the model and collider steps, so the layout has its points as its only
        // children.
        return;
    }
    if (!JuxInGameObject::IsBatchedObstalce(type)) {
        // The model at its own size, the first child (coins and boxes turn it).
        AddPlaceholderModel(*go, name, Vector3::One(), {0.0f, 0.5f, 0.0f});
        return;
    }
    const Vector3 size = ObstacleSize(type);
    // Half the height puts the bottom of the box on the object's origin: a bus 5 high is centred
    // at 2.5 and spans 0 to 5.
    const Vector3 center{0.0f, size.y / 2.0f, 0.0f};
    if (type == TYPE::Straight || type == TYPE::Shift) {
        // A bus's cars are the colliders of its direct children.
        GameObject* car = GameObject::Create("Car", &go->transform());
        car->AddComponent<engine::BoxCollider>(size, center);
        AddPlaceholderModel(*car, name, size, center);
        // The root gets no collider of its own; one there would double the car's.
        return;
    }
    go->AddComponent<engine::BoxCollider>(size, center);
    AddPlaceholderModel(*go, name, size, center);
    if (type == TYPE::LongBlock_M) {
        GameObject* roof = GameObject::Create("Roof", &go->transform());
        // The roof point lies 0.6 above the top of the box: 2.4 + 0.6 = 3.0.
        roof->transform().SetLocalPosition({0.0f, size.y + 0.6f, 0.0f});
        obj->trans_roof_ = engine::Ref<engine::Transform>(&roof->transform());
    }
}

}  // namespace

// Size and centre become the model's local scale and position, replacing those it was loaded with.
// The model's object is named "Model" whatever its source is called.
void AddPlaceholderModel(GameObject& parent, const std::string& name, Vector3 size, Vector3 center) {
    const GameObject* source = engine::Resources::LoadTemplate(kModelFolder + name);
    if (!source) return;  // no such model in the manifest: the template keeps its collider, unseen
    GameObject* model = engine::Instantiate(*source, &parent.transform());
    model->SetName("Model");
    model->transform().SetLocalPosition(center);
    model->transform().SetLocalScale(size);
}

std::vector<engine::Ref<JuxInGameObject>> BuildPatternItemTemplates(GameObject& holder) {
    std::vector<engine::Ref<JuxInGameObject>> templates;
    std::set<std::string> seen;
    const PatternItemDataManager& items = PatternItemDataManager::Instance();
    for (ThemaType theme : kThemes) {
        for (const std::string& name : items.GetPattermItemTemplateNamesByThema(theme)) {
            // The insert fails for a name met under an earlier theme, so each template is listed
            // once. The material names are dropped before they reach the set.
            if (name == "Material" || name == "Material_T" || !seen.insert(name).second) continue;
            // Since made templates stay under the holder, a second call with the same holder finds
            // them here and makes no doubles.
            engine::Transform* existing = holder.transform().Find(name);
            if (!existing) {
                TYPE type = TYPE::None;
                bool thrown = false;
                if (const auto* all = items.Items()) {
                    // The search does not stop at a match: when several items share the template
                    // name, the last one visited decides both kind and throwing. With no match the
                    // type stays None.
                    for (const auto& [key, item] : *all) {
                        if (PatternItemDataManager::GetPatternItemTemplateName(*item, theme) != name) continue;
                        type = item->type;
                        thrown = item->batch_type_ == JuxInGameObject::BATCH_TYPE::THROW;
                    }
                }
                MakeTemplate(holder, name, type, thrown);
                existing = holder.transform().Find(name);
            }
            // An object in the holder that has the right name but no JuxInGameObject is left out
            // of the result.
            if (JuxInGameObject* obj = existing ? existing->gameObject().GetComponent<JuxInGameObject>() : nullptr) {
                templates.emplace_back(obj);
            }
        }
    }
    return templates;
}

}  // namespace game
