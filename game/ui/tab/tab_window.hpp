#pragma once
// One page of a tabbed window. Opening a page switches it and its companion
// objects (tab highlights, headers, lists living outside the page object) on;
// closing switches them off again, companions first, in list order.

#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/scene/cloneable.hpp"

namespace game {

// For a component that has to tidy up before its object is switched off by
// a closing page.
class INeedOnPreDisabled {
public:
    virtual ~INeedOnPreDisabled() = default;
    virtual void OnPreDisabled() = 0;
};

class TabWindow : public engine::Cloneable<TabWindow> {
public:
    // Switched with the page, in this order.
    std::vector<engine::Ref<engine::GameObject>> i_listEnableTogetherObject;

    // True from Open until Close.
    bool IsOpen() const { return m_bOpen; }

    // Page object on, companions on, then OnOpen. A page opened again runs
    // OnOpen again, which is how pages refresh.
    void Open();
    // Pages that override this run the base Close as part of their work.
    virtual void Close();

    // The first companion (list order) carrying a T; none when no one does.
    template <class T>
    engine::Ref<engine::GameObject> FindEnableTogetherObjectByComponentType() const {
        for (const auto& object : i_listEnableTogetherObject) {
            if (object && object->GetComponent<T>()) return object;
        }
        return {};
    }

    void VisitReferences(engine::ReferenceVisitor& v) override {
        for (auto& object : i_listEnableTogetherObject) v(object);
    }

protected:
    virtual void OnOpen() {}

private:
    bool m_bOpen = false;
};

}  // namespace game
