#pragma once
// The HUD's column of start-item buttons: at every run start one button per
// start item the player holds slides in from the left, waits, and slides
// back out; tapping it spends one of the item, whose inventory listeners
// start its effect. The slides run on unscaled time and hold while the run
// is paused.

#include <cstdint>
#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/event/event.hpp"
#include "engine/message/message.hpp"
#include "engine/routine/routine.hpp"
#include "engine/scene/cloneable.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/selectable.hpp"
#include "game/core/tween_tool.hpp"

namespace game {

class Item;

class StartingPointItem : public engine::Cloneable<StartingPointItem>, public INeedPauseState {
    ENGINE_HANDLERS(StartingPointItem, engine::Behaviour, table) {
        table.Add("OnClick_Use", &StartingPointItem::OnClick_Use);
    }

public:
    // Scene data.
    engine::Ref<engine::Button> i_btnUse;
    engine::Ref<engine::Image> i_imgIcon;
    engine::Ref<engine::Text> i_txtCount;

    void Init(std::shared_ptr<Item> item, float fLeft_X, float fRight_X, float fMoveTime, float fWaitTime);
    void OnClick_Use();
    bool IsPause() override { return m_bPause; }
    void Pause() { m_bPause = true; }
    void Resume() { m_bPause = false; }
    // Slides in, waits, slides out.
    void Play();

    const std::shared_ptr<Item>& GameItem() const { return m_objGameItem; }
    int32_t UseCount() const { return m_nUseCount; }
    bool IsUsable() const;

    void VisitReferences(engine::ReferenceVisitor& v) override {
        v(i_btnUse);
        v(i_imgIcon);
        v(i_txtCount);
    }

private:
    engine::Routine Play_MoveRight();
    engine::Routine Play_StopAndWait();
    engine::Routine Play_MoveLeft();
    engine::Routine Slide(float toX);
    void UpdateCount();
    engine::Ref<INeedPauseState> Pauser() { return engine::Ref<INeedPauseState>(this, this); }

    std::shared_ptr<Item> m_objGameItem;
    int32_t m_nUseCount = 0;
    float m_fLeft_X = 0.0f;
    float m_fRight_X = 0.0f;
    float m_fMoveTime = 0.5f;
    float m_fWaitTime = 5.0f;
    bool m_bPause = false;
};

class StartingPointItemList : public engine::Behaviour {
public:
    // Scene data.
    engine::Ref<engine::Transform> i_tfmGrid;   // with a grid layout
    engine::Ref<engine::GameObject> i_objItem;  // the button template
    float i_fLeft_X = -300.0f;
    float i_fRight_X = 100.0f;
    float i_fMoveTime = 0.5f;
    float i_fWaitTime = 5.0f;

    void SetData();
    void Reset();
    void Show() { engine::StartRoutine(*this, Play()); }
    size_t ButtonCount() const;
    StartingPointItem* Button(size_t index) const;

    void OnStartRunning() { engine::StartRoutine(*this, Play()); }
    void OnPauseRunning() { SetPause(true); }
    void OnResumeRunning() { SetPause(false); }

protected:
    void Awake() override;
    void OnDestroy() override { m_subscriptions.Clear(); }

private:
    engine::Routine Play();
    void SetPause(bool pause);
    void SetLayoutEnabled(bool enabled);

    engine::Subscriptions m_subscriptions;
};

}  // namespace game
