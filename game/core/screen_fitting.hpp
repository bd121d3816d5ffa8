#pragma once
// Components that fit the UI to the phone's screen, each once when its object
// is created (or, for ScreenSupporter, when it starts).

#include <string>
#include <vector>

#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "engine/scene/cloneable.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"

namespace game {

// Sets its own rectangle's anchors to the screen's safe area.
class SafeAreaSupporter : public engine::Cloneable<SafeAreaSupporter> {
public:
    void VisitReferences(engine::ReferenceVisitor&) override {}

protected:
    void Awake() override;
};

// Adjusts listed objects for tall screens and tablets.
class ScreenSupporter : public engine::Cloneable<ScreenSupporter> {
public:
    struct TransformSet {
        engine::Ref<engine::Transform> target_object_;
        bool dont_change_pos_ = false;
        engine::Vector3 pos_;
        float size_ = 1.0f;
        engine::Vector2 scale_;  // when not zero: local scale (x, y, 1) in place of size_
    };

    std::vector<TransformSet> ipad_;             // height / width at most 1.5
    std::vector<TransformSet> ratioHigher2_;     // at least 2.0
    std::vector<TransformSet> ratioHigher1_85_;  // at least 1.85

    void VisitReferences(engine::ReferenceVisitor& v) override;

protected:
    void Start() override;
};

class BackgroundSize : public engine::Cloneable<BackgroundSize> {
public:
    engine::Ref<engine::RectTransform> m_bgT;
    engine::Ref<engine::CanvasScaler> m_cavasScaler;
    engine::Ref<engine::RectTransform> m_topPos;
    bool isHeightChk = false;

    // Nothing in the game calls this.
    void SetBackgroundSize();
    void VisitReferences(engine::ReferenceVisitor& v) override {
        v(m_bgT);
        v(m_cavasScaler);
        v(m_topPos);
    }

protected:
    void Awake() override;
};

// Sets the UI drag threshold from a physical length.
class EventSystemController : public engine::Cloneable<EventSystemController> {
public:
    static constexpr float inchToCm = 2.54f;
    float dragThresholdCM = 0.5f;

    void VisitReferences(engine::ReferenceVisitor&) override {}

protected:
    void Awake() override;
};

// Does nothing when it starts.
class SetParticleSortingLayer : public engine::Cloneable<SetParticleSortingLayer> {
public:
    std::string i_strSortingLayerName;
    void VisitReferences(engine::ReferenceVisitor&) override {}
};

}  // namespace game
