#include "game/runner/pattern_item_templates.hpp"

#include <set>
#include <string>

#include "engine/physics/physics.hpp"
#include "game/data/pattern_item_data_manager.hpp"

namespace game {

using engine::GameObject;
using engine::Vector3;
using TYPE = JuxInGameObject::TYPE;

namespace {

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
        default: return {2.4f, 2.4f, 2.4f};
    }
}

void MakeTemplate(GameObject& holder, const std::string& name, TYPE type) {
    GameObject* go = GameObject::Create(name, &holder.transform());
    auto* obj = go->AddComponent<JuxInGameObject>();
    obj->m_type = type;
    if (type == TYPE::Coin_J) {
        // Points of an arc over the line, far to near.
        const Vector3 points[] = {{0, 1, 3}, {0, 2, 1.5f}, {0, 2.5f, 0}, {0, 2, -1.5f}, {0, 1, -3}};
        for (const Vector3& p : points) GameObject::Create("Point", &go->transform())->transform().SetLocalPosition(p);
        return;
    }
    if (!JuxInGameObject::IsBatchedObstalce(type)) return;
    const Vector3 size = ObstacleSize(type);
    go->AddComponent<engine::BoxCollider>(size, Vector3{0.0f, size.y / 2.0f, 0.0f});
    if (type == TYPE::LongBlock_M) {
        GameObject* roof = GameObject::Create("Roof", &go->transform());
        roof->transform().SetLocalPosition({0.0f, size.y + 0.6f, 0.0f});
        obj->trans_roof_ = engine::Ref<engine::Transform>(&roof->transform());
    }
}

}  // namespace

std::vector<engine::Ref<JuxInGameObject>> BuildPatternItemTemplates(GameObject& holder) {
    std::vector<engine::Ref<JuxInGameObject>> templates;
    std::set<std::string> seen;
    const PatternItemDataManager& items = PatternItemDataManager::Instance();
    for (ThemaType theme : kThemes) {
        for (const std::string& name : items.GetPattermItemTemplateNamesByThema(theme)) {
            if (name == "Material" || name == "Material_T" || !seen.insert(name).second) continue;
            engine::Transform* existing = holder.transform().Find(name);
            if (!existing) {
                TYPE type = TYPE::None;
                if (const auto* all = items.Items()) {
                    for (const auto& [key, item] : *all) {
                        if (PatternItemDataManager::GetPatternItemTemplateName(*item, theme) == name) type = item->type;
                    }
                }
                MakeTemplate(holder, name, type);
                existing = holder.transform().Find(name);
            }
            if (JuxInGameObject* obj = existing ? existing->gameObject().GetComponent<JuxInGameObject>() : nullptr) {
                templates.emplace_back(obj);
            }
        }
    }
    return templates;
}

}  // namespace game
