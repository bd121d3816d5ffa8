#include "engine/scene/instantiate.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/ref.hpp"

namespace engine {
namespace {

std::string TypeName(const Component& c) {
    const char* mangled = typeid(c).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && readable ? readable : mangled;
    std::free(readable);
    return out;
}

// Source object -> its copy. Only looked up, never iterated, so its order
// cannot leak into behaviour. A source component that was left out of the
// copy maps to null.
using CopyMap = std::unordered_map<const Object*, Object*>;

class RemapVisitor final : public ReferenceVisitor {
public:
    explicit RemapVisitor(const CopyMap& map) : m_map(map) {}

protected:
    Object* Remap(Object* target) override {
        auto it = m_map.find(target);
        return it == m_map.end() ? target : it->second;
    }

private:
    const CopyMap& m_map;
};

struct WorldPose {
    Vector3 position;
    Quaternion rotation;
};

struct CopyResult {
    GameObject* root = nullptr;
    Component* match = nullptr;
};

CopyResult CopyTree(const GameObject& source, Transform* parent, const WorldPose* pose, const Component* wanted) {
    // The source tree is listed before anything is made, so a copy placed
    // under the source itself is not copied again.
    struct Node {
        const GameObject* object;
        int parent;  // index into the list, -1 for the root
    };
    std::vector<Node> nodes;
    nodes.push_back({&source, -1});
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Transform& t = nodes[i].object->transform();
        for (size_t k = 0; k < t.ChildCount(); ++k)
            nodes.push_back({&t.GetChild(k)->gameObject(), static_cast<int>(i)});
    }

    CopyMap map;
    map.reserve(nodes.size() * 4);
    std::vector<GameObject*> copies;
    copies.reserve(nodes.size());
    std::vector<Component*> copiedComponents;

    for (size_t i = 0; i < nodes.size(); ++i) {
        const GameObject& src = *nodes[i].object;
        const bool isRoot = i == 0;
        Transform* under = isRoot ? parent : &copies[static_cast<size_t>(nodes[i].parent)]->transform();
        // The root starts inactive so nothing wakes before the references are remapped.
        GameObject* copy =
            GameObject::Create(isRoot ? src.Name() + "(Clone)" : src.Name(), under, isRoot ? false : src.ActiveSelf());
        copies.push_back(copy);
        copy->SetLayer(src.Layer());

        const Transform& st = src.transform();
        Transform& ct = copy->transform();
        ct.SetLocalPosition(st.LocalPosition());
        ct.SetLocalRotation(st.LocalRotation());
        ct.SetLocalScale(st.LocalScale());
        map[&src] = copy;
        map[&st] = &ct;

        for (size_t k = 0; k < src.ComponentCount(); ++k) {
            const Component* c = src.ComponentAt(k);
            if (c == &st) continue;
            std::unique_ptr<Component> clone = c->CloneComponent();
            if (!clone) {
                Log::Error("Instantiate: component " + TypeName(*c) + " on '" + src.Name() +
                           "' does not support copying; the copy goes without it");
                map[c] = nullptr;
                continue;
            }
            Component* added = copy->AddComponentInstance(std::move(clone));
            map[c] = added;
            copiedComponents.push_back(added);
        }
    }

    RemapVisitor visitor(map);
    for (Component* c : copiedComponents) c->VisitReferences(visitor);

    GameObject* root = copies.front();
    if (pose) {
        root->transform().SetPosition(pose->position);
        root->transform().SetRotation(pose->rotation);
    }

    Ref<GameObject> rootRef(root);
    Ref<Component> matchRef;
    if (wanted) {
        auto it = map.find(wanted);
        if (it != map.end() && it->second) matchRef = Ref<Component>(static_cast<Component*>(it->second));
    }
    // Awake hooks run here and may destroy parts of the copy at once.
    if (source.ActiveSelf()) root->SetActive(true);
    return {rootRef.Get(), matchRef.Get()};
}

}  // namespace

GameObject* Instantiate(const GameObject& source, Transform* parent) {
    return CopyTree(source, parent, nullptr, nullptr).root;
}

GameObject* Instantiate(const GameObject& source, Vector3 position, Quaternion rotation, Transform* parent) {
    WorldPose pose{position, rotation};
    return CopyTree(source, parent, &pose, nullptr).root;
}

Component* detail::InstantiateForComponent(const Component& component, Transform* parent) {
    return CopyTree(component.gameObject(), parent, nullptr, &component).match;
}

}  // namespace engine
