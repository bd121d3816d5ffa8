#pragma once
// A screen-space canvas on the default 1080x1920 screen (scale 1, so canvas
// units are pixels) and helpers to place widgets by their centre and size.

#include <string>
#include <vector>

#include "engine/core/transform.hpp"
#include "engine/message/message.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"
#include "tests/support/world_fixture.hpp"

namespace ui_test {

using namespace engine;

// Receives scene bindings and records what was called, in order.
class Recorder : public Cloneable<Recorder> {
    ENGINE_HANDLERS(Recorder, engine::Behaviour, table) {
        table.Add("Hit", &Recorder::Hit);
        table.Add("DestroyTarget", &Recorder::DestroyTarget);
        table.Add("DestroyTargetLater", &Recorder::DestroyTargetLater);
        table.Add("HideTarget", &Recorder::HideTarget);
    }

public:
    std::vector<std::string>* log = nullptr;
    Ref<GameObject> target;

    void VisitReferences(ReferenceVisitor& v) override { v(target); }

    void Hit() { log->push_back(Name() + ".Hit"); }
    void DestroyTarget() {
        log->push_back("destroy");
        DestroyImmediate(target);
    }
    void DestroyTargetLater() {
        log->push_back("destroy later");
        Destroy(target);
    }
    void HideTarget() {
        log->push_back("hide");
        if (target) target->SetActive(false);
    }
};

class UiTest : public testing_support::WorldTest {
protected:
    GameObject* MakeCanvas(const std::string& name, int sortOrder = 0) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<RectTransform>();
        go->AddComponent<Canvas>()->sortOrder = sortOrder;
        return go;
    }
    // Anchored at the parent's centre; `centre` is in pixels from the screen's
    // lower left when the parent is a canvas.
    GameObject* MakeUi(const std::string& name, GameObject* parent, Vector2 centre, Vector2 size) {
        GameObject* go = GameObject::Create(name, &parent->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchoredPosition = centre - Vector2(540.0f, 960.0f);
        rt->sizeDelta = size;
        return go;
    }
    Button* MakeButton(const std::string& name, GameObject* parent, Vector2 centre, Vector2 size = {200, 100}) {
        GameObject* go = MakeUi(name, parent, centre, size);
        go->AddComponent<Image>();
        auto* b = go->AddComponent<Button>();
        b->OnClick().Add(Receiver(), [this, name] { events.push_back(name + ".click"); });
        return b;
    }
    // A raycast-target image over the whole screen.
    GameObject* MakeBlocker(GameObject* parent) {
        GameObject* go = GameObject::Create("Block", &parent->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
        go->AddComponent<Image>();
        return go;
    }

    std::vector<std::string> events;
};

}  // namespace ui_test
